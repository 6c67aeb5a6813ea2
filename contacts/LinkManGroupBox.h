#pragma once
// The group drop-down of the contact editor: the contact groups as a tree in the pop-up, any
// group (parents too) can be chosen. closedUp() follows every closing of the pop-up.

#include "contacts/ContactGroups.h"
#include "core/GroupTreeBox.h"

class LinkManGroupBox : public GroupTreeBox
{
    Q_OBJECT
public:
    using GroupTreeBox::GroupTreeBox;

    // Rows in any order; a row whose parent is missing hangs at the top.
    void SetGroups(const QList<ContactGroupRow> &rows);
    // The chosen group's row; id 0 when none is chosen.
    ContactGroupRow CurrentGroup() const;

private:
    QList<ContactGroupRow> rows_;
};
