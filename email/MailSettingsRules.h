#pragma once
// What the two settings dialogs accept and how their texts become a settings row and a mailbox
// row; no widgets.

#include "email/MailSettings.h"

#include <QString>

namespace MailSettingsRules {

constexpr int DefaultSendMaxCount = 20;
constexpr int DefaultSmtpPort = 25;
constexpr int DefaultPop3Port = 110;
constexpr int MaxSendInterval = 6000;

inline const QString InvalidNumberText = QStringLiteral("输入的数值无效，请重新输入");

// Not a number: 20; below 1: 1.
int SendMaxCountFromText(const QString &text);
// Not a number: 0.
int SendIntervalFromText(const QString &text);
bool IsValidSendMaxCount(const QString &text);
// 0 to 6000.
bool IsValidSendInterval(const QString &text);
int PortFromText(const QString &text, int defaultPort);

// The texts and boxes of the mailbox dialog.
struct MailboxDialogFields
{
    QString email;
    QString replyEmail;
    QString smtpAddr;
    QString smtpPort;
    bool authenticate = true;
    bool sameAsPop3 = true;
    QString smtpUser;
    QString smtpPassword;
    QString pop3Addr;
    QString pop3Port;
    QString pop3User;
    QString pop3Password;
    bool enabled = true;
};

// The fields of a new mailbox.
MailboxDialogFields NewMailboxFields();
// The fields showing a stored mailbox.
MailboxDialogFields FieldsOf(const MailboxRow &row);
// The accepted dialog copied into the row (its id kept).
void StoreMailbox(const MailboxDialogFields &fields, MailboxRow &row);

// The first required field left empty: its index in the order the dialog checks them (0 address,
// 1 reply address, 2 SMTP, 3 POP3, 4 SMTP port, 5 POP3 port) and its message; -1 when none.
int FirstMissingField(const MailboxDialogFields &fields, QString *message);
// The first field holding a control character, which would end a command to the server and
// start another: its index (0 address, 1 reply address, 2 SMTP, 3 POP3, 4 SMTP account, 5 POP3
// account) and its message; -1 when none.
int FirstUnsafeField(const MailboxDialogFields &fields, QString *message);

} // namespace MailSettingsRules
