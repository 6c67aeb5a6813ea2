/*
 * Keeps the full group rows beside the tree nodes built from them, so the chosen id can be turned
 * back into its whole row.
 */
#include "contacts/LinkManGroupBox.h"

void LinkManGroupBox::SetGroups(const QList<ContactGroupRow> &rows)
{
    rows_ = rows;
    QList<GroupTreeNode> items;
    for (const ContactGroupRow &row : rows)
        items << GroupTreeNode{row.id, row.parentId, row.caption};
    SetItems(items);
}

ContactGroupRow LinkManGroupBox::CurrentGroup() const
{
    for (const ContactGroupRow &row : rows_) {
        if (row.id == CurrentGroupId())
            return row;
    }
    return {};
}
