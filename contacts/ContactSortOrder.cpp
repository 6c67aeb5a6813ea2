/*
 * Keeps the clicked columns as an ordered key list, changed by Click and KeepColumns, and renders
 * it as an SQL order clause.
 */
#include "contacts/ContactSortOrder.h"

#include "core/SqlDialect.h"

void ContactSortOrder::Click(const QString &column, bool addToSort)
{
    const int place = PlaceOf(column);
    if (addToSort) {
        if (place > 0)
            keys_[place - 1].ascending = !keys_[place - 1].ascending;
        else
            keys_.append({column, true});
        return;
    }
    // Only a column sorting alone turns: A ascending clicked again gives A descending, while A
    // clicked in a sort by A, B gives A ascending alone.
    const bool turn = keys_.size() == 1 && place == 1;
    const bool ascending = turn ? !keys_.first().ascending : true;
    keys_ = {{column, ascending}};
}

void ContactSortOrder::KeepColumns(const QStringList &columns)
{
    keys_.removeIf([&columns](const Key &key) { return !columns.contains(key.column, Qt::CaseInsensitive); });
}

int ContactSortOrder::PlaceOf(const QString &column) const
{
    for (qsizetype i = 0; i < keys_.size(); ++i) {
        if (keys_[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    return 0;
}

QString ContactSortOrder::OrderBy(const SqlDialect &dialect, const QString &keyColumn) const
{
    if (keys_.isEmpty())
        return QString();
    QStringList terms;
    for (const Key &key : keys_)
        terms << dialect.Identifier(key.column) + (key.ascending ? QStringLiteral(" asc") : QStringLiteral(" desc"));
    // The leading newline parts the clause from the text it is appended to; keyColumn goes in
    // unquoted, as given.
    return QStringLiteral("\norder by ") + terms.join(QStringLiteral(", ")) + QStringLiteral(", ") + keyColumn;
}
