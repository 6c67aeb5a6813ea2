/*
 * Lets the user edit one mailbox and carries its values in and out as one MailboxDialogFields. The
 * caller fills the dialog with SetFields, runs it, and reads Fields once it was accepted; nothing
 * is stored here. The OK button closes the dialog after two rule checks have found nothing to
 * object to. The two authentication boxes decide which SMTP account boxes can be edited.
 */
#include "email/EMailBoxSetFrm.h"

#include "core/MessageBoxes.h"
#include "email/FormDialogLayout.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TEMailBoxSetFrm::TEMailBoxSetFrm(QWidget *owner)
    : QDialog(owner), Edit1(new QLineEdit(this)), ReplyAddr(new QLineEdit(this)), SMTP_Addr(new QLineEdit(this)),
      SMTP_Port(new QLineEdit(this)), CheckBox2(new QCheckBox(QStringLiteral("SMTP服务器需要身份验证"), this)),
      CheckBox3(new QCheckBox(QStringLiteral("使用与POP3服务器相同的验证信息"), this)),
      SMTP_User(new QLineEdit(this)), SMTP_Pwd(new QLineEdit(this)), POP3_Addr(new QLineEdit(this)),
      POP3_Port(new QLineEdit(this)), POP3_User(new QLineEdit(this)), POP3_Pwd(new QLineEdit(this)),
      CheckBox1(new QCheckBox(QStringLiteral("是否启用该邮箱"), this)),
      Button1(new QPushButton(QStringLiteral("确定(&O)"), this)), Button2(new QPushButton(QStringLiteral("取消(&C)"), this))
{
    setWindowTitle(QStringLiteral("邮箱设置"));
    SMTP_Pwd->setEchoMode(QLineEdit::Password);
    POP3_Pwd->setEchoMode(QLineEdit::Password);
    CheckBox1->setChecked(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("电子邮件地址："), Edit1);
    form->addRow(QStringLiteral("回复地址："), ReplyAddr);
    form->addRow(QStringLiteral("发送邮件服务器(SMTP)："), SMTP_Addr);
    form->addRow(QStringLiteral("端口："), SMTP_Port);
    form->addRow(CheckBox2);
    auto *panel = new QGroupBox(this);
    auto *panelForm = new QFormLayout(panel);
    // Adding the boxes to the panel's layout makes them children of the panel, though they were
    // created with the dialog as parent.
    panelForm->addRow(CheckBox3);
    panelForm->addRow(QStringLiteral("帐号："), SMTP_User);
    panelForm->addRow(QStringLiteral("密码："), SMTP_Pwd);
    form->addRow(panel);
    form->addRow(QStringLiteral("接收邮件服务器(POP3)："), POP3_Addr);
    form->addRow(QStringLiteral("端口："), POP3_Port);
    form->addRow(QStringLiteral("POP3邮箱帐号："), POP3_User);
    form->addRow(QStringLiteral("密码："), POP3_Pwd);
    form->addRow(CheckBox1);
    LayOutFormDialog(*this, form, Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, &TEMailBoxSetFrm::Button1Click);
    connect(CheckBox2, &QCheckBox::toggled, this, &TEMailBoxSetFrm::UpdateAuthenticationControls);
    connect(CheckBox3, &QCheckBox::toggled, this, &TEMailBoxSetFrm::UpdateAuthenticationControls);
    // The signal toggled comes with a change, so the starting state has to be applied by hand:
    // with CheckBox2 unticked, CheckBox3 and both account boxes begin disabled.
    UpdateAuthenticationControls();
}

void TEMailBoxSetFrm::UpdateAuthenticationControls()
{
    const bool authenticate = CheckBox2->isChecked();
    CheckBox3->setEnabled(authenticate);
    // The account can be typed when CheckBox2 is ticked and CheckBox3 is not. Disabling a box
    // keeps its text, so unticking CheckBox3 brings the earlier account back into use.
    const bool ownAccount = authenticate && !CheckBox3->isChecked();
    SMTP_User->setEnabled(ownAccount);
    SMTP_Pwd->setEnabled(ownAccount);
}

MailSettingsRules::MailboxDialogFields TEMailBoxSetFrm::Fields() const
{
    // Text is taken as typed, ports included, and disabled boxes are read too. Whoever uses the
    // result must look at authenticate and sameAsPop3 to know whether the SMTP account counts.
    MailSettingsRules::MailboxDialogFields fields;
    fields.email = Edit1->text();
    fields.replyEmail = ReplyAddr->text();
    fields.smtpAddr = SMTP_Addr->text();
    fields.smtpPort = SMTP_Port->text();
    fields.authenticate = CheckBox2->isChecked();
    fields.sameAsPop3 = CheckBox3->isChecked();
    fields.smtpUser = SMTP_User->text();
    fields.smtpPassword = SMTP_Pwd->text();
    fields.pop3Addr = POP3_Addr->text();
    fields.pop3Port = POP3_Port->text();
    fields.pop3User = POP3_User->text();
    fields.pop3Password = POP3_Pwd->text();
    fields.enabled = CheckBox1->isChecked();
    return fields;
}

void TEMailBoxSetFrm::SetFields(const MailSettingsRules::MailboxDialogFields &fields)
{
    Edit1->setText(fields.email);
    ReplyAddr->setText(fields.replyEmail);
    SMTP_Addr->setText(fields.smtpAddr);
    SMTP_Port->setText(fields.smtpPort);
    // A changed tick calls UpdateAuthenticationControls at once, here while CheckBox3 may still
    // hold its old state. The call at the end settles the boxes for the final pair.
    CheckBox2->setChecked(fields.authenticate);
    CheckBox3->setChecked(fields.sameAsPop3);
    SMTP_User->setText(fields.smtpUser);
    SMTP_Pwd->setText(fields.smtpPassword);
    POP3_Addr->setText(fields.pop3Addr);
    POP3_Port->setText(fields.pop3Port);
    POP3_User->setText(fields.pop3User);
    POP3_Pwd->setText(fields.pop3Password);
    CheckBox1->setChecked(fields.enabled);
    UpdateAuthenticationControls();
}

void TEMailBoxSetFrm::Button1Click()
{
    QString message;
    // Both checks judge this one snapshot. Each gives the number of the first field at fault, or a
    // negative number when there is none.
    const MailSettingsRules::MailboxDialogFields fields = Fields();
    const int missing = MailSettingsRules::FirstMissingField(fields, &message);
    if (missing >= 0) {
        ShowMessage(this, message);
        // The returned number is a position in this list: 3 puts the focus on POP3_Addr. The list
        // must keep the numbering of FirstMissingField, which differs from the order on the form,
        // where each port follows its address.
        QLineEdit *const order[] = {Edit1, ReplyAddr, SMTP_Addr, POP3_Addr, SMTP_Port, POP3_Port};
        order[missing]->setFocus();
        return;
    }
    const int unsafe = MailSettingsRules::FirstUnsafeField(fields, &message);
    if (unsafe >= 0) {
        ShowMessage(this, message);
        // The numbering of this check differs in the last two places: 4 means SMTP_User here but
        // SMTP_Port above, so the lists cannot be shared.
        QLineEdit *const order[] = {Edit1, ReplyAddr, SMTP_Addr, POP3_Addr, SMTP_User, POP3_User};
        order[unsafe]->setFocus();
        return;
    }
    accept();
}
