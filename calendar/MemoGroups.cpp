#include "calendar/MemoGroups.h"

#include "core/Common.h"

#include <QStringList>

namespace {

QString JoinedIds(const QList<int> &ids)
{
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

} // namespace

namespace MemoGroups {

QList<GroupTreeNode> Load(TCommon &common)
{
    QList<GroupTreeNode> rows;
    QSqlQuery query = common.ExecSql(QStringLiteral("select ID, ParentId, Title from remindGroup where userId=? or "
                                                    "userId='' or userId is null order by [parentId],[ID]"),
                                     {common.CurrentUserId});
    while (query.next())
        rows << GroupTreeNode{query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString()};
    return rows;
}

int Add(TCommon &common, int parentId, const QString &title)
{
    SqlTransaction transaction(common);
    common.ExecSql(QStringLiteral("insert into remindGroup (ParentId, Title) values (?, ?)"), {parentId, title});
    QSqlQuery id = common.ExecSql(QStringLiteral("select max(ID) from remindGroup"));
    transaction.Commit();
    return id.next() ? id.value(0).toInt() : 0;
}

void Update(TCommon &common, int id, const QString &title, int parentId)
{
    common.ExecSql(QStringLiteral("update remindGroup set Title=?, ParentId=? where ID=?"), {title, parentId, id});
}

void Remove(TCommon &common, const QList<int> &ids)
{
    if (ids.isEmpty())
        return;
    SqlTransaction transaction(common);
    common.ExecSql(QStringLiteral("delete from Remind where [GroupId] in(") + JoinedIds(ids) + QLatin1Char(')'));
    common.ExecSql(QStringLiteral("delete from remindGroup where [ID] in(") + JoinedIds(ids) + QLatin1Char(')'));
    transaction.Commit();
}

int RootId(const QList<GroupTreeNode> &rows)
{
    for (const GroupTreeNode &row : rows) {
        if (row.parentId == 0)
            return row.id;
    }
    return 0;
}

QList<int> SubtreeIds(const QList<GroupTreeNode> &rows, int id)
{
    if (id == 0 || id == RootId(rows))
        return {};
    QList<int> ids{id};
    for (qsizetype i = 0; i < ids.size(); ++i) {
        for (const GroupTreeNode &row : rows) {
            if (row.parentId == ids.at(i) && !ids.contains(row.id))
                ids << row.id;
        }
    }
    return ids;
}

QString Condition(const QList<int> &ids)
{
    return ids.isEmpty() ? QString() : QStringLiteral("[GroupId] in(") + JoinedIds(ids) + QLatin1Char(')');
}

} // namespace MemoGroups
