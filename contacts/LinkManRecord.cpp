/*
 * Reads one addrbook row into a record, lets it be changed by column name, and writes it back as
 * an insert or an update. Store is the way to both writes: it derives the number class and pinyin
 * columns, then runs the write and the log entry inside one transaction. record_ holds the edited
 * values and loaded_ those last read or stored; where the two differ, Update has something to
 * write.
 */
#include "contacts/LinkManRecord.h"

#include "contacts/ContactColumns.h"

#include "core/Common.h"
#include "core/SqlLiteral.h"
#include "db/PinyinInitials.h"
#include "contacts/LinkManRules.h"

#include <QDateTime>
#include <QHash>
#include <QSqlField>

namespace {

const QString IdColumn = QStringLiteral("编号");

enum ContactOperation { OperationNew = 0, OperationEdit = 1 };

QSqlRecord ReadRow(TCommon &common, int id, bool *found)
{
    QSqlQuery query = common.ExecSql(QStringLiteral("select * from addrbook where 编号=?"), {id});
    *found = query.next();
    // The record carries the table's columns even when no row matched, so a new contact can be
    // built on it; clearValues keeps the fields and only nulls their values.
    QSqlRecord record = query.record();
    if (!*found)
        record.clearValues();
    return record;
}

} // namespace

LinkManRecord LinkManRecord::ForContact(TCommon &common, int id)
{
    bool found = false;
    const QSqlRecord record = ReadRow(common, id, &found);
    return LinkManRecord(record, !found);
}

LinkManRecord LinkManRecord::NewContact(TCommon &common)
{
    // The condition is never true: the query serves only to learn the columns.
    QSqlQuery query = common.ExecSql(QStringLiteral("select * from addrbook where 1=0"));
    QSqlRecord record = query.record();
    record.clearValues();
    return LinkManRecord(record, true);
}

int LinkManRecord::Id() const
{
    return record_.value(IdColumn).toInt();
}

QVariant LinkManRecord::Value(const QString &column) const
{
    return record_.value(column);
}

QString LinkManRecord::Text(const QString &column) const
{
    return record_.value(column).toString();
}

void LinkManRecord::SetValue(const QString &column, const QVariant &value)
{
    record_.setValue(column, value);
}

void LinkManRecord::Store(TCommon &common)
{
    SetValue(QStringLiteral("号码类型编号"), common.NumberTypeOf(Text(QStringLiteral("移动电话1"))));
    if (record_.contains(NamePinyinColumn))
        SetValue(NamePinyinColumn, NamePinyin(Value(QStringLiteral("姓名"))));
    // Taken before the record date and the new id are set, so a failed store puts both back. A
    // retry then inserts again with a fresh date instead of keeping the id of a row that was not
    // stored.
    const QSqlRecord before = record_;
    const bool wasNew = isNew_;
    if (wasNew)
        SetValue(QStringLiteral("客户记录日期"), QDateTime::currentDateTime());
    try {
        SqlTransaction transaction(common);
        if (wasNew)
            Insert(common);
        else
            Update(common);
        // Must follow the write, because Insert is what gives a new record the id logged here.
        common.LogContactOperation(Text(QStringLiteral("姓名")), Id(), wasNew ? OperationNew : OperationEdit);
        transaction.Commit();
        isNew_ = false;
        loaded_ = record_;
    } catch (...) {
        record_ = before;
        isNew_ = wasNew;
        throw;
    }
}

void LinkManRecord::Insert(TCommon &common)
{
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (int i = 0; i < record_.count(); ++i) {
        // Null columns are left out so that the table's own defaults apply to them, and the key is
        // left for the database to assign.
        if (record_.fieldName(i) == IdColumn || record_.isNull(i))
            continue;
        columns.append(common.Dialect().Identifier(record_.fieldName(i)));
        marks.append(QStringLiteral("?"));
        values.append(record_.value(i));
    }
    const QString sql = columns.isEmpty()
        ? QStringLiteral("insert into addrbook default values")
        : QStringLiteral("insert into addrbook (") + columns.join(QLatin1Char(',')) + QStringLiteral(") values (")
            + marks.join(QLatin1Char(',')) + QStringLiteral(")");
    QSqlQuery query = common.ExecSql(sql, values);
    QVariant id = query.lastInsertId();
    if (!id.isValid()) {
        // Drivers without the inserted key: the newest row, read inside the same transaction.
        QSqlQuery newest = common.ExecSql(QStringLiteral("select max(编号) from addrbook"));
        newest.next();
        id = newest.value(0);
    }
    SetValue(IdColumn, id.toInt());
}

void LinkManRecord::Update(TCommon &common)
{
    QStringList assignments;
    QVariantList values;
    // Only what the editor changed or derived: columns such as 选择 change under other windows.
    for (int i = 0; i < record_.count(); ++i) {
        // Comparing by position works because loaded_ starts as a copy of record_ and SetValue
        // changes values, not the order of the fields.
        if (record_.fieldName(i) == IdColumn || record_.value(i) == loaded_.value(i))
            continue;
        assignments.append(common.Dialect().Identifier(record_.fieldName(i)) + QStringLiteral("=?"));
        values.append(record_.value(i));
    }
    // Without changes no statement runs, yet Store still logs the edit.
    if (assignments.isEmpty())
        return;
    // The key's mark comes last in the statement, so its value goes in after those of the
    // assignments.
    values.append(Id());
    common.ExecSql(QStringLiteral("update addrbook set ") + assignments.join(QLatin1Char(','))
                       + QStringLiteral(" where 编号=?"),
                   values);
}

QList<CustomColumn> ReadCustomColumns(TCommon &common, const QSqlRecord &carrier)
{
    const QHash<QString, QString> declared = DeclaredColumnTypes(common, QStringLiteral("AddField"));
    QList<CustomColumn> columns;
    for (int i = 2; i < carrier.count(); ++i) {
        const QSqlField field = carrier.field(i);
        // A column without a declared type yields an empty string here, which CustomFieldKindOf
        // accepts.
        columns.append({field.name(), CustomFieldKindOf(field.metaType(), declared.value(field.name()))});
    }
    return columns;
}
