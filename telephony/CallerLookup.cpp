#include "telephony/CallerLookup.h"

#include "core/Common.h"
#include "core/SqlDialect.h"
#include "core/SqlLiteral.h"

#include <QSqlQuery>
#include <QSqlRecord>

QString CallerLookupSql(const QString &number, const QString &userId, bool isAdmin, CallerScope scope,
                        const SqlDialect &dialect)
{
    QString where;
    if (number.trimmed().isEmpty()) {
        where = QStringLiteral("1=2");
    } else {
        const QString q = SqlLiteral::Text(number);
        where = QStringLiteral("(移动电话1=%1 or 移动电话2=%1 or 固定电话1=%1 or 固定电话2=%1)").arg(q);
        // Shared contacts (empty or null owner) are tested through coalesce, which no index
        // answers: otherwise the owner test, which matches every shared contact, can be chosen
        // to drive the look-up instead of the number indexes.
        if (scope == CallerScope::OwnOnly || !isAdmin)
            where += QStringLiteral(" and (coalesce(userId,'')='' or userId=%1)").arg(SqlLiteral::Text(userId));
    }
    return dialect.SelectTop(1, QStringLiteral("* from addrbook where ") + where);
}

std::optional<CallerContact> LookupCaller(TCommon &common, const QString &number, CallerScope scope)
{
    QSqlQuery query =
        common.ExecSql(CallerLookupSql(number, common.CurrentUserId, common.IsAdmin, scope, common.Dialect()));
    if (!query.next())
        return std::nullopt;
    const auto text = [&query](const char *column) { return query.value(QString::fromUtf8(column)).toString(); };
    CallerContact contact;
    contact.id = query.value(QStringLiteral("编号")).toInt();
    contact.name = text("姓名");
    contact.sex = text("性别");
    contact.company = text("单位");
    contact.history.id = contact.id;
    contact.history.mobile1 = text("移动电话1");
    contact.history.mobile2 = text("移动电话2");
    contact.history.phone1 = text("固定电话1");
    contact.history.phone2 = text("固定电话2");
    contact.history.fax = text("传真");
    contact.history.email = text("电子邮件地址");
    contact.history.attachments = text("附件");
    return contact;
}

std::optional<HistoryContact> HistoryOfCaller(const std::optional<CallerContact> &contact)
{
    if (!contact)
        return std::nullopt;
    return contact->history;
}

QString NewContactNumberColumn(const QString &number)
{
    if (number.isEmpty())
        return QString();
    return number.startsWith(QLatin1Char('1')) ? QStringLiteral("移动电话1") : QStringLiteral("固定电话1");
}
