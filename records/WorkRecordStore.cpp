#include "records/WorkRecordStore.h"

#include "core/Common.h"

#include <QMultiHash>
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
    QMultiHash<int, int> children;
    bool known = false;
    QSqlQuery query = common.ExecSql(QStringLiteral("select ID, ParentId from knowledgegroup"));
    while (query.next()) {
        const int id = query.value(0).toInt();
        children.insert(query.value(1).toInt(), id);
        known = known || id == groupId;
    }
    QList<int> ids;
    if (!known)
        return ids;
    ids << groupId;
    // A parent loop in the stored tree must not make the walk endless.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        for (int child : children.values(ids.at(i))) {
            if (!ids.contains(child))
                ids << child;
        }
    }
    return ids;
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
