#include "core/InboxCaptions.h"

#include "core/SqlLiteral.h"

InboxCaptions UnreadCaptions(InboxKind kind, int unread)
{
    const bool sms = kind == InboxKind::Sms;
    InboxCaptions captions{sms ? QStringLiteral("短信") : QStringLiteral("邮件"),
                           sms ? QStringLiteral("收信箱") : QStringLiteral("收件箱")};
    if (unread > 0) {
        const QString count = QString::number(unread);
        captions.group += QLatin1Char('(') + count + QLatin1Char(')');
        captions.item += QLatin1Char('[') + count + QLatin1Char(']');
    }
    return captions;
}

QString UnreadCountSql(InboxKind kind, const QString &userId)
{
    const QString table = kind == InboxKind::Sms ? QStringLiteral("smsreceive") : QStringLiteral("EmailReceive");
    return QStringLiteral("select Count(*) as [__总数] from ") + table + QStringLiteral(" where 状态=1 and userId=")
        + SqlLiteral::Text(userId);
}
