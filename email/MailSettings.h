#pragma once
// The user's mail settings (his EMailSet row) and mailboxes (his EMailBoxSet rows), read and
// written through TCommon. Passwords cross this class in clear and are stored protected.

#include "email/ServerTrust.h"

#include <QList>
#include <QString>

class TCommon;

struct MailSettingsRow
{
    QString sender;
    int sendMaxCount = 20;
    int sendInterval = 0;
    bool bccSend = false;
};

struct MailboxRow
{
    qint64 id = 0;
    QString email;
    QString replyEmail;
    QString smtpAddr;
    int smtpPort = 25;
    // Empty: the server is used without authentication.
    QString smtpUser;
    QString smtpPassword;
    QString pop3Addr;
    int pop3Port = 110;
    QString pop3User;
    QString pop3Password;
    bool enabled = true;
    // The user's answers for each server: the password in clear, the certificate he trusts.
    ServerTrust smtpTrust;
    ServerTrust pop3Trust;
};

enum class MailServerKind { Smtp, Pop3 };

class MailSettings
{
public:
    explicit MailSettings(TCommon &common) : common_(common) {}

    // The user's row, created with the defaults when he has none. Throws SqlError.
    MailSettingsRow LoadOrCreate();
    // A SendMaxCount below 1 is stored as 1: a batch holds at least one recipient.
    void Save(const MailSettingsRow &row);

    QList<MailboxRow> Mailboxes();
    QList<MailboxRow> EnabledMailboxes();
    // The new row's ID.
    qint64 AddMailbox(const MailboxRow &row);
    // The answers about clear passwords are asked again; a server's trusted certificate stays
    // while its address and port do.
    void UpdateMailbox(const MailboxRow &row);
    void SaveTrust(qint64 id, MailServerKind server, const ServerTrust &trust);
    void DeleteMailbox(qint64 id);
    void SetEnabled(qint64 id, bool enabled);

private:
    QList<MailboxRow> SelectMailboxes(bool enabledOnly);

    TCommon &common_;
};
