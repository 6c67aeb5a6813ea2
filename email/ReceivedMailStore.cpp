#include "email/ReceivedMailStore.h"

#include "core/Common.h"

namespace ReceivedMailStore {

qint64 Store(TCommon &common, const ReceivedMail &mail)
{
    QString name = mail.fromName;
    QString company = mail.organization;
    QSqlQuery contact = common.ExecSql(
        common.Dialect().SelectTop(1, QStringLiteral("姓名, 单位 from addrbook where 电子邮件地址=? and userId=?")),
        {mail.fromAddress, common.CurrentUserId});
    if (contact.next()) {
        name = contact.value(0).toString();
        company = contact.value(1).toString();
    }
    const QByteArray blob = MailAttachmentBlob::Write(mail.attachments);
    const QVariant attachments = blob.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(blob);
    QSqlQuery insert = common.ExecSql(
        QStringLiteral("insert into EmailReceive (状态, 标题, Email, 收件人, 邮件内容, 发送时间, 附件, 姓名, 单位, UserId) "
                       "values (1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {mail.subject, mail.fromAddress, mail.to, mail.body, common.Dialect().BindValue(mail.date), attachments, name,
         company, common.CurrentUserId});
    return insert.lastInsertId().toLongLong();
}

} // namespace ReceivedMailStore
