/*
 * Builds and reads tree widgets whose nodes carry their group's id in GroupNodeIdRole, by which
 * the choosing functions find a group again. FillGroupTree replaces the whole content, so a
 * selection has to be made after it, with ChooseGroupId. The last two functions make the plain
 * tree and the buttons for the dialogs around it.
 */
#include "core/GroupTreeWidget.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHash>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>

namespace {

constexpr int GroupNodeIdRole = Qt::UserRole;

QTreeWidgetItem *NewGroupItem(QTreeWidgetItem *parent, QTreeWidget &tree, const GroupTreeNode &node)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
    item->setText(0, node.title);
    item->setData(0, GroupNodeIdRole, node.id);
    return item;
}

} // namespace

void FillGroupTree(QTreeWidget &tree, const QList<GroupTreeNode> &groups)
{
    tree.clear();
    QSet<int> listed;
    for (const GroupTreeNode &node : groups)
        listed.insert(node.id);
    QHash<int, QTreeWidgetItem *> items;
    // Parents come before their children in ParentId order only by chance: place in rounds.
    QList<GroupTreeNode> pending = groups;
    // Each round places the groups whose parent is already placed. With rows (3, parent 2), (2,
    // parent 1), (1, parent 0) the first round places 1, the second 2, the third 3.
    while (!pending.isEmpty()) {
        QList<GroupTreeNode> rest;
        for (const GroupTreeNode &node : pending) {
            QTreeWidgetItem *parent = items.value(node.parentId);
            if (listed.contains(node.parentId) && node.parentId != node.id && !parent) {
                rest << node;
                continue;
            }
            items.insert(node.id, NewGroupItem(parent, tree, node));
        }
        // A round that placed nothing would repeat forever: what is left is in a cycle or hangs
        // below one.
        if (rest.size() == pending.size()) {
            // A cycle: its groups go to the top level rather than nowhere.
            for (const GroupTreeNode &node : rest)
                items.insert(node.id, NewGroupItem(nullptr, tree, node));
            break;
        }
        pending = rest;
    }
    tree.expandAll();
}

int ChosenGroupId(const QTreeWidget &tree)
{
    const QTreeWidgetItem *item = tree.currentItem();
    // A tree can have a current item that is not selected; that does not count as a choice.
    return item && item->isSelected() ? item->data(0, GroupNodeIdRole).toInt() : 0;
}

int FirstTopLevelGroupId(const QTreeWidget &tree)
{
    const QTreeWidgetItem *root = tree.topLevelItem(0);
    return root ? root->data(0, GroupNodeIdRole).toInt() : 0;
}

bool ChooseGroupId(QTreeWidget &tree, int id)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if ((*it)->data(0, GroupNodeIdRole).toInt() == id) {
            tree.setCurrentItem(*it);
            (*it)->setSelected(true);
            return true;
        }
    }
    return false;
}

QTreeWidget *NewGroupTree(QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setMinimumHeight(200);
    return tree;
}

// Accepting only runs ok and does not close the dialog: ok closes it, or leaves it open for
// another try.
QDialogButtonBox *NewOkCancelButtons(QDialog *dialog, const std::function<void()> &ok)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *okButton = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    okButton->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, ok);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
