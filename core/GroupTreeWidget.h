#pragma once
// The group trees of the record windows (product groups, work-record groups) as tree widgets:
// filled from (id, parent, title) rows, every node expanded, a node chosen by its group's id;
// and the pieces their group dialogs share.

#include "core/GroupTreeNode.h"

#include <QList>
#include <QString>

#include <functional>

class QDialog;
class QDialogButtonBox;
class QTreeWidget;
class QWidget;

// Fills the tree with the groups, every node expanded; groups whose parent is not listed (and
// the groups of a cycle) are top-level nodes.
void FillGroupTree(QTreeWidget &tree, const QList<GroupTreeNode> &groups);
// The chosen node's group; 0 when none.
int ChosenGroupId(const QTreeWidget &tree);
// The group of the first top-level node (a tree's root group); 0 for an empty tree.
int FirstTopLevelGroupId(const QTreeWidget &tree);
// Selects the group's node; false when it is not listed.
bool ChooseGroupId(QTreeWidget &tree, int id);

// A tree without header, tall enough to choose in.
QTreeWidget *NewGroupTree(QWidget *parent);
// "确定(&O)" (default, runs ok) and "取消(&C)" (rejects).
QDialogButtonBox *NewOkCancelButtons(QDialog *dialog, const std::function<void()> &ok);
