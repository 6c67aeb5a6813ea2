#include "records/WorkRecordStore.h"

#include "core/Common.h"
#include "records/TreeIds.h"

#include <QSqlQuery>

AttachedFileTable WorkRecordFileTable()
{
    return {QStringLiteral("KnowLedgeFile"), QStringLiteral("KlId")};
}

namespace WorkRecordStore {

void DeleteRecords(TCommon &common, const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    QVariantList values;
    for (const QString &id : ids)
        values << id;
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
    SqlTransaction transaction(common);
    for (const QString &sql : DeleteGroupsSql(groupIds))
        common.ExecSql(sql);
    transaction.Commit();
}

} // namespace WorkRecordStore
