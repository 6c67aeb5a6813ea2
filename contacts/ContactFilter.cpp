/*
 * Composes SQL text for the contact list and runs none of it. Group and search conditions go into
 * BuildContactFilter, whose where clause is then handed to the mark and count statements as their
 * filter. Those append to it with " and ", so a filter given to them must already contain a where.
 */
#include "contacts/ContactFilter.h"

#include "core/ListQuery.h"
#include "core/SqlDialect.h"
#include "core/SqlLiteral.h"
#include "db/PinyinInitials.h"

#include <QRegularExpression>

namespace {
const QString RecordedColumn = QStringLiteral("客户记录日期");
}

// The entries of addrBookUsers are joined as they stand, so each must already be an SQL literal.
// With 'u1','u2' and the group condition "[分组编号] in(3,4)" the result limits rows to those owners
// or an empty userid, and then to the two groups.
QString BuildContactFilter(bool isAdmin, const QStringList &addrBookUsers, const QString &groupCondition,
                           const QString &extraCondition)
{
    QString filter = QStringLiteral(" where 1=1 ");
    if (!isAdmin) {
        filter += QStringLiteral(" and (addrbook.userid in (") + addrBookUsers.join(QLatin1Char(','))
            + QStringLiteral(") or addrbook.userid='')");
    }
    if (!groupCondition.isEmpty() || !extraCondition.isEmpty())
        filter += QStringLiteral(" and ");
    if (!groupCondition.isEmpty()) {
        filter += QStringLiteral(" ( ") + groupCondition + QStringLiteral(" ) ");
        if (!extraCondition.isEmpty())
            filter += QStringLiteral(" And ");
    }
    // The parentheses matter: ContactNameCondition has "or" at its top level, which would
    // otherwise escape the owner and group parts.
    if (!extraCondition.isEmpty())
        filter += QStringLiteral(" ( ") + extraCondition + QStringLiteral(" ) ");
    return filter;
}

QString ContactGroupCondition(const QString &groupIds)
{
    return groupIds.isEmpty() ? QString() : QStringLiteral("[分组编号] in(") + groupIds + QLatin1Char(')');
}

QString ContactCountFilter(const QString &filter)
{
    // Anchored at both ends, so " where 1=1 " becomes empty while a clause with anything after it
    // is returned whole.
    static const QRegularExpression noCondition(QStringLiteral("^\\s*where\\s+1\\s*=\\s*1\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
    return noCondition.match(filter).hasMatch() ? QString() : filter;
}

QString ContactPeriodCondition(const SqlDialect &dialect, ContactPeriod period)
{
    const DateUnit unit = period == ContactPeriod::Today      ? DateUnit::Day
        : period == ContactPeriod::ThisWeek ? DateUnit::Week
                                            : DateUnit::Month;
    // A difference of 0 means the same calendar unit, not a span of days: on the 1st, a contact
    // recorded the day before is outside ThisMonth.
    return QLatin1Char(' ') + dialect.DateDiff(unit, RecordedColumn, dialect.Now()) + QStringLiteral("=0 ");
}

QString ContactRangeCondition(QDate from, QDate to)
{
    return DateRangeCondition(RecordedColumn, from, to);
}

QString ContactNameCondition(const SqlDialect &dialect, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const QString pattern = SqlLiteral::LikeContains(trimmed);
    // A row written without the stored initials (a copy from a log) has them computed.
    return NamePinyinColumn + QStringLiteral(" like ") + pattern + QStringLiteral(" or 姓名 like ") + pattern
        + QStringLiteral(" or (") + NamePinyinColumn + QStringLiteral(" is null and ")
        + dialect.PinyinInitials(QStringLiteral("姓名")) + QStringLiteral(" like ") + pattern + QLatin1Char(')');
}

// For All and None the filter directly follows the digit, so it must bring its own leading blank,
// as BuildContactFilter's does.
QString MarkContactsSql(const SqlDialect &dialect, MarkChange change, const QString &filter)
{
    switch (change) {
    case MarkChange::All: return QStringLiteral("Update addrbook Set 选择 = 1") + filter;
    case MarkChange::None: return QStringLiteral("Update addrbook Set 选择 = 0") + filter;
    case MarkChange::Invert:
        return QStringLiteral("Update addrbook Set 选择 = ") + dialect.ToggleBit(QStringLiteral("选择"))
            + QLatin1Char(' ') + filter;
    }
    return QString();
}

namespace {

// The marked rows are read from the index of marked rows, whichever index the filter offers.
QString MarkedRowsOf(const QString &filter)
{
    return filter + QStringLiteral(" and 编号 in (select 编号 from addrbook where 选择<>0)");
}

} // namespace

QString ClearSelectionSql(const QString &filter)
{
    return QStringLiteral("Update addrbook Set 选择 = 0") + MarkedRowsOf(filter);
}

QString MarkedCountSql(const QString &filter)
{
    return QStringLiteral("select count(*) from addrbook") + MarkedRowsOf(filter);
}

QString AnyContactMarkedSql()
{
    // The case yields one row in either state, so the caller reads a value and need not treat an
    // empty result as "none".
    return QStringLiteral("select case when exists (select 1 from addrbook where 选择<>0) then 1 else 0 end");
}

// Inverting 10 rows of which 3 were marked leaves 7; this counts on before belonging to the same
// view as rows.
int MarkedCountAfter(MarkChange change, int rows, int before)
{
    switch (change) {
    case MarkChange::All: return rows;
    case MarkChange::None: return 0;
    case MarkChange::Invert: return rows - before;
    }
    return before;
}

QString MarkedContactsCondition(const QString &filter)
{
    return filter.isEmpty() ? QStringLiteral(" where 选择=1") : filter + QStringLiteral(" and 选择=1");
}
