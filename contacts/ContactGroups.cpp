/*
 * Reads, checks and changes the tree of contact groups. The Sql functions build the select for
 * each use, LoadContactGroups turns its result into a flat ContactGroupList, and that class
 * derives the tree from the parent ids whenever it is asked. The refusal functions answer with a
 * message, or with an empty text when there is no objection, and do not touch the database.
 * Deleting, updating and inserting do write to it, and a list loaded earlier does not follow those
 * changes.
 */
#include "contacts/ContactGroups.h"

#include "contacts/ContactFilter.h"
#include "core/Common.h"
#include "core/SqlDialect.h"
#include "core/SqlLiteral.h"
#include "core/Utils.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Rows keep this order in ContactGroupList, so it decides which group RootId finds first and how
// siblings are sorted.
const QString GroupOrder = QStringLiteral(" order by [父级分组编号],[编号]");
// The left join keeps groups whose owner has no user row; the "b.userid is null" test in
// CaptionExpression depends on it.
const QString OwnerJoin = QStringLiteral("from addrbookgroup a %1left JOIN userInfo b on a.userid=b.userid ");

// The caption of a group in the tree: the bare name of "全部联系人" when asked for, the name and
// " [共享]" for a group without a known owner when asked for, else the name and the owner's name.
QString CaptionExpression(const SqlDialect &dialect, bool tree)
{
    const QString name = QStringLiteral("a.分组名称");
    QString expression = QStringLiteral("case ");
    // Has to be the first branch, as a case takes the first match and this group would otherwise
    // get a suffix too.
    if (tree)
        expression += QStringLiteral("when a.分组名称='全部联系人' then a.分组名称 ");
    // In the tree a group "朋友" reads "朋友 [Li]" when its owner's UserName is Li and "朋友 [共享]" when
    // no user matches; outside the tree the latter stays "朋友".
    expression += QStringLiteral("when b.userid is null then ")
        + (tree ? dialect.Concat({name, QStringLiteral("' [共享]'")}) : name) + QStringLiteral(" else ")
        + dialect.Concat({name, QStringLiteral("' ['"), QStringLiteral("b.UserName"), QStringLiteral("']'")})
        + QStringLiteral(" end");
    return dialect.SelectAlias(QStringLiteral("分组名称"), expression);
}

QString Blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

QString ReadText(const QSqlRecord &record, const QString &field)
{
    // A column the select does not deliver reads as empty text, which lets one loader serve
    // selects with different columns.
    const int index = record.indexOf(field);
    return index < 0 ? QString() : record.value(index).toString();
}

} // namespace

ContactGroupList::ContactGroupList(QList<ContactGroupRow> rows) : rows_(std::move(rows)) {}

