/*
 * Keeps files as rows of a table whose name and owner column come from table_, so the same
 * statements serve different tables. List gives IDs and names without the contents, and those IDs
 * are what Data and Remove take.
 */
#include "core/AttachedFiles.h"

#include "core/Common.h"
#include "core/SqlLiteral.h"

#include <QFileInfo>

QList<AttachedFile> AttachedFiles::List(const QString &ownerKey) const
{
    // Table and column names cannot be bound as parameters, so they are put into the text, while
    // the owner key is bound.
    QSqlQuery query = common_.ExecSql(QStringLiteral("select ID, FileName from %1 where %2=? order by ID")
                                          .arg(table_.table, table_.ownerColumn),
                                      {ownerKey});
    QList<AttachedFile> files;
    while (query.next())
        files << AttachedFile{query.value(0).toLongLong(), QFileInfo(query.value(1).toString()).fileName()};
    return files;
}

qint64 AttachedFiles::Add(const QString &ownerKey, const QString &fileName, const QByteArray &data)
{
    QSqlQuery query =
        common_.ExecSql(QStringLiteral("insert into %1 (%2, FileName, FileData) values (?, ?, ?)")
                            .arg(table_.table, table_.ownerColumn),
                        {ownerKey, QFileInfo(fileName).fileName(), data});
    return query.lastInsertId().toLongLong();
}

QByteArray AttachedFiles::Data(qint64 id) const
{
    QSqlQuery query =
        common_.ExecSql(QStringLiteral("select FileData from %1 where ID=?").arg(table_.table), {id});
    // An ID without a row gives the same empty array as an empty file.
    return query.next() ? query.value(0).toByteArray() : QByteArray();
}

void AttachedFiles::Remove(const QList<qint64> &ids)
{
    // An empty list would produce "in ()", which standard SQL does not accept.
    if (ids.isEmpty())
        return;
    // One statement: all of them or none, also inside the caller's transaction.
    QStringList numbers;
    for (qint64 id : ids)
        numbers << SqlLiteral::Number(id);
    common_.ExecSql(QStringLiteral("delete from %1 where ID in (%2)").arg(table_.table, numbers.join(u',')));
}

void AttachedFiles::RemoveAll(const QString &ownerKey)
{
    common_.ExecSql(QStringLiteral("delete from %1 where %2=?").arg(table_.table, table_.ownerColumn), {ownerKey});
}

// Only builds the statement; the caller runs it. ownerKeySelect goes in unchanged and must select
// a single column.
QString AttachedFiles::DeleteOfOwnersSql(const AttachedFileTable &table, const QString &ownerKeySelect)
{
    return QStringLiteral("delete from %1 where %2 in (%3)").arg(table.table, table.ownerColumn, ownerKeySelect);
}
