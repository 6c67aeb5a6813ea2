#pragma once
// The about box "关于": the product's picture and web address from the branding file and the
// installed version from updateversion.ini.

#include <QDialog>

class QLabel;

class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    // The version shown when updateversion.ini gives none.
    static const QString DefaultVersion;

    explicit TAboutForm(QWidget *parent = nullptr);

    QLabel *Label2; // version
    QLabel *Label4; // web address
    QLabel *Image1;
    QString WebAddress;

private:
    void FormCreate();
    void Label4Click();
};
