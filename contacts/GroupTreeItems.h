#pragma once
// Fills a tree widget with contact groups and finds a group's node; shared by the navigation
// tree and the picker's group drop-down.

#include "contacts/ContactGroups.h"

class QTreeWidget;
class QTreeWidgetItem;

void FillGroupTree(QTreeWidget &tree, const ContactGroupList &groups);
QTreeWidgetItem *FindGroupItem(QTreeWidget &tree, int id);
// The group key of a node; 0 for none.
int GroupIdOf(const QTreeWidgetItem *item);
