#pragma once
// The group drop-down of the contact editor: the contact groups as a tree in the pop-up, any
// group (parents too) can be chosen. closedUp() follows every closing of the pop-up.

#include "contacts/ContactGroups.h"

#include <QComboBox>
#include <QString>

class QStandardItemModel;
class QTreeView;

class LinkManGroupBox : public QComboBox
{
    Q_OBJECT
public:
    explicit LinkManGroupBox(QWidget *parent = nullptr);

    // Rows in any order; a row whose parent is missing hangs at the top.
    void SetGroups(const QList<ContactGroupRow> &rows);
    // Chooses the group; false (and no group) when it is not listed.
    bool SetCurrentGroup(int id);
    // The chosen group's row; id 0 when none is chosen.
    ContactGroupRow CurrentGroup() const;

    void showPopup() override;
    void hidePopup() override;

signals:
    void closedUp();

private:
    void ChooseIndex(const QModelIndex &index);

    QStandardItemModel *model_;
    QTreeView *tree_;
    QList<ContactGroupRow> rows_;
    int currentId_ = 0;
    bool poppedUp_ = false;
};
