#include "telephony/CallerLookup.h"

#include "core/Common.h"
#include "core/SqlDialect.h"

#include <QSqlRecord>

QString CallerLookupSql(bool ownerTest, const SqlDialect &dialect)
{
    QString where = QStringLiteral("(移动电话1=? or 移动电话2=? or 固定电话1=? or 固定电话2=?)");
    // Shared contacts (empty or null owner) are tested through coalesce, which no index answers:
    // otherwise the owner test, which every shared contact passes, can be chosen to drive the
    // look-up instead of the number indexes.
    if (ownerTest)
        where += QStringLiteral(" and (coalesce(userId,'')='' or userId=?)");
    return dialect.SelectTop(1, QStringLiteral("* from addrbook where ") + where);
}

CallerLookup::CallerLookup(TCommon &common, CallerScope scope)
    : common_(common)
    , scope_(scope)
{
}

std::optional<CallerContact> CallerLookup::Find(const QString &number)
{
    if (number.trimmed().isEmpty())
        return std::nullopt;
    const bool ownerTest = scope_ == CallerScope::OwnOnly || !common_.IsAdmin;
    if (preparedOwnerTest_ != ownerTest) {
        query_ = common_.PrepareSql(CallerLookupSql(ownerTest, common_.Dialect()));
        preparedOwnerTest_ = ownerTest;
    }
    const SqlDialect &dialect = common_.Dialect();
    for (int i = 0; i < 4; ++i)
        query_.bindValue(i, dialect.BindValue(number));
    if (ownerTest)
        query_.bindValue(4, dialect.BindValue(common_.CurrentUserId));
    TCommon::ExecPrepared(query_);
    const bool found = query_.next();
    // One record with the row's values: a look-up by name on the query builds its record anew.
    const QSqlRecord row = found ? query_.record() : QSqlRecord();
    query_.finish();
    if (!found)
        return std::nullopt;
    const auto text = [&row](const char *column) { return row.value(QString::fromUtf8(column)).toString(); };
    CallerContact contact;
    contact.id = row.value(QStringLiteral("编号")).toInt();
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

std::optional<CallerContact> LookupCaller(TCommon &common, const QString &number, CallerScope scope)
{
    return CallerLookup(common, scope).Find(number);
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
