/*
 * Builds the SQL texts of a list and runs its loading with at most one retry. Filter texts are
 * plain conditions without "where": the condition functions write them, BuildWhereClause puts them
 * together and ListSelectText sets the result behind the base select. Values are quoted through
 * SqlLiteral while a condition is written, so the joining functions take each text as it comes.
 * LoadList is the one function here that changes its caller's state, the search filter.
 */
#include "core/ListQuery.h"

#include "core/SqlLiteral.h"

namespace {

QString DateText(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString BuildWhereClause(const QStringList &conditions)
{
    QStringList parts;
    for (const QString &condition : conditions) {
        // The brackets keep an "or" inside one condition from reaching over the "and" that joins
        // it to the next.
        if (!condition.isEmpty())
            parts << QStringLiteral(" (") + condition + QStringLiteral(") ");
    }
    if (parts.isEmpty())
        return QString();
    return QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
}

QString ListSelectText(const QString &baseSelect, const QStringList &conditions, const QString &defaultOrder)
{
    QString text = baseSelect;
    const QString where = BuildWhereClause(conditions);
    if (!where.isEmpty())
        text += QLatin1Char('\n') + where;
    // The whole text is looked through, conditions included, so an "order by" anywhere in it keeps
    // the default ordering out.
    if (!defaultOrder.isEmpty() && !text.contains(QStringLiteral("order by"), Qt::CaseInsensitive))
        text += QLatin1Char('\n') + defaultOrder;
    return text;
}

QString UserEqualsCondition(const QString &userId)
{
    return QStringLiteral(" userId=") + SqlLiteral::Text(userId);
}

QString VisibleUsersCondition(const QStringList &quotedUserIds)
{
    return QStringLiteral(" userId in(") + quotedUserIds.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString QuickFilterCondition(QuickPeriod period, const QString &column, QDate today)
{
    // The range is half open, from first up to but without next, so times late on the last day
    // still count.
    QDate first = today;
    QDate next = today.addDays(1);
    if (period == QuickPeriod::ThisWeek) {
        // Goes back to Sunday: on Wednesday the 15th it takes 3 days off and gives the 12th, with
        // next the 19th; on a Sunday 7 % 7 is 0 and the day itself stays.
        first = today.addDays(-(today.dayOfWeek() % 7)); // dayOfWeek: Monday 1 .. Sunday 7
        next = first.addDays(7);
    } else if (period == QuickPeriod::ThisMonth) {
        first = QDate(today.year(), today.month(), 1);
        // addMonths carries December over into January of the next year.
        next = first.addMonths(1);
    }
    const QString name = SqlLiteral::Identifier(column);
    return QLatin1Char(' ') + name + QStringLiteral(">=") + SqlLiteral::Text(DateText(first)) + QStringLiteral(" and ") + name
        + QStringLiteral("<") + SqlLiteral::Text(DateText(next)) + QLatin1Char(' ');
}

QString DateRangeCondition(const QString &column, QDate from, QDate to)
{
    const QString name = SqlLiteral::Identifier(column);
    // A from later than to gives a condition that no row meets.
    return QLatin1Char(' ') + name + QStringLiteral(">= ") + SqlLiteral::Text(DateText(from)) + QStringLiteral(" and  ") + name
        + QStringLiteral("<= ") + SqlLiteral::Text(DateText(to) + QStringLiteral(" 23:59:59"));
}

QString DeleteByKeysSql(const QString &table, const QString &keyColumn, const QStringList &keys)
{
    // The table name goes in as given, while the key column and the keys are quoted.
    return QStringLiteral("delete from ") + table + QStringLiteral(" where ") + SqlLiteral::Identifier(keyColumn)
        + QStringLiteral(" in(") + SqlLiteral::TextList(keys) + QLatin1Char(')');
}

QString HandOverSql(const QString &table, const QString &userId, const QString &previousUserId,
                    const QString &keyColumn, const QStringList &keys)
{
    QString sql = QStringLiteral("update ") + table + QStringLiteral(" set userId=") + SqlLiteral::Text(userId);
    if (!previousUserId.isEmpty())
        sql += QStringLiteral(",fromUserId=") + SqlLiteral::Text(previousUserId);
    return sql + QStringLiteral(" where ") + SqlLiteral::Identifier(keyColumn) + QStringLiteral(" in (") + SqlLiteral::TextList(keys)
        + QLatin1Char(')');
}

QString CountLabelText(int rows)
{
    return QStringLiteral("（共") + QString::number(rows) + QStringLiteral("条）");
}

QString DeleteQuestionText(int rows)
{
    return QStringLiteral("是否确定要删除已经选中的") + QString::number(rows) + QStringLiteral("条记录？");
}

QStringList LoadList(ListFilters &filters, bool reloadWithoutSearch,
                     const std::function<QString(const QStringList &conditions)> &open)
{
    QStringList errors;
    const QString error = open(filters.Conditions());
    if (error.isEmpty())
        return errors;
    errors << error;
    // Noted before the search is cleared. Without a search the second open would repeat the very
    // conditions that just failed.
    const bool hadSearch = !filters.search.isEmpty();
    filters.search.clear();
    if (reloadWithoutSearch && hadSearch) {
        const QString second = open(filters.Conditions());
        if (!second.isEmpty())
            errors << second;
    }
    return errors;
}
