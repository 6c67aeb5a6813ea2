/*
 * Turns the mail settings and mailboxes of one user into SQL run through common_.ExecSql, and the
 * results back into rows. MailboxValues makes a MailboxRow into bound values and protects its
 * passwords; MailboxFromRecord is the way back. The trust answers take their own road: SaveTrust
 * writes them, SelectMailboxes reads them, UpdateMailbox clears or keeps them, and AddMailbox
 * leaves them out. LoadOrCreate has to come before the first Save, because Save updates an
 * existing row and inserts nothing.
 */
#include "email/MailSettings.h"

#include "core/Common.h"
#include "core/ProtectedValue.h"
#include "email/MailSettingsRules.h"

#include <QSqlRecord>

namespace {

// The order here is a contract: MailboxValues lists its eleven values in it, and the set list of
// UpdateMailbox repeats it. A new column needs a value there, a placeholder in AddMailbox and an
// assignment in UpdateMailbox, or the bound values shift to the wrong columns.
const QString kMailboxColumns = QStringLiteral(
    "EMail, ReplyEMail, SMTP_Addr, SMTP_Port, SMTP_User, SMTP_Pwd, POP3_Addr, POP3_Port, POP3_User, POP3_Pwd, Enabled");

// Holds neither the ID, the user nor the trust answers; callers append what their statement needs.
QVariantList MailboxValues(const MailboxRow &row)
{
    return {row.email,
            row.replyEmail,
            row.smtpAddr,
            row.smtpPort,
            row.smtpUser,
            ProtectedValue::Protect(row.smtpPassword),
            row.pop3Addr,
            row.pop3Port,
            row.pop3User,
            ProtectedValue::Protect(row.pop3Password),
            row.enabled};
}

// The prefix picks the server's columns: "SMTP_" reads SMTP_PlainLogin and SMTP_CertSha256.
ServerTrust TrustFromRecord(const QSqlQuery &query, const QSqlRecord &record, const char *prefix)
{
    ServerTrust trust;
    const QVariant plain = query.value(record.indexOf(QLatin1String(prefix) + QStringLiteral("PlainLogin")));
    // Three states: NULL leaves plainLogin unset (no answer yet), 0 is a refusal, another number
    // is consent. Reading NULL as 0 would turn a missing answer into a refusal.
    if (!plain.isNull())
        trust.plainLogin = plain.toInt() != 0;
    trust.certificateSha256 = query.value(record.indexOf(QLatin1String(prefix) + QStringLiteral("CertSha256"))).toString();
    return trust;
}

MailboxRow MailboxFromRecord(const QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    // Columns are found by name, so the order of the select list does not matter here.
    const auto text = [&](const char *name) { return query.value(record.indexOf(QLatin1String(name))).toString(); };
    // A value that does not convert to an integer gives the fallback: the text "abc" in SMTP_Port
    // yields 25.
    const auto number = [&](const char *name, int fallback) {
        bool ok = false;
        const int value = query.value(record.indexOf(QLatin1String(name))).toInt(&ok);
        return ok ? value : fallback;
    };
    MailboxRow row;
    row.id = query.value(record.indexOf(QStringLiteral("ID"))).toLongLong();
    row.email = text("EMail");
    row.replyEmail = text("ReplyEMail");
    row.smtpAddr = text("SMTP_Addr");
    row.smtpPort = number("SMTP_Port", MailSettingsRules::DefaultSmtpPort);
    row.smtpUser = text("SMTP_User");
    row.smtpPassword = ProtectedValue::Reveal(text("SMTP_Pwd"));
    row.pop3Addr = text("POP3_Addr");
    row.pop3Port = number("POP3_Port", MailSettingsRules::DefaultPop3Port);
    row.pop3User = text("POP3_User");
    row.pop3Password = ProtectedValue::Reveal(text("POP3_Pwd"));
    row.enabled = query.value(record.indexOf(QStringLiteral("Enabled"))).toBool();
    row.smtpTrust = TrustFromRecord(query, record, "SMTP_");
    row.pop3Trust = TrustFromRecord(query, record, "POP3_");
    return row;
}

} // namespace

MailSettingsRow MailSettings::LoadOrCreate()
{
    QSqlQuery query = common_.ExecSql(
        QStringLiteral("select Sender, SendMaxCount, SendInterval, BCCSend from EMailSet where UserId=?"),
        {common_.CurrentUserId});
    MailSettingsRow row;
    if (!query.next()) {
        // Sender is left out, so the database decides its first value. The row is returned without
        // a second select, with the same defaults that were just inserted.
        common_.ExecSql(
            QStringLiteral("insert into EMailSet (SendMaxCount, SendInterval, BCCSend, UserId) values (?, ?, ?, ?)"),
            {row.sendMaxCount, row.sendInterval, row.bccSend, common_.CurrentUserId});
        return row;
    }
    // Read by position: 0 to 3 follow the select list above, so both must change together.
    row.sender = query.value(0).toString();
    // NULL becomes 20 first, then the lower bound applies: a stored 0 or -5 is read as 1.
    row.sendMaxCount = std::max(1, query.value(1).isNull() ? MailSettingsRules::DefaultSendMaxCount : query.value(1).toInt());
    row.sendInterval = query.value(2).toInt();
    row.bccSend = query.value(3).toBool();
    return row;
}

