#include "calendar/RemindContacts.h"

#include "core/Common.h"
#include "core/CommonFormats.h"

#include <algorithm>

namespace {

QDate AnniversaryIn(const QDate &date, int year)
{
    if (date.month() == 2 && date.day() == 29 && !QDate::isLeapYear(year))
        return QDate(year, 2, 28);
    return QDate(year, date.month(), date.day());
}

QDate StoredDate(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime ? value.toDate() : CommonFormats::ParseDateTime(value.toString()).date();
}

void TakeDue(QSqlQuery &&query, const QDate &day, int advanceDays, QList<qint64> &ids)
{
    while (query.next()) {
        const int days = RemindContacts::DaysToAnniversary(StoredDate(query.value(1)), day);
        const qint64 id = query.value(0).toLongLong();
        if (days >= 0 && days <= advanceDays && !ids.contains(id))
            ids << id;
    }
}

} // namespace

namespace RemindContacts {

const QStringList &TabCaptions()
{
    static const QStringList captions{QStringLiteral("所有提醒"),         QStringLiteral("生日提醒"),
                                      QStringLiteral("回访时间提醒"),     QStringLiteral("签单时间提醒"),
                                      QStringLiteral("服务开始日期提醒"), QStringLiteral("客户约定日期提醒"),
                                      QStringLiteral("计划完成日期提醒"), QStringLiteral("实际完成日期提醒")};
    return captions;
}

const QStringList &WorkOrderDateColumns()
{
    static const QStringList columns{QStringLiteral("回访时间"),     QStringLiteral("签单时间"),
                                     QStringLiteral("服务开始日期"), QStringLiteral("客户约定日期"),
                                     QStringLiteral("计划完成日期"), QStringLiteral("实际完成日期")};
    return columns;
}

int DaysToAnniversary(const QDate &date, const QDate &day)
{
    if (!date.isValid() || !day.isValid())
        return -1;
    QDate next = AnniversaryIn(date, day.year());
    if (next < day)
        next = AnniversaryIn(date, day.year() + 1);
    return int(day.daysTo(next));
}

QList<qint64> ContactIds(TCommon &common, const QDate &day, int advanceDays, int tab)
{
    QList<qint64> candidates;
    const QString owner = QStringLiteral(" and (UserId=? or UserId='' or UserId is null)");
    if (tab == 0 || tab == 1)
        TakeDue(common.ExecSql(QStringLiteral("select 编号, 生日 from addrbook where 生日提醒=1 and 生日 is not null")
                                   + owner,
                               {common.CurrentUserId}),
                day, advanceDays, candidates);
    const QStringList &columns = WorkOrderDateColumns();
    for (int i = 0; i < columns.size(); ++i) {
        if (tab != 0 && tab != i + 2)
            continue;
        // The column names come from the fixed list above.
        const QString column = columns.at(i);
        TakeDue(common.ExecSql(QStringLiteral("select w.LinkManId, w.") + column
                                   + QStringLiteral(" from workList w join addrbook a on a.编号=w.LinkManId where w.")
                                   + column + QStringLiteral("_提醒=1 and w.") + column
                                   + QStringLiteral(" is not null and (a.UserId=? or a.UserId='' or a.UserId is null)"),
                               {common.CurrentUserId}),
                day, advanceDays, candidates);
    }
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

} // namespace RemindContacts
