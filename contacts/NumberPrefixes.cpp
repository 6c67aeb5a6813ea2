/*
 * Reads the prefix and class tables and writes single prefix rows, all through the TCommon it was
 * given. An id of 0 marks a row not stored yet, and Save returns the key the caller must keep for
 * later updates and deletes.
 */
#include "contacts/NumberPrefixes.h"

#include "core/Common.h"

#include <QRegularExpression>

bool IsNumberPrefix(const QString &text)
{
    // Static, so the pattern is built once. "138" passes; "13" and "1380" do not.
    static const QRegularExpression threeDigits(QStringLiteral("^[0-9]{3}$"));
    return threeDigits.match(text).hasMatch();
}

// Only a reference is kept, so the TCommon must outlive this object.
NumberPrefixTable::NumberPrefixTable(TCommon &common) : common_(common) {}

QList<NumberPrefixRow> NumberPrefixTable::Rows()
{
    QList<NumberPrefixRow> rows;
    QSqlQuery query = common_.ExecSql(QStringLiteral("select 编号, 号码前缀, 分类编号 from numtypedef order by 编号"));
    while (query.next())
        rows << NumberPrefixRow{query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt()};
    return rows;
}

QList<NumberClassRow> NumberPrefixTable::Classes()
{
    QList<NumberClassRow> classes;
    QSqlQuery query = common_.ExecSql(QStringLiteral("select 编号, 号码类型 from NumType order by 编号"));
    while (query.next())
        classes << NumberClassRow{query.value(0).toInt(), query.value(1).toString()};
    return classes;
}

int NumberPrefixTable::Save(const NumberPrefixRow &row)
{
    if (row.id != 0) {
        common_.ExecSql(QStringLiteral("update NumTypeDef set 号码前缀=?, 分类编号=? where 编号=?"),
                        {row.prefix, row.classId, row.id});
        return row.id;
    }
    const QSqlQuery inserted = common_.ExecSql(QStringLiteral("insert into NumTypeDef (号码前缀, 分类编号) values (?, ?)"),
                                               {row.prefix, row.classId});
    const QVariant id = inserted.lastInsertId();
    // Drivers that report no inserted key fall through to the highest 编号, taken as that of the row
    // just added.
    if (id.isValid())
        return id.toInt();
    QSqlQuery newest = common_.ExecSql(QStringLiteral("select max(编号) from NumTypeDef"));
    return newest.next() ? newest.value(0).toInt() : 0;
}

void NumberPrefixTable::Delete(int id)
{
    common_.ExecSql(QStringLiteral("delete from NumTypeDef where 编号=?"), {id});
}
