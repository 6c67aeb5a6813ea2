/*
 * Reads and writes single rows of the orders table as maps from column name to value. Columns() is
 * the shared list from which the select, the insert, the update and the comparison are built, so
 * they cover the same fields. An edit starts from NewLine or Load, and Save then inserts the line
 * or updates what ChangedColumns finds different from the stored values. Values are bound; only
 * the fixed column names are joined into the SQL text.
 */
#include "records/OrderStore.h"

#include "core/Common.h"
#include "records/RecordEditors.h"
#include "core/CommonFormats.h"
#include "core/Utils.h"

#include <QSqlRecord>

namespace OrderStore {

// ID must stay first, because Save skips the first entry when it looks for changed columns.
const QStringList &Columns()
{
    static const QStringList columns = {
        QStringLiteral("ID"),           QStringLiteral("OrderId"),         QStringLiteral("LinkManId"),
        QStringLiteral("ProduceId"),    QStringLiteral("rDate"),           QStringLiteral("SendDate"),
        QStringLiteral("Nums"),         QStringLiteral("SalePrice"),       QStringLiteral("discount"),
        QStringLiteral("SettlementPrice"), QStringLiteral("OtherFee"),     QStringLiteral("Amount"),
        QStringLiteral("payType"),      QStringLiteral("payMode"),         QStringLiteral("InvoiceTitle"),
        QStringLiteral("InvoiceState"), QStringLiteral("RecordMan"),       QStringLiteral("Receiver"),
        QStringLiteral("Phone"),        QStringLiteral("MobileNums"),      QStringLiteral("Address"),
        QStringLiteral("PostCode"),     QStringLiteral("OrderState"),      QStringLiteral("InteScm"),
        QStringLiteral("IntePol"),      QStringLiteral("InteTranPol"),     QStringLiteral("Inte"),
        QStringLiteral("TranInte"),     QStringLiteral("BalInte"),         QStringLiteral("Nt"),
        QStringLiteral("UserId")};
    return columns;
}

QVariantMap NewLine(const QString &userId, const QDateTime &now)
{
    // The row's identity is this GUID, while OrderId is just the time to the second: 14:07:09 on 5
    // March 2024 gives 240305140709.
    return {{QStringLiteral("ID"), NewGuidText()},
            {QStringLiteral("UserId"), userId},
            {QStringLiteral("rDate"), now},
            {QStringLiteral("SendDate"), QDateTime(now.date(), QTime(0, 0))},
            {QStringLiteral("OrderId"), now.toString(QStringLiteral("yyMMddHHmmss"))}};
}

QVariantMap Load(TCommon &common, const QString &id)
{
    QSqlQuery query = common.ExecSql(
        QStringLiteral("select %1 from orders where [ID]=?").arg(Columns().join(u',')), {id});
    // A missing row and a found one differ only in whether the map is empty, so callers must test
    // for that.
    return query.next() ? RecordValues(query.record()) : QVariantMap();
}

void Save(TCommon &common, const QVariantMap &line, bool isNew, const QVariantMap &stored)
{
    // Follows the order of Columns(), as the insert's column list does, so each mark gets its own
    // value. A column absent from the line is bound as a null.
    QVariantList values;
    for (const QString &column : Columns())
        values << line.value(column);
    if (isNew) {
        QStringList marks;
        for (qsizetype i = 0; i < Columns().size(); ++i)
            marks << QStringLiteral("?");
        common.ExecSql(QStringLiteral("insert into orders (%1) values (%2)").arg(Columns().join(u','), marks.join(u',')),
                       values);
        return;
    }
    // With the default empty stored map each column that has a value counts as changed, so pass
    // what Load returned to keep the update narrow.
    const QStringList changed = ChangedColumns(Columns().mid(1), stored, line);
    // Without this return the update would have an empty set list, which is not valid SQL.
    if (changed.isEmpty())
        return;
    QStringList assignments;
    QVariantList changedValues;
    for (const QString &column : changed) {
        assignments << column + QStringLiteral("=?");
        changedValues << line.value(column);
    }
    // Bound last, to match the mark in the where clause after those of the assignments.
    changedValues << line.value(QStringLiteral("ID"));
    common.ExecSql(QStringLiteral("update orders set %1 where [ID]=?").arg(assignments.join(u',')), changedValues);
}

bool Differs(const QVariantMap &stored, const QVariantMap &edited)
{
    return ValuesDiffer(Columns(), stored, edited);
}

} // namespace OrderStore

bool ValuesDiffer(const QStringList &columns, const QVariantMap &stored, const QVariantMap &edited)
{
    return !ChangedColumns(columns, stored, edited).isEmpty();
}

// Compares by text first, then by number when both texts parse as one: "10.00" and "10" are equal,
// null and "" are equal, but "" and "0" differ because an empty text is no number. The result
// keeps the order of the columns passed in.
QStringList ChangedColumns(const QStringList &columns, const QVariantMap &stored, const QVariantMap &edited)
{
    QStringList changed;
    auto text = [](const QVariant &value) {
        return value.typeId() == QMetaType::QDateTime ? CommonFormats::DateTimeText(value.toDateTime()) : value.toString();
    };
    for (const QString &column : columns) {
        const QString a = text(stored.value(column));
        const QString b = text(edited.value(column));
        if (a.isEmpty() && b.isEmpty())
            continue;
        bool numberA = false, numberB = false;
        const double x = a.toDouble(&numberA), y = b.toDouble(&numberB);
        if (numberA && numberB ? x != y : a != b)
            changed << column;
    }
    return changed;
}
