/*
 * Reads and changes the channel tree in CorpWeb and decides who may change which channel. The list
 * queries share one select text and one row reader, whose column orders must agree. Update and
 * DeleteOne look up the stored owner before they write, while Delete loads all rows and checks the
 * whole subtree first. A refusal comes back as a text for the user, and an empty text means there
 * was none.
 */
#include "records/ChannelStore.h"

#include "core/Common.h"
#include "records/TreeIds.h"

#include <QSqlQuery>

namespace ChannelRules {

QString DeleteQuestion(const QString &name)
{
    return QStringLiteral("是否确定要删除 [") + name
           + QStringLiteral("] 频道？\r\n注意：频道删除的同时，该频道下的所有子频道也将一并删除！");
}

QString DeleteOneQuestion(const QString &name)
{
    return QStringLiteral("是否确定要删除 [") + name + QStringLiteral("] 频道？");
}

bool MayChange(const ChannelUser &user, const QString &channelUserId)
{
    // An empty owner passes for every user. Other ids compare without letter case, so user "u7"
    // may change a channel of "U7".
    if (user.administrator || channelUserId.isEmpty())
        return true;
    return channelUserId.compare(user.userId, Qt::CaseInsensitive) == 0;
}

} // namespace ChannelRules

namespace {

QList<ChannelRow> ChannelRows(QSqlQuery query)
{
    QList<ChannelRow> rows;
    while (query.next()) {
        // The positions follow ChannelSelect, from 0 for 编号 to 4 for UserId. A NULL UserId becomes
        // an empty string, which means shared.
        rows << ChannelRow{query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString(),
                           query.value(3).toString(), query.value(4).toString()};
    }
    return rows;
}

// Ends in a blank so that a where clause can be appended directly.
const QString ChannelSelect = QStringLiteral("select 编号, 父级编号, 频道名称, 频道网址, UserId from CorpWeb ");
const QString ChannelOrder = QStringLiteral(" order by 父级编号, 编号");

} // namespace

namespace ChannelStore {

QList<ChannelRow> Visible(TCommon &common, const QString &userId)
{
    // A shared channel may be stored with NULL or with an empty UserId, so both are matched.
    return ChannelRows(common.ExecSql(
        ChannelSelect + QStringLiteral("where UserId=? or UserId is null or UserId=''") + ChannelOrder, {userId}));
}

QList<ChannelRow> All(TCommon &common)
{
    return ChannelRows(common.ExecSql(ChannelSelect + ChannelOrder));
}

QList<int> SubtreeIds(const QList<ChannelRow> &rows, int id)
{
    QList<QPair<int, int>> idAndParent;
    for (const ChannelRow &row : rows)
        idAndParent.append({row.id, row.parentId});
    // The leading :: names the helper in the global namespace, not this function of the same name.
    return ::SubtreeIds(idAndParent, id);
}

QList<ChannelRow> ParentChoices(const QList<ChannelRow> &rows, int id)
{
    // A channel placed under itself or a descendant would form a loop cut off from the top level.
    // With 1 above 2 above 3, channel 2 may go under 1 but not under 2 or 3.
    const QList<int> subtree = SubtreeIds(rows, id);
    QList<ChannelRow> choices;
    for (const ChannelRow &row : rows) {
        if (!subtree.contains(row.id))
            choices << row;
    }
    return choices;
}

int Insert(TCommon &common, const QString &ownerId, const ChannelRow &row)
{
    // An empty owner is written as a NULL of string type. row.id and row.userId are not used.
    QSqlQuery query = common.ExecSql(
        QStringLiteral("insert into CorpWeb (父级编号, 频道名称, 频道网址, UserId) values (?,?,?,?)"),
        {row.parentId, row.name, row.address, ownerId.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(ownerId)});
    return query.lastInsertId().toInt();
}

namespace {

// ChannelRules::NotAllowed when the stored owner of the channel is not the user's to change.
QString OwnerProblem(TCommon &common, const ChannelUser &user, int id)
{
    // The owner is read from the table, not taken from the caller's row, so a stale userId there
    // has no say. An id that is not found gives no problem text.
    QSqlQuery owner = common.ExecSql(QStringLiteral("select UserId from CorpWeb where 编号=?"), {id});
    return owner.next() && !ChannelRules::MayChange(user, owner.value(0).toString()) ? ChannelRules::NotAllowed : QString();
}

} // namespace

QString Update(TCommon &common, const ChannelUser &user, const ChannelRow &row)
{
    const QString problem = OwnerProblem(common, user, row.id);
    if (!problem.isEmpty())
        return problem;
    common.ExecSql(QStringLiteral("update CorpWeb set 父级编号=?, 频道名称=?, 频道网址=? where 编号=?"),
                   {row.parentId, row.name, row.address, row.id});
    return QString();
}

QString SubtreeProblem(const QList<ChannelRow> &rows, const ChannelUser &user, int id)
{
    const QList<int> ids = SubtreeIds(rows, id);
    // A single channel of another user anywhere in the subtree is enough to refuse the whole of
    // it.
    for (const ChannelRow &row : rows) {
        if (ids.contains(row.id) && !ChannelRules::MayChange(user, row.userId))
            return ChannelRules::NotAllowed;
    }
    return QString();
}

QString Delete(TCommon &common, const ChannelUser &user, int id)
{
    // All rows are read, not just the visible ones, so that other users' channels below this one
    // are found and can refuse the delete.
    const QList<ChannelRow> rows = All(common);
    const QString problem = SubtreeProblem(rows, user, id);
    if (!problem.isEmpty())
        return problem;
    // Each id is bound to its own placeholder: three ids give in(?,?,?).
    QVariantList values;
    for (const int each : SubtreeIds(rows, id))
        values << each;
    if (values.isEmpty())
        return QString();
    // One statement, so the subtree goes whole or not at all.
    common.ExecSql(QStringLiteral("delete from CorpWeb where 编号 in(%1)")
                       .arg(QStringList(values.size(), QStringLiteral("?")).join(u',')),
                   values);
    return QString();
}

QString DeleteOne(TCommon &common, const ChannelUser &user, int id)
{
    const QString problem = OwnerProblem(common, user, id);
    if (!problem.isEmpty())
        return problem;
    common.ExecSql(QStringLiteral("delete from CorpWeb where 编号=?"), {id});
    return QString();
}

void RemoveEmpty(TCommon &common, const QString &userId)
{
    // Both fields must be empty, so a channel with only a name stays.
    common.ExecSql(QStringLiteral("delete from CorpWeb where UserId=? and (频道名称 is null or 频道名称='') "
                                  "and (频道网址 is null or 频道网址='')"),
                   {userId});
}

} // namespace ChannelStore
