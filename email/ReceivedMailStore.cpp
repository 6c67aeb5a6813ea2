#include "email/ReceivedMailStore.h"

#include "core/Common.h"

namespace ReceivedMailStore {

namespace {

// The widths of EmailReceive's text columns: a longer text is cut, so that a server that
// checks them stores the message instead of refusing it for ever. Both backends declare them as
// nvarchar, whose width SQL Server counts in UTF-16 units (a Chinese character is one); SQLite
// checks none, and its rows keep to the same widths so that they fit wherever they are moved.
constexpr int kNameWidth = 100;
constexpr int kCompanyWidth = 30;
constexpr int kAddressWidth = 255;
constexpr int kRecipientsWidth = 4000;
constexpr int kSubjectWidth = 500;

// The text cut to the column's width; a character outside the BMP (two units) is never halved.
QString FitColumn(const QString &text, qsizetype width)
{
    if (text.size() <= width)
        return text;
    qsizetype kept = width;
    if (kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept);
}

} // namespace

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
        {FitColumn(mail.subject, kSubjectWidth), FitColumn(mail.fromAddress, kAddressWidth),
         FitColumn(mail.to, kRecipientsWidth), mail.body, common.Dialect().BindValue(mail.date), attachments,
         FitColumn(name, kNameWidth), FitColumn(company, kCompanyWidth), common.CurrentUserId});
    return insert.lastInsertId().toLongLong();
}

} // namespace ReceivedMailStore
