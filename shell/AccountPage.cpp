/*
 * Shows two service accounts and an account type for editing. The constructor copies the given
 * values into the fields and Accounts reads back what they hold at that moment; nothing is stored
 * here, so the caller has to fetch the result.
 */
#include "shell/AccountPage.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int AccountIdLength = 50;

QGroupBox *AccountGroup(const QString &caption, QLineEdit *id, QLineEdit *password)
{
    auto *group = new QGroupBox(caption);
    id->setMaxLength(AccountIdLength);
    password->setEchoMode(QLineEdit::Password);
    auto *layout = new QFormLayout(group);
    layout->addRow(QStringLiteral("帐号："), id);
    layout->addRow(QStringLiteral("密码："), password);
    return group;
}

} // namespace

TAccountPage::TAccountPage(const ServiceAccounts &accounts, QWidget *parent)
    : QWidget(parent), ServiceIdEdit(new QLineEdit(this)), ServicePasswordEdit(new QLineEdit(this)),
      InteractiveIdEdit(new QLineEdit(this)), InteractivePasswordEdit(new QLineEdit(this)), TypeEdit(new QSpinBox(this))
{
    // Set before the value is filled in, because a spin box clamps to its range: a type of 12
    // would show and come back as 9.
    TypeEdit->setRange(0, 9);
    auto *type = new QFormLayout;
    type->addRow(QStringLiteral("帐户类型："), TypeEdit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(AccountGroup(QStringLiteral("普通短信帐号"), ServiceIdEdit, ServicePasswordEdit));
    layout->addWidget(AccountGroup(QStringLiteral("互动短信帐号"), InteractiveIdEdit, InteractivePasswordEdit));
    layout->addLayout(type);
    layout->addStretch();

    // The length limit is already in force, so a longer id is cut to 50 characters here.
    ServiceIdEdit->setText(accounts.serviceId);
    ServicePasswordEdit->setText(accounts.servicePassword);
    InteractiveIdEdit->setText(accounts.interactiveId);
    InteractivePasswordEdit->setText(accounts.interactivePassword);
    TypeEdit->setValue(accounts.type);
}

ServiceAccounts TAccountPage::Accounts() const
{
    // Ids lose surrounding blanks, while passwords are returned exactly as typed. The values are
    // matched by position, so their order must follow ServiceAccounts.
    return {ServiceIdEdit->text().trimmed(), ServicePasswordEdit->text(), InteractiveIdEdit->text().trimmed(),
            InteractivePasswordEdit->text(), TypeEdit->value()};
}
