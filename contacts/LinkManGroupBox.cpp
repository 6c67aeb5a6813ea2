#include "contacts/LinkManGroupBox.h"

#include <QHash>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

namespace {
constexpr int GroupIdRole = Qt::UserRole + 1;
}

LinkManGroupBox::LinkManGroupBox(QWidget *parent)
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

void LinkManGroupBox::SetGroups(const QList<ContactGroupRow> &rows)
{
    rows_ = rows;
    model_->clear();
    QHash<int, QStandardItem *> items;
    for (const ContactGroupRow &row : rows) {
        auto *item = new QStandardItem(row.caption);
        item->setData(row.id, GroupIdRole);
        item->setEditable(false);
        items.insert(row.id, item);
    }
    for (const ContactGroupRow &row : rows) {
        QStandardItem *parentItem = row.parentId != row.id ? items.value(row.parentId) : nullptr;
        if (parentItem)
            parentItem->appendRow(items.value(row.id));
        else
            model_->appendRow(items.value(row.id));
    }
    tree_->expandAll();
    const int keep = currentId_;
    currentId_ = 0;
    setCurrentIndex(-1);
    if (keep)
        SetCurrentGroup(keep);
}

bool LinkManGroupBox::SetCurrentGroup(int id)
{
    const QModelIndexList found =
        model_->match(model_->index(0, 0), GroupIdRole, id, 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) {
        currentId_ = 0;
        setRootModelIndex(QModelIndex());
        setCurrentIndex(-1);
        return false;
    }
    ChooseIndex(found.first());
    return true;
}

ContactGroupRow LinkManGroupBox::CurrentGroup() const
{
    for (const ContactGroupRow &row : rows_) {
        if (row.id == currentId_)
            return row;
    }
    return {};
}

void LinkManGroupBox::ChooseIndex(const QModelIndex &index)
{
    // A combo box shows a row of its root; the root moves to the chosen item's parent.
    setRootModelIndex(index.parent());
    setCurrentIndex(index.row());
    currentId_ = index.data(GroupIdRole).toInt();
}

void LinkManGroupBox::showPopup()
{
    const QModelIndex chosen = model_->index(currentIndex(), 0, rootModelIndex());
    setRootModelIndex(QModelIndex());
    tree_->expandAll();
    QComboBox::showPopup();
    poppedUp_ = true;
    if (chosen.isValid())
        tree_->setCurrentIndex(chosen);
}

void LinkManGroupBox::hidePopup()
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
    emit closedUp();
}
