/*
 * Builds tree nodes from a group list, starting at parent 0 and going down depth first. Each node
 * carries its group's key in its user data, which is how GroupIdOf and FindGroupItem get back from
 * a node to a group.
 */
#include "contacts/GroupTreeItems.h"

#include "core/PlainToolTip.h"

#include <QTreeWidget>

namespace {

void AddChildren(const ContactGroupList &groups, int parentId, QTreeWidgetItem *parent, QTreeWidget &tree,
                 QList<int> &added)
{
    for (int id : groups.ChildrenOf(parentId)) {
        // The list of added ids is shared by the whole fill. A group that turns up again, for
        // instance through parents that form a loop, gets no second node, and the recursion ends.
        if (added.contains(id))
            continue;
        added << id;
        const ContactGroupRow *row = groups.Find(id);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        item->setText(0, row->caption);
        item->setToolTip(0, PlainToolTip(row->caption));
        item->setData(0, Qt::UserRole, id);
        AddChildren(groups, id, item, tree, added);
    }
}

} // namespace

void FillGroupTree(QTreeWidget &tree, const ContactGroupList &groups)
{
    tree.clear();
    QList<int> added;
    AddChildren(groups, 0, nullptr, tree, added);
}

QTreeWidgetItem *FindGroupItem(QTreeWidget &tree, int id)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if (GroupIdOf(*it) == id)
            return *it;
    }
    return nullptr;
}

int GroupIdOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}
