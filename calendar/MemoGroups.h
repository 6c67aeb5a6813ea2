#pragma once
// The memo groups of a user (his own rows of remindGroup and the shared ones) and the commands of
// the memo group tree. The root "全部备忘" is the first top-level group.

#include "core/GroupTreeNode.h"

#include <QList>
#include <QString>

class TCommon;

namespace MemoGroups {

// Throw SqlError.
QList<GroupTreeNode> Load(TCommon &common);
// A shared group (no owner) under the parent; its id.
int Add(TCommon &common, int parentId, const QString &title);
// The group's name and parent; its owner stays.
void Update(TCommon &common, int id, const QString &title, int parentId);
// The groups and every memo in them, of every user, in one transaction.
void Remove(TCommon &common, const QList<int> &ids);

// The root's id: the first top-level group; 0 without groups.
int RootId(const QList<GroupTreeNode> &rows);
// The group and its descendants; empty for the root and for no group.
QList<int> SubtreeIds(const QList<GroupTreeNode> &rows, int id);
// The memo list's condition for the ids; "" for none.
QString Condition(const QList<int> &ids);

} // namespace MemoGroups
