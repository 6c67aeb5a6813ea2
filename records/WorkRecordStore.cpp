/*
 * Runs the SQL for work records, their attached files and their groups, keeping nothing between
 * calls but the constant column list. Reads and single writes are one ExecSql each. The deletes
 * put several statements in one SqlTransaction and take the dependent rows first, because files
 * are found through their record and records through their group.
 */
#include "records/WorkRecordStore.h"

#include "core/Common.h"
#include "core/SqlDialect.h"
#include "records/TreeIds.h"

#include <QSqlQuery>

AttachedFileTable WorkRecordFileTable()
{
    return {QStringLiteral("KnowLedgeFile"), QStringLiteral("KlId")};
}

namespace WorkRecordStore {

// Save puts these names straight into its SQL text, so a record's other keys do not reach a
// statement. Keys are matched by exact case: a value under "Link" is not stored, one under "link"
// is. The order here is also the order of Save's columns and bound values.
const QStringList &Columns()
{
    static const QStringList columns{QStringLiteral("ID"),         QStringLiteral("Question"),
                                     QStringLiteral("Keyword"),    QStringLiteral("Answer"),
                                     QStringLiteral("workDate"),   QStringLiteral("link"),
                                     QStringLiteral("CreateTime"), QStringLiteral("UpdateTime"),
                                     QStringLiteral("UpdateUser"), QStringLiteral("GroupId"),
                                     QStringLiteral("UserId")};
    return columns;
}

// Writes just the columns the record carries. An absent key leaves its column alone in an update,
// while a key present with a null value is still written. Updating a record with ID 7 and Question
// "a" runs "update KnowLedge set Question=? where [ID]=?" with "a" and 7 bound.
void Save(TCommon &common, const QVariantMap &record, bool isNew)
{
    QStringList columns;
    QVariantList bound;
    for (const QString &column : Columns()) {
        const auto found = record.constFind(column);
        if (found == record.constEnd() || (!isNew && column == QLatin1String("ID")))
            continue;
        columns << column;
        bound << common.Dialect().BindValue(*found);
    }
    if (isNew) {
        const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(u',');
        common.ExecSql(QStringLiteral("insert into KnowLedge (%1) values (%2)").arg(columns.join(u','), marks), bound);
        return;
    }
    // With no column besides the ID the set list would be empty, which is not valid SQL.
    if (columns.isEmpty())
        return;
    QStringList assignments;
    for (const QString &column : columns)
        assignments << column + QStringLiteral("=?");
    // Must be appended last, as the mark in the where clause follows those of the set list.
    bound << record.value(QStringLiteral("ID"));
    common.ExecSql(QStringLiteral("update KnowLedge set %1 where [ID]=?").arg(assignments.join(u',')), bound);
}

QList<WorkRecordGroup> Groups(TCommon &common)
{
    QList<WorkRecordGroup> groups;
    QSqlQuery query =
        common.ExecSql(QStringLiteral("select ID, ParentId, Title from knowledgegroup order by [ParentId],[ID]"));
    // A null ParentId is read as 0, the same as a stored 0.
    while (query.next())
        groups << WorkRecordGroup{query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString()};
    return groups;
}

int InsertGroup(TCommon &common, const WorkRecordGroup &group)
{
    QSqlQuery query = common.ExecSql(QStringLiteral("insert into knowledgegroup (ParentId, Title) values (?, ?)"),
                                     {group.parentId, group.title});
    // Has to be asked of the very query that ran the insert; it gives 0 if the driver reports no
    // id.
    return query.lastInsertId().toInt();
}

void UpdateGroup(TCommon &common, const WorkRecordGroup &group)
{
    common.ExecSql(QStringLiteral("update knowledgegroup set Title=?, ParentId=? where ID=?"),
                   {group.title, group.parentId, group.id});
}

void DeleteRecords(TCommon &common, const QStringList &ids)
{
    // An empty list would produce "in()", which is not valid on every backend.
    if (ids.isEmpty())
        return;
    QVariantList values;
    for (const QString &id : ids)
        values << id;
    // One mark per id, so three ids give "?,?,?". Both statements use the same marks and can
    // therefore share the bound values.
    const QString placeholders = QStringList(ids.size(), QStringLiteral("?")).join(u',');
    SqlTransaction transaction(common);
    common.ExecSql(QStringLiteral("delete from KnowLedgeFile where [KlId] in(%1)").arg(placeholders), values);
    common.ExecSql(QStringLiteral("delete from KnowLedge where [ID] in(%1)").arg(placeholders), values);
    transaction.Commit();
}

QList<int> GroupSubtreeIds(TCommon &common, int groupId)
{
    QList<QPair<int, int>> rows;
    QSqlQuery query = common.ExecSql(QStringLiteral("select ID, ParentId from knowledgegroup"));
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toInt()});
    return SubtreeIds(rows, groupId);
}

QStringList DeleteGroupsSql(const QList<int> &groupIds)
{
    // The ids are integers and are written into the text as digits: 2 and 3 give "in(2,3)" in all
    // three statements. An empty list would leave the brackets empty, so DeleteGroups returns
    // before asking for the statements.
    QStringList texts;
    for (int id : groupIds)
        texts << QString::number(id);
    const QString ids = texts.join(u',');
    // A subselect in place of a joined delete: both backends run it as written.
    return {AttachedFiles::DeleteOfOwnersSql(WorkRecordFileTable(),
                                             QStringLiteral("select [ID] from KnowLedge where [GroupId] in(%1)").arg(ids)),
            QStringLiteral("delete from KnowLedge where [GroupId] in(%1) ").arg(ids),
            QStringLiteral("delete from knowledgegroup where [ID] in(%1) ").arg(ids)};
}

void DeleteGroups(TCommon &common, const QList<int> &groupIds)
{
    if (groupIds.isEmpty())
        return;
    // The list must run in its order: the first statement finds the files by a subselect on
    // KnowLedge, which would match nothing once the records were deleted.
    SqlTransaction transaction(common);
    for (const QString &sql : DeleteGroupsSql(groupIds))
        common.ExecSql(sql);
    transaction.Commit();
}

} // namespace WorkRecordStore
