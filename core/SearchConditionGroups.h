#pragma once
// The groups a list window's query may be run in ("查询分组"). Whoever holds the window's group
// tree registers it under the window's object name; the query form offers the groups of its
// owner window and, when the query runs, makes the chosen group the window's group, so that the
// condition applies within it.

#include <QList>
#include <QString>

#include <functional>

struct SearchGroupNode
{
    int id = 0;
    int parentId = 0; // a parent that is not among the nodes puts the node at the top
    QString caption;
};

struct SearchGroupSource
{
    // The groups as the window's tree shows them, in its order.
    std::function<QList<SearchGroupNode>()> nodes;
    // Makes the group (with its sub-groups) the window's group.
    std::function<void(int groupId)> choose;
};

namespace SearchGroups {

void Register(const QString &formName, SearchGroupSource source);
void Unregister(const QString &formName);
// Null when the window has no groups to search in.
const SearchGroupSource *For(const QString &formName);

} // namespace SearchGroups