void MailSettings::Save(const MailSettingsRow &row)
{
    common_.ExecSql(
        QStringLiteral("update EMailSet set Sender=?, SendMaxCount=?, SendInterval=?, BCCSend=? where UserId=?"),
        {row.sender, std::max(1, row.sendMaxCount), row.sendInterval, row.bccSend, common_.CurrentUserId});
}

QList<MailboxRow> MailSettings::SelectMailboxes(bool enabledOnly)
{
    // Selects more than kMailboxColumns: ID and the four trust columns are added because
    // MailboxFromRecord looks them up by name.
    QString sql = QStringLiteral("select ID, ") + kMailboxColumns
                  + QStringLiteral(", SMTP_PlainLogin, SMTP_CertSha256, POP3_PlainLogin, POP3_CertSha256"
                                   " from EMailBoxSet where UserId=?");
    if (enabledOnly)
        sql += QStringLiteral(" and Enabled=1");
    // Ordering by ID keeps the list in the same sequence from one load to the next.
    QSqlQuery query = common_.ExecSql(sql + QStringLiteral(" order by ID"), {common_.CurrentUserId});
    QList<MailboxRow> rows;
    while (query.next())
        rows << MailboxFromRecord(query);
    return rows;
}

QList<MailboxRow> MailSettings::Mailboxes()
{
    return SelectMailboxes(false);
}

QList<MailboxRow> MailSettings::EnabledMailboxes()
{
    return SelectMailboxes(true);
}

qint64 MailSettings::AddMailbox(const MailboxRow &row)
{
    // Eleven mailbox values and the user make the twelve placeholders. row.id and the trust
    // members are ignored; the ID comes back from the insert.
    QVariantList values = MailboxValues(row);
    values << common_.CurrentUserId;
    QSqlQuery query = common_.ExecSql(QStringLiteral("insert into EMailBoxSet (") + kMailboxColumns
                                          + QStringLiteral(", UserId) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                      values);
    return query.lastInsertId().toLongLong();
}

void MailSettings::UpdateMailbox(const MailboxRow &row)
{
    // These four are compared with the stored address and port, so they must be bound ahead of the
    // new values: 4 + 11 + 2 (ID and user) fill 17 placeholders. A case without a match has no
    // else and gives NULL. Changing the SMTP port from 25 to 465 therefore drops SMTP_CertSha256,
    // while an unchanged POP3 server keeps its certificate.
    QVariantList values{row.smtpAddr, row.smtpPort, row.pop3Addr, row.pop3Port};
    values << MailboxValues(row) << row.id << common_.CurrentUserId;
    // The right-hand sides read the row as it was before the update.
    common_.ExecSql(QStringLiteral("update EMailBoxSet set SMTP_PlainLogin=NULL, POP3_PlainLogin=NULL, "
                                   "SMTP_CertSha256=case when SMTP_Addr=? and SMTP_Port=? then SMTP_CertSha256 end, "
                                   "POP3_CertSha256=case when POP3_Addr=? and POP3_Port=? then POP3_CertSha256 end, "
                                   "EMail=?, ReplyEMail=?, SMTP_Addr=?, SMTP_Port=?, "
                                   "SMTP_User=?, SMTP_Pwd=?, POP3_Addr=?, POP3_Port=?, POP3_User=?, POP3_Pwd=?, "
                                   "Enabled=? where ID=? and UserId=?"),
                    values);
}

void MailSettings::SaveTrust(qint64 id, MailServerKind server, const ServerTrust &trust)
{
    // An unset answer is written as a NULL of integer type, which TrustFromRecord reads back as
    // unset.
    const QVariant plain = trust.plainLogin ? QVariant(*trust.plainLogin ? 1 : 0) : QVariant(QMetaType::fromType<int>());
    // Both statements take the same parameters in the same order, so one value list serves either
    // server. The other server's answers are not touched.
    const QString sql = server == MailServerKind::Smtp
                            ? QStringLiteral("update EMailBoxSet set SMTP_PlainLogin=?, SMTP_CertSha256=? where ID=? and UserId=?")
                            : QStringLiteral("update EMailBoxSet set POP3_PlainLogin=?, POP3_CertSha256=? where ID=? and UserId=?");
    common_.ExecSql(sql, {plain, trust.certificateSha256, id, common_.CurrentUserId});
}

void MailSettings::DeleteMailbox(qint64 id)
{
    common_.ExecSql(QStringLiteral("delete from EMailBoxSet where ID=? and UserId=?"), {id, common_.CurrentUserId});
}

void MailSettings::SetEnabled(qint64 id, bool enabled)
{
    common_.ExecSql(QStringLiteral("update EMailBoxSet set Enabled=? where ID=? and UserId=?"),
                    {enabled, id, common_.CurrentUserId});
}
