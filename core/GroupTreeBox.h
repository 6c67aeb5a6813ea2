#pragma once
// A drop-down of a group tree: the groups as a tree in the pop-up, any group (parents too) can be
// chosen. closedUp() follows every closing of the pop-up.

#include "core/GroupTreeNode.h"

#include <QComboBox>
#include <QList>
#include <QString>

class QStandardItemModel;
class QTreeView;

class GroupTreeBox : public QComboBox
{
    Q_OBJECT
public:
    explicit GroupTreeBox(QWidget *parent = nullptr);

    // Items in any order; an item whose parent is missing (or itself) hangs at the top.
    void SetItems(const QList<GroupTreeNode> &items);
    // Chooses the group; false (and no group) when it is not listed.
    bool SetCurrentGroup(int id);
    // The chosen group's id; 0 when none is chosen.
    int CurrentGroupId() const { return currentId_; }

    void showPopup() override;
    void hidePopup() override;

signals:
    void closedUp();

private:
    void ChooseIndex(const QModelIndex &index);

    QStandardItemModel *model_;
    QTreeView *tree_;
    int currentId_ = 0;
    bool poppedUp_ = false;
};
