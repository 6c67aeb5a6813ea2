#pragma once
// The input box: a modal prompt with one edit field.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TInputBoxForm : public QDialog
{
    Q_OBJECT
public:
    explicit TInputBoxForm(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *Button1;
    QPushButton *Button2;
};

// The edited text after OK; the empty text after Cancel, whatever the edit held.
QString InputText(const QString &caption, const QString &prompt, const QString &initial);
