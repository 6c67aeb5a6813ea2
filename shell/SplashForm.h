#pragma once
// The splash: a borderless window the size of its picture "LOGO" from the branding file,
// standing 140 pixels above the screen's centre and fading in.

#include <QWidget>

class QLabel;

class TSplashForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);

    QLabel *Image1;

public slots:
    void FormCreate();
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
};
