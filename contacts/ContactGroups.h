#pragma once
// The contact group tree (addrbookgroup) as the tree, the group drop-down and the group dialog
// read it: the rows in the query's order, sub-tree keys, the selects of each view, the rules of
// who may delete, edit or own a group, and the statements that write groups.

#include <QList>
#include <QString>
#include <QStringList>

class SqlDialect;
class TCommon;

struct ContactGroupRow
{
    int id = 0;
    int parentId = 0;
    QString name;    // stored name
    QString caption; // shown in the tree
    QString owner;   // userid; empty for a shared group
    QString fields;  // comma text of the grid columns shown for the group; empty = all
    QString ownerName;
};

inline constexpr int AllContactsGroupId = 1;
inline const QString AllContactsGroupName = QStringLiteral("全部联系人");
inline const QString PublicGroupName = QStringLiteral("公共地址簿");

class ContactGroupList
{
public:
    ContactGroupList() = default;
    // Rows in the query's order ([父级分组编号],[编号]).
    explicit ContactGroupList(QList<ContactGroupRow> rows);

    const QList<ContactGroupRow> &Rows() const { return rows_; }
    bool IsEmpty() const { return rows_.isEmpty(); }
    const ContactGroupRow *Find(int id) const;
    // Children in the tree's order; 0 gives the top level, which also takes the rows whose
    // parent is not in the list.
    QList<int> ChildrenOf(int id) const;
    // The first top-level row; 0 when there is none.
    int RootId() const;
    // Keys of every descendant, depth first, each followed by ",".
    QString CollectChildIds(int id) const;
    // The group and its descendants ("7,12,15"); empty for no group and for the root.
    QString SubtreeIds(int id) const;
    // First row whose owner's name begins with the text; 0 when none.
    int FindByOwnerName(const QString &prefix) const;
    // First row owned by the user (whole-value comparison); 0 when none.
    int FindOwnedBy(const QString &userId) const;

private:
    void Collect(int id, QString &ids, QList<int> &visited) const;

    QList<ContactGroupRow> rows_;
};

// The navigation tree: captions with the owner's name or " [共享]".
QString ContactGroupTreeSql(const SqlDialect &dialect, bool isAdmin, const QString &userId,
                            const QStringList &addrBookUsers);
// The picker's group drop-down.
QString ContactGroupDropDownSql(const SqlDialect &dialect, bool isAdmin, const QStringList &addrBookUsers);
// The group dialog's parent list; excludedIds (a sub-tree) are never offered when given.
QString ContactGroupParentSql(const SqlDialect &dialect, bool isAdmin, const QString &userId,
                              const QString &excludedIds = QString());

// Runs a group select; throws SqlError.
ContactGroupList LoadContactGroups(TCommon &common, const QString &sql);

// Why the group may not be deleted or edited; empty when it may.
QString DeleteGroupRefusal(const ContactGroupList &groups, int id, bool isAdmin);
QString EditGroupRefusal(const ContactGroupList &groups, int id, bool isAdmin);
QString DeleteGroupQuestion(const QString &caption);

// Owner of a group moved under the parent: the user under a top-level group, else the parent's.
QString MovedGroupOwner(const ContactGroupRow &parent, const QString &userId);

// What a group delete left behind: contacts of other users, and the groups that hold them.
struct GroupDeleteOutcome
{
    int contactsLeft = 0;
    QStringList groupsKept; // captions
};
// The contacts of the groups, then the groups. The administrator deletes all; any other user
// only his own and shared contacts, as the list's delete does: a group still holding another
// user's contacts stays, and so do the groups above it within the deleted ones.
GroupDeleteOutcome DeleteContactGroups(TCommon &common, const ContactGroupList &groups, const QString &ids);
// The message naming what a delete left; empty when it left nothing.
QString GroupDeleteLeftText(const GroupDeleteOutcome &outcome);
// Writes name, parent and field list; a new owner only when given.
void UpdateContactGroup(TCommon &common, int id, const QString &name, int parentId, const QString &fields,
                        const QString *newOwner);
// Owner of a new group: the user under "全部联系人", else the parent group's owner.
QString NewGroupOwner(TCommon &common, int parentId, const QString &userId);
// The parent a new group's dialog starts with, among the offered parents: the group selected in
// the tree, else the user's first own group, else the first group; never "全部联系人", which the
// dialog refuses. 0 when nothing else is offered.
int DefaultNewGroupParent(const ContactGroupList &offered, int selectedId, const QString &userId);
// The new group's key.
int InsertContactGroup(TCommon &common, const QString &name, int parentId, const QString &owner,
                       const QString &fields);

// The group dialog's OK check: the refusal text, empty when the entry is accepted.
QString GroupEditRefusal(const QString &name, bool parentPickerEnabled, int parentId, int tickedFields);
// Field labels offered in the group dialog, from the list's visible field labels in order.
QStringList GroupFieldChoices(const QStringList &visibleLabels);

// What a selection in a group tree hands to the contact list.
struct ContactGroupSelection
{
    int id = 0;         // the selected group; 0 for none
    QString ids;        // the group and its descendants; empty for the root and for none
    QString caption;    // the node's caption
    QString fields;     // the group's field list
};

// Whether the grid shows a column while the group with that field list is selected; the mark
// column keeps its state and is not asked.
bool GroupShowsColumn(const QString &groupFields, const QString &columnLabel);
