/*
 * Shows a group tree in a combo box, which by itself displays only the rows of one parent.
 * SetItems builds the model, and a choice moves the box's root to the chosen item's parent;
 * showPopup moves the root back to the top so that the whole tree is listed, and hidePopup turns
 * the tree's current item into the new choice. currentId_ carries the choice across these moves
 * and across a refill.
 */
#include "core/GroupTreeBox.h"

#include <QHash>
#include <QStandardItemModel>
#include <QTreeView>

namespace {
constexpr int TreeGroupIdRole = Qt::UserRole + 1;
}

GroupTreeBox::GroupTreeBox(QWidget *parent)
    : QComboBox(parent), model_(new QStandardItemModel(this)), tree_(new QTreeView(this))
{
    tree_->setHeaderHidden(true);
    tree_->setItemsExpandable(true);
    tree_->setRootIsDecorated(true);
    setModel(model_);
    setView(tree_);
    setMaxVisibleItems(20);
    view()->setMinimumWidth(300);
}

void GroupTreeBox::SetItems(const QList<GroupTreeNode> &items)
{
    model_->clear();
    QHash<int, QStandardItem *> made;
    for (const GroupTreeNode &item : items) {
        auto *node = new QStandardItem(item.title);
        node->setData(item.id, TreeGroupIdRole);
        node->setEditable(false);
        made.insert(item.id, node);
    }
    // A second pass, since a parent may be listed after its child; by now every node exists.
    for (const GroupTreeNode &item : items) {
        QStandardItem *parentNode = item.parentId != item.id ? made.value(item.parentId) : nullptr;
        if (parentNode)
            parentNode->appendRow(made.value(item.id));
        else
            model_->appendRow(made.value(item.id));
    }
    tree_->expandAll();
    // The old choice is put back only if its group is still listed.
    const int keep = currentId_;
    currentId_ = 0;
    setCurrentIndex(-1);
    if (keep)
        SetCurrentGroup(keep);
}

bool GroupTreeBox::SetCurrentGroup(int id)
{
    const QModelIndexList found =
        model_->match(model_->index(0, 0), TreeGroupIdRole, id, 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) {
        currentId_ = 0;
        setRootModelIndex(QModelIndex());
        setCurrentIndex(-1);
        return false;
    }
    ChooseIndex(found.first());
    return true;
}

void GroupTreeBox::ChooseIndex(const QModelIndex &index)
{
    // A combo box shows a row of its root; the root moves to the chosen item's parent.
    setRootModelIndex(index.parent());
    setCurrentIndex(index.row());
    currentId_ = index.data(TreeGroupIdRole).toInt();
}

void GroupTreeBox::showPopup()
{
    // Read before the root moves: row 2 under a subgroup would otherwise mean the third top-level
    // group.
    const QModelIndex chosen = model_->index(currentIndex(), 0, rootModelIndex());
    setRootModelIndex(QModelIndex());
    tree_->expandAll();
    QComboBox::showPopup();
    poppedUp_ = true;
    if (chosen.isValid())
        tree_->setCurrentIndex(chosen);
}

void GroupTreeBox::hidePopup()
{
    // Also called when the box itself hides (its dialog closing): no choice was made then.
    if (!poppedUp_) {
        QComboBox::hidePopup();
        return;
    }
    poppedUp_ = false;
    const QModelIndex picked = tree_->currentIndex();
    QComboBox::hidePopup();
    if (picked.isValid())
        ChooseIndex(picked);
    else if (currentId_)
        SetCurrentGroup(currentId_);
    // Emitted last, so that a slot reading CurrentGroupId() gets the new choice.
    emit closedUp();
}
