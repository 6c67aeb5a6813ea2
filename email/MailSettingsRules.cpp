/*
 * Converts between the texts of the settings dialogs and the stored rows, and checks those texts.
 * Numbers go through NumberIn, whose empty result lets the FromText functions substitute a default
 * while the IsValid functions refuse the text. FieldsOf fills the dialog from a mailbox and
 * StoreMailbox writes the dialog back. The two checks on mailbox fields share FirstFieldWhere and
 * differ in their field list, test and message.
 */
#include "email/MailSettingsRules.h"

#include "core/NumberCheck.h"

#include <array>
#include <functional>
#include <optional>

namespace MailSettingsRules {

namespace {

// Spaces around the number are accepted. Empty text, other characters and a number too large for
// int, such as "99999999999", all give nullopt.
std::optional<int> NumberIn(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The index of the first field the test finds, with its name and the suffix as message; -1 when none.
int FirstFieldWhere(const std::array<std::pair<const QString *, const char *>, 6> &fields,
                    const std::function<bool(const QString &)> &test, const QString &suffix, QString *message)
{
    for (int i = 0; i < int(fields.size()); ++i) {
        // The test runs in list order and stops at the first hit, so the list decides which
        // message the user sees.
        if (test(*fields[i].first)) {
            // The caller may pass a null message to get the index alone; without a hit the message
            // is left as it was.
            if (message)
                *message = QString::fromUtf8(fields[i].second) + suffix;
            return i;
        }
    }
    return -1;
}

} // namespace

int SendMaxCountFromText(const QString &text)
{
    // More lenient than IsValidSendMaxCount: "0" is refused there but becomes 1 here, and "abc"
    // becomes 20.
    return std::max(1, NumberIn(text).value_or(DefaultSendMaxCount));
}

int SendIntervalFromText(const QString &text)
{
    return NumberIn(text).value_or(0);
}

bool IsValidSendMaxCount(const QString &text)
{
    const std::optional<int> value = NumberIn(text);
    return value && *value >= 1;
}

bool IsValidSendInterval(const QString &text)
{
    const std::optional<int> value = NumberIn(text);
    // Both ends are included: "0" and "6000" pass, "6001" and "-1" do not.
    return value && *value >= 0 && *value <= MaxSendInterval;
}

int PortFromText(const QString &text, int defaultPort)
{
    return NumberIn(text).value_or(defaultPort);
}

MailboxDialogFields NewMailboxFields()
{
    // The remaining fields keep the struct's defaults, so a new mailbox starts enabled, with
    // authentication on and the SMTP account taken from POP3.
    MailboxDialogFields fields;
    fields.smtpPort = QString::number(DefaultSmtpPort);
    fields.pop3Port = QString::number(DefaultPop3Port);
    return fields;
}

MailboxDialogFields FieldsOf(const MailboxRow &row)
{
    MailboxDialogFields fields;
    fields.email = row.email;
    fields.replyEmail = row.replyEmail;
    fields.smtpAddr = row.smtpAddr;
    fields.smtpPort = QString::number(row.smtpPort);
    // Authentication is on exactly when an account is stored.
    fields.authenticate = !row.smtpUser.isEmpty();
    // The box is not stored. An SMTP account once copied from POP3 is shown as its own account,
    // and a later change of the POP3 account does not follow into it.
    fields.sameAsPop3 = false;
    if (fields.authenticate) {
        fields.smtpUser = row.smtpUser;
        fields.smtpPassword = row.smtpPassword;
    }
    fields.pop3Addr = row.pop3Addr;
    fields.pop3Port = QString::number(row.pop3Port);
    fields.pop3User = row.pop3User;
    fields.pop3Password = row.pop3Password;
    fields.enabled = row.enabled;
    return fields;
}

void StoreMailbox(const MailboxDialogFields &fields, MailboxRow &row)
{
    // Writes into an existing row, so its id and the two trust members survive.
    row.email = fields.email;
    row.replyEmail = fields.replyEmail;
    row.smtpAddr = fields.smtpAddr;
    row.smtpPort = PortFromText(fields.smtpPort, DefaultSmtpPort);
    // Authentication decides before sameAsPop3 is looked at. The empty user is what marks the
    // mailbox as unauthenticated when FieldsOf reads it again.
    if (!fields.authenticate) {
        row.smtpUser.clear();
        row.smtpPassword.clear();
    } else if (fields.sameAsPop3) {
        row.smtpUser = fields.pop3User;
        row.smtpPassword = fields.pop3Password;
    } else {
        row.smtpUser = fields.smtpUser;
        row.smtpPassword = fields.smtpPassword;
    }
    row.pop3Addr = fields.pop3Addr;
    row.pop3Port = PortFromText(fields.pop3Port, DefaultPop3Port);
    row.pop3User = fields.pop3User;
    row.pop3Password = fields.pop3Password;
    row.enabled = fields.enabled;
}

int FirstMissingField(const MailboxDialogFields &fields, QString *message)
{
    // The position in the list is the returned index, so reordering it changes the meaning for
    // callers. The array has a fixed size of six: a removed entry would leave a null pointer that
    // FirstFieldWhere dereferences. Blanks alone count as empty.
    return FirstFieldWhere({{{&fields.email, "电子邮件地址不能为空"},
                             {&fields.replyEmail, "回复地址不能为空"},
                             {&fields.smtpAddr, "SMTP不能为空"},
                             {&fields.pop3Addr, "POP3不能为空"},
                             {&fields.smtpPort, "SMTP端口不能为空"},
                             {&fields.pop3Port, "POP3端口不能为空"}}},
                           [](const QString &text) { return text.trimmed().isEmpty(); }, QString(), message);
}

int FirstUnsafeField(const MailboxDialogFields &fields, QString *message)
{
    // The texts are field names here, completed by the shared suffix. The indexes differ from
    // FirstMissingField: 4 and 5 are accounts, not ports.
    return FirstFieldWhere({{{&fields.email, "电子邮件地址"},
                             {&fields.replyEmail, "回复地址"},
                             {&fields.smtpAddr, "SMTP服务器地址"},
                             {&fields.pop3Addr, "POP3服务器地址"},
                             {&fields.smtpUser, "SMTP帐号"},
                             {&fields.pop3User, "POP3邮箱帐号"}}},
                           HasControlCharacter, QStringLiteral("含有换行等控制字符，请重新输入"), message);
}

} // namespace MailSettingsRules