// The pointer refers into the list's own rows, so it must not be kept beyond the life of the list.
// Null for an unknown id.
const ContactGroupRow *ContactGroupList::Find(int id) const
{
    for (const ContactGroupRow &row : rows_) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

QList<int> ContactGroupList::ChildrenOf(int id) const
{
    QList<int> children;
    for (const ContactGroupRow &row : rows_) {
        // A group whose parent is not in the list, for instance because the user may not see it,
        // moves to the top level instead of vanishing. With rows 1 (parent 0), 5 (parent 1) and 9
        // (parent 7, not loaded), ChildrenOf(0) gives 1 and 9, and ChildrenOf(1) gives 5.
        const bool topLevel = row.parentId == 0 || row.parentId == row.id || !Find(row.parentId);
        // The topLevel test in the second half keeps a group that is its own parent from being
        // listed as its own child.
        if ((id == 0 && topLevel) || (id != 0 && !topLevel && row.parentId == id))
            children << row.id;
    }
    return children;
}

int ContactGroupList::RootId() const
{
    // The first top-level row in load order is taken as the root; 0 for an empty list.
    const QList<int> top = ChildrenOf(0);
    return top.isEmpty() ? 0 : top.first();
}

QString ContactGroupList::CollectChildIds(int id) const
{
    QString ids;
    // Starts with the group itself, so a loop leading back to it does not add it to its own
    // children. The result ends in a comma, as in "5,8,6,", or is empty for a group without
    // children.
    QList<int> visited{id};
    Collect(id, ids, visited);
    return ids;
}

void ContactGroupList::Collect(int id, QString &ids, QList<int> &visited) const
{
    for (int child : ChildrenOf(id)) {
        // A cycle written by another program must not recurse for ever.
        if (visited.contains(child))
            continue;
        visited << child;
        ids += QString::number(child) + QLatin1Char(',');
        Collect(child, ids, visited);
    }
}

// Empty stands for "no single subtree": ContactGroupCondition then sets no limit, and
// DeleteContactGroups does nothing. For group 3 with children 5 and 6, and 8 under 5, the pieces
// "3," and "5,8,6," become "3,5,8,6" once the last comma is cut.
QString ContactGroupList::SubtreeIds(int id) const
{
    if (id == 0 || id == RootId() || !Find(id))
        return QString();
    QString ids = QString::number(id) + QLatin1Char(',') + CollectChildIds(id);
    ids.chop(1);
    return ids;
}

int ContactGroupList::FindByOwnerName(const QString &prefix) const
{
    for (const ContactGroupRow &row : rows_) {
        // Rows without an owner name are passed over explicitly, because an empty name would match
        // an empty prefix.
        if (!row.ownerName.isEmpty() && row.ownerName.startsWith(prefix))
            return row.id;
    }
    return 0;
}

// Compares the stored userid exactly; an empty userId finds the first group without an owner.
int ContactGroupList::FindOwnedBy(const QString &userId) const
{
    for (const ContactGroupRow &row : rows_) {
        if (row.owner == userId)
            return row.id;
    }
    return 0;
}

QString ContactGroupTreeSql(const SqlDialect &dialect, bool isAdmin, const QString &userId,
                            const QStringList &addrBookUsers)
{
    QString sql = QStringLiteral("select a.userid,编号,a.fields, a.分组名称 as 分组名称1,") + CaptionExpression(dialect, true)
        + Blanks(8) + QStringLiteral(",父级分组编号,b.userId,b.userName ") + OwnerJoin.arg(Blanks(8));
    if (!isAdmin) {
        // userId is a bare id and is quoted here, whereas the entries of addrBookUsers are joined
        // as finished literals.
        sql += QStringLiteral(" where a.userid=") + SqlLiteral::Text(userId) + QStringLiteral(" or a.userid=''")
            + QStringLiteral(" or a.userid in(") + addrBookUsers.join(QLatin1Char(',')) + QStringLiteral(") ");
    }
    return sql + GroupOrder;
}

QString ContactGroupDropDownSql(const SqlDialect &dialect, bool isAdmin, const QStringList &addrBookUsers)
{
    QString sql = QStringLiteral("select a.userid,编号, fields,") + CaptionExpression(dialect, false) + Blanks(6)
        + QStringLiteral(",父级分组编号 ") + OwnerJoin.arg(Blanks(6));
    // There is no separate condition for the user's own groups; they appear only if addrBookUsers
    // names him. Groups with parent 0 are offered regardless of owner.
    if (!isAdmin) {
        sql += QStringLiteral(" where a.userId in(") + addrBookUsers.join(QLatin1Char(','))
            + QStringLiteral(") or a.userId='' or 父级分组编号=0");
    }
    return sql + GroupOrder + QLatin1Char(' ');
}

// An administrator gets captions with owner names. Other users get the plain table, so the caption
// is the bare name and ownerName stays empty after loading.
QString ContactGroupParentSql(const SqlDialect &dialect, bool isAdmin, const QString &userId,
                              const QString &excludedIds)
{
    QString sql;
    if (isAdmin) {
        sql = QStringLiteral("select a.userid,编号,fields, ") + CaptionExpression(dialect, false) + Blanks(8)
            + QStringLiteral(",父级分组编号 ") + OwnerJoin.arg(Blanks(8));
        if (!excludedIds.isEmpty())
            sql += QStringLiteral(" where a.[编号] not in(") + excludedIds + QLatin1Char(')');
    } else if (excludedIds.isEmpty()) {
        sql = QStringLiteral("select * from addrbookgroup where userId=") + SqlLiteral::Text(userId)
            + QStringLiteral(" or 父级分组编号=0");
    } else {
        sql = QStringLiteral("select * from addrbookgroup where ([编号] not in(") + excludedIds
            + QStringLiteral(") and userId=") + SqlLiteral::Text(userId) + QStringLiteral(") or 父级分组编号=0");
    }
    return sql + GroupOrder;
}

ContactGroupList LoadContactGroups(TCommon &common, const QString &sql)
{
    QSqlQuery query = common.ExecSql(sql);
    QList<ContactGroupRow> rows;
    while (query.next()) {
        const QSqlRecord record = query.record();
        ContactGroupRow row;
        row.id = ReadText(record, QStringLiteral("编号")).toInt();
        row.parentId = ReadText(record, QStringLiteral("父级分组编号")).toInt();
        row.caption = ReadText(record, QStringLiteral("分组名称"));
        // The tree's caption carries a suffix, so that select also delivers the bare name as
        // 分组名称1. Elsewhere name equals the caption, which in the drop-down select includes the
        // owner; comparing it with a fixed name works only where the bare name was loaded.
        row.name = record.indexOf(QStringLiteral("分组名称1")) >= 0 ? ReadText(record, QStringLiteral("分组名称1"))
                                                                   : row.caption;
        // The group's own owner is the first userid column; b.userId follows it.
        row.owner = record.value(record.indexOf(QStringLiteral("userid"))).toString();
        row.fields = ReadText(record, QStringLiteral("fields"));
        row.ownerName = ReadText(record, QStringLiteral("userName"));
        rows << row;
    }
    return ContactGroupList(rows);
}

// An id that is not in the list raises no objection either, so an empty answer does not prove that
// the group exists.
QString DeleteGroupRefusal(const ContactGroupList &groups, int id, bool isAdmin)
{
    const ContactGroupRow *row = groups.Find(id);
    if (!row)
        return QString();
    if (id == groups.RootId())
        return QStringLiteral("不能删除“全部联系人”组");
    // Applies to administrators as well, unlike in EditGroupRefusal, which lets them change this
    // group.
    if (row->name == PublicGroupName)
        return QStringLiteral("不能删除“公共地址簿”组");
    if (!isAdmin && row->owner.isEmpty())
        return QStringLiteral("无权删除“公共地址簿”组");
    return QString();
}

QString EditGroupRefusal(const ContactGroupList &groups, int id, bool isAdmin)
{
    const ContactGroupRow *row = groups.Find(id);
    if (!row)
        return QString();
    if (id == groups.RootId())
        return QStringLiteral("不能修改“全部联系人”组");
    if (!isAdmin && row->owner.isEmpty())
        return QStringLiteral("无权修改“公共地址簿”组");
    return QString();
}

QString DeleteGroupQuestion(const QString &caption)
{
    return QStringLiteral("是否确定要删除 [") + caption
        + QStringLiteral("] 组？\r\n注意：组删除的同时，该组下的所有子组及联系人也将一并删除！");
}

QString MovedGroupOwner(const ContactGroupRow &parent, const QString &userId)
{
    // Directly under a group with parent 0 the moved group belongs to the user; deeper down it
    // takes over the owner of its new parent, which may be empty for a shared one.
    return parent.parentId == 0 ? userId : parent.owner;
}

// Contacts go first, then those still present are counted, and only groups not needed to hold them
// are removed. The ids are expected as SubtreeIds gives them, separated by commas and without one
// at the end.
GroupDeleteOutcome DeleteContactGroups(TCommon &common, const ContactGroupList &groups, const QString &ids)
{
    GroupDeleteOutcome outcome;
    if (ids.isEmpty())
        return outcome;
    const QString inGroups = QStringLiteral(" where [分组编号] in(") + ids + QLatin1Char(')');
    SqlTransaction transaction(common);
    if (common.IsAdmin) {
        common.ExecSql(QStringLiteral("delete from addrbook") + inGroups);
    } else {
        // OwnOrSharedContacts continues the where clause and holds one placeholder, filled by the
        // current user's id.
        common.ExecSql(QStringLiteral("delete from addrbook") + inGroups + OwnOrSharedContacts, {common.CurrentUserId});
    }
    const QStringList deleted = ids.split(QLatin1Char(','));
    QSet<int> kept;
    // Must run after the delete: what it counts is what the user was not allowed to remove.
    QSqlQuery left = common.ExecSql(QStringLiteral("select [分组编号], count(*) from addrbook") + inGroups
                                    + QStringLiteral(" group by [分组编号]"));
    // Each group that still has contacts is kept together with its parents inside the deleted set.
    // Deleting "3,5,8", with 8 under 5 under 3, and finding contacts left in 5 keeps 5 and 3 and
    // removes 8. The walk stops at a group outside the set, or at one already kept, which also
    // ends it on a loop.
    while (left.next()) {
        outcome.contactsLeft += left.value(1).toInt();
        // The group and its parents up to the group deleted keep the tree whole.
        for (int id = left.value(0).toInt(); deleted.contains(QString::number(id)) && !kept.contains(id);) {
            kept.insert(id);
            const ContactGroupRow *row = groups.Find(id);
            if (!row)
                break;
            id = row->parentId;
        }
    }
    QStringList removed;
    for (const QString &id : deleted) {
        if (!kept.contains(id.toInt()))
            removed << id;
        else if (const ContactGroupRow *row = groups.Find(id.toInt()))
            outcome.groupsKept << row->caption;
    }
    // With every group kept there is nothing to remove, and the statement would have an empty in
    // list.
    if (!removed.isEmpty())
        common.ExecSql(QStringLiteral("delete from addrbookgroup where [编号] in(") + removed.join(QLatin1Char(','))
                       + QLatin1Char(')'));
    transaction.Commit();
    return outcome;
}

QString GroupDeleteLeftText(const GroupDeleteOutcome &outcome)
{
    if (outcome.contactsLeft == 0)
        return QString();
    // The count is filled in before the captions are appended, so a "%1" within a group's name is
    // left as it is.
    return QStringLiteral("有 %1 条联系人属于其他用户，没有删除；保留了它们所在的分组：").arg(outcome.contactsLeft)
        + outcome.groupsKept.join(QStringLiteral("、"));
}

void UpdateContactGroup(TCommon &common, int id, const QString &name, int parentId, const QString &fields,
                        const QString *newOwner)
{
    QString sql = QStringLiteral("update addrbookgroup set 分组名称=?,父级分组编号=?, fields = ?");
    QVariantList values{name, parentId, fields};
    // A null pointer leaves the owner as it is, while a pointer to an empty text makes the group
    // ownerless; a plain string could not tell the two apart.
    if (newOwner) {
        sql += QStringLiteral(",userid=?");
        values << *newOwner;
    }
    sql += QStringLiteral(" where 编号=?");
    // Values are bound by position, so the id has to be appended last, after the optional owner,
    // as in the statement.
    values << id;
    common.ExecSql(sql, values);
}

QString NewGroupOwner(TCommon &common, int parentId, const QString &userId)
{
    if (parentId == AllContactsGroupId)
        return userId;
    QSqlQuery parent = common.ExecSql(QStringLiteral("select * from AddrBookGroup where 编号=?"), {parentId});
    // A new group below any other group takes over its parent's owner; if the parent no longer
    // exists the owner is empty.
    return parent.next() ? parent.value(QStringLiteral("userid")).toString() : QString();
}

int InsertContactGroup(TCommon &common, const QString &name, int parentId, const QString &owner,
                       const QString &fields)
{
    QSqlQuery insert = common.ExecSql(
        QStringLiteral("insert into addrbookgroup (分组名称,父级分组编号,userid,fields) values (?,?,?,?)"),
        {name, parentId, owner, fields});
    // An invalid key means that the driver does not report one; the query below then looks the row
    // up again.
    const QVariant key = insert.lastInsertId();
    if (key.isValid())
        return key.toInt();
    // Drivers that cannot tell the new key: the newest group of that name, parent and owner.
    QSqlQuery newest = common.ExecSql(QStringLiteral("select max(编号) from addrbookgroup where 分组名称=? and "
                                                     "父级分组编号=? and userid=?"),
                                      {name, parentId, owner});
    // max() over no rows still returns a row, holding null, which converts to 0.
    return newest.next() ? newest.value(0).toInt() : 0;
}

// Tries the selected group, then the user's own, then the first one offered. The all-contacts
// group is passed over each time because GroupEditRefusal would reject it as parent; 0 when
// nothing else is offered.
int DefaultNewGroupParent(const ContactGroupList &offered, int selectedId, const QString &userId)
{
    if (selectedId != AllContactsGroupId && offered.Find(selectedId))
        return selectedId;
    const int own = offered.FindOwnedBy(userId);
    if (own != 0 && own != AllContactsGroupId)
        return own;
    for (const ContactGroupRow &row : offered.Rows()) {
        if (row.id != AllContactsGroupId)
            return row.id;
    }
    return 0;
}

// Only the first objection is reported, in the order name, parent, fields. Two ticked fields are
// enough.
QString GroupEditRefusal(const QString &name, bool parentPickerEnabled, int parentId, int tickedFields)
{
    if (name.isEmpty())
        return QStringLiteral("请输入分组名称");
    if (parentPickerEnabled && parentId == AllContactsGroupId)
        return QStringLiteral("所属分组不能为“全部联系人”");
    if (tickedFields < 2)
        return QStringLiteral("显示的字段必需至少选择2个以上");
    return QString();
}

QStringList GroupFieldChoices(const QStringList &visibleLabels)
{
    // These labels are not offered for ticking, so they do not get into a field list made by the
    // dialog.
    static const QStringList skipped{QStringLiteral("选择"),     QStringLiteral("ID"),     QStringLiteral("分组编号"),
                                     QStringLiteral("UserId"),   QStringLiteral("选择1"), QStringLiteral("备注")};
    QStringList choices;
    for (const QString &label : visibleLabels) {
        if (!skipped.contains(label))
            choices << label;
    }
    return choices;
}

// An empty list shows every column. Since the dialog leaves out labels such as 备注, a list it has
// stored gives false for them, and a caller that wants those columns shown must decide that
// itself.
bool GroupShowsColumn(const QString &groupFields, const QString &columnLabel)
{
    const QStringList fields = FromCommaText(groupFields);
    return groupFields.isEmpty() || fields.contains(columnLabel);
}
