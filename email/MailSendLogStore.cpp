#include "email/MailSendLogStore.h"

#include "core/Common.h"
#include "core/PathList.h"
#include "email/PendingMailFiles.h"

#include <QDateTime>

namespace {

const QString kTypedAddressCompany = QStringLiteral("新Email地址");

} // namespace

void MailSendLogStore::WriteRow(const QString &subject, const QString &html, const QString &attachments)
{
    const QVariant now = common_.Dialect().BindValue(QDateTime::currentDateTime());
    if (logId_ == -1) {
        QSqlQuery insert = common_.ExecSql(
            QStringLiteral("insert into EmailSendLog (状态, 标题, 内容, 附件, 发送时间, UserId) values (?, ?, ?, ?, ?, ?)"),
            {Sent, subject, html, attachments, now, common_.CurrentUserId});
        logId_ = insert.lastInsertId().toLongLong();
        return;
    }
    common_.ExecSql(QStringLiteral("update EmailSendLog set 状态=?, 标题=?, 内容=?, 附件=?, 发送时间=? where ID=? and UserId=?"),
                    {Sent, subject, html, attachments, now, logId_, common_.CurrentUserId});
}

void MailSendLogStore::Begin(const QString &subject, const QString &html, const QString &attachments)
{
    subject_ = subject;
    html_ = html;
    attachments_ = attachments;
    if (!pending_)
        WriteRow(subject, html, attachments);
}

qint64 MailSendLogStore::SavePending(TCommon &common, qint64 logId, const QString &subject, const QString &html,
                                     const QStringList &attachments, const QList<MailRecipient> &recipients)
{
    PendingMailFiles files;
    files.Stage(html, attachments);
    SqlTransaction transaction(common);
    if (logId == -1) {
        QSqlQuery insert = common.ExecSql(QStringLiteral("insert into EmailSendLog (状态, 标题, UserId) values (?, ?, ?)"),
                                          {Pending, subject, common.CurrentUserId});
        logId = insert.lastInsertId().toLongLong();
    } else {
        common.ExecSql(QStringLiteral("delete from EmailSendLogAddr where 邮件编号=? and UserId=?"),
                       {logId, common.CurrentUserId});
    }
    common.ExecSql(QStringLiteral("update EmailSendLog set 状态=?, 标题=?, 内容=?, 附件=? where ID=? and UserId=?"),
                   {Pending, subject, files.Html(logId), WritePathList(files.Attachments(logId)), logId,
                    common.CurrentUserId});
    for (const MailRecipient &recipient : recipients)
        InsertRecipient(common, logId, recipient);
    files.Install(logId);
    try {
        transaction.Commit();
    } catch (const SqlError &) {
        files.Restore(logId);
        throw;
    }
    files.Commit();
    return logId;
}

void MailSendLogStore::InsertRecipient(TCommon &common, qint64 logId, const MailRecipient &recipient)
{
    const bool typed = recipient.queueId == 0;
    common.ExecSql(QStringLiteral("insert into EmailSendLogAddr (邮件编号, 姓名, Email, 单位, UserId) values (?, ?, ?, ?, ?)"),
                   {logId, typed ? QString() : recipient.name, recipient.address,
                    typed ? kTypedAddressCompany : recipient.company, common.CurrentUserId});
}

void MailSendLogStore::LogDelivered(const QList<MailRecipient> &batch)
{
    SqlTransaction transaction(common_);
    if (pending_) {
        WriteRow(subject_, html_, attachments_);
        common_.ExecSql(QStringLiteral("delete from EmailSendLogAddr where 邮件编号=? and UserId=?"),
                        {logId_, common_.CurrentUserId});
    }
    for (const MailRecipient &recipient : batch)
        InsertRecipient(common_, logId_, recipient);
    LeaveQueue(batch);
    transaction.Commit();
    // Only now: a write that failed leaves the mail pending, and the next write rewrites it.
    pending_ = false;
}

void MailSendLogStore::LeaveQueue(const QList<MailRecipient> &batch)
{
    for (const MailRecipient &recipient : batch) {
        if (recipient.queueId != 0)
            common_.ExecSql(QStringLiteral("delete from EmailSendQueue where ID=? and UserId=?"),
                            {recipient.queueId, common_.CurrentUserId});
    }
}

void MailSendLogStore::DiscardUndelivered()
{
    if (pending_ || logId_ == -1)
        return;
    common_.ExecSql(QStringLiteral("delete from EmailSendLog where ID=? and UserId=?"), {logId_, common_.CurrentUserId});
    logId_ = -1;
}
