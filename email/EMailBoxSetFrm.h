#pragma once
// "邮箱设置" of one mailbox: its SMTP side for sending and its POP3 side for receiving.

#include "email/MailSettingsRules.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TEMailBoxSetFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TEMailBoxSetFrm(QWidget *owner);

    MailSettingsRules::MailboxDialogFields Fields() const;
    void SetFields(const MailSettingsRules::MailboxDialogFields &fields);

    QLineEdit *Edit1;
    QLineEdit *ReplyAddr;
    QLineEdit *SMTP_Addr;
    QLineEdit *SMTP_Port;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    QLineEdit *SMTP_User;
    QLineEdit *SMTP_Pwd;
    QLineEdit *POP3_Addr;
    QLineEdit *POP3_Port;
    QLineEdit *POP3_User;
    QLineEdit *POP3_Pwd;
    QCheckBox *CheckBox1;
    QPushButton *Button1;
    QPushButton *Button2;

private:
    void Button1Click();
    // The account boxes follow the two authentication boxes.
    void UpdateAuthenticationControls();
};
