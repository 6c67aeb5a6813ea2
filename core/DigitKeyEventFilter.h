#pragma once
// Installs DigitKeyFilter on an edit box: keys that produce a character the filter swallows
// never reach the box. Enter and Escape, though swallowed by the box, still reach the dialog
// so that its default and cancel buttons answer them.

#include <QObject>

class DigitKeyEventFilter : public QObject
{
    Q_OBJECT
public:
    explicit DigitKeyEventFilter(QObject *parent = nullptr) : QObject(parent) {}

    // Filters key presses of the edit; the filter object is owned by the edit.
    static void InstallOn(QObject *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
