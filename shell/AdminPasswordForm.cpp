/*
 * Builds a modal dialog with two masked fields and hands the typed password back through
 * AskAdminPassword. The OK button leads to the overridden accept(), which closes the dialog once
 * its checks pass; otherwise the dialog stays open with the focus on the field to correct.
 */
#include "shell/AdminPasswordForm.h"

#include "core/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAdminPasswordForm::TAdminPasswordForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("新建数据库"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("将新建本机数据库，请设置管理员（admin）的登录密码："), this);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *rows = new QFormLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setEchoMode(QLineEdit::Password);
    Edit2 = new QLineEdit(this);
    Edit2->setEchoMode(QLineEdit::Password);
    rows->addRow(QStringLiteral("管理员密码："), Edit1);
    rows->addRow(QStringLiteral("确认密码："), Edit2);
    layout->addLayout(rows);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TAdminPasswordForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TAdminPasswordForm::reject);
    setFixedWidth(320);
}

void TAdminPasswordForm::accept()
{
    // An empty first field is caught before the comparison, since two empty fields would match.
    // Nothing is trimmed, so a single space counts as a password.
    if (Edit1->text().isEmpty()) {
        ShowMessage(this, QStringLiteral("请输入管理员密码"));
        Edit1->setFocus();
        return;
    }
    // The comparison is exact, including case; the first entry is kept and the second is cleared
    // for retyping.
    if (Edit1->text() != Edit2->text()) {
        ShowMessage(this, QStringLiteral("两次输入的密码不一致，请重新输入"));
        Edit2->clear();
        Edit2->setFocus();
        return;
    }
    QDialog::accept();
}

QString AskAdminPassword(QWidget *parent)
{
    // The form lives on the stack, so its text is read before it goes.
    TAdminPasswordForm form(parent);
    return form.exec() == QDialog::Accepted ? form.Edit1->text() : QString();
}
