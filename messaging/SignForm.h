#pragma once
// "签名设置": the list of SMS signatures, one a line, kept in save.dat.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TSignForm : public QDialog
{
    Q_OBJECT
public:
    // settingsFile: save.dat of the data folder unless given.
    explicit TSignForm(QWidget *owner, QString settingsFile = QString());

    QPlainTextEdit *Memo1;
    QPushButton *Button1;
    QPushButton *Button2;

    void FormCreate();
    void Button1Click();
    QStringList Lines() const;

private:
    QString settingsFile_;
};
