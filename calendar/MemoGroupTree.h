#pragma once
// The memo group tree of the navigation bar: the user's own and the shared groups under
// "全部备忘", with the administrator's tool bar to add, delete and edit groups (name and parent,
// in the group dialog TKlGroupEdit).

#include "calendar/MemoGroups.h"

#include <QWidget>

class QToolBar;
class TKlGroupEdit;
class QTreeWidget;
class TCommon;

class TMemoGroupTree : public QWidget
{
    Q_OBJECT
public:
    TMemoGroupTree(TCommon &common, QWidget *parent = nullptr);
    ~TMemoGroupTree() override;

    // Reads the groups again, keeping the selection; false (the user told) when they cannot be read.
    bool Load();
    // The selected group; the root when none is selected.
    int SelectedGroupId() const;
    void SelectGroup(int id);
    const QList<GroupTreeNode> &Groups() const { return groups_; }

    void AddClick();
    void DeleteClick();
    void EditClick();

    QToolBar *ToolBar5;
    QTreeWidget *Tree;

signals:
    // The memo list's group condition for the selected group ("" for all).
    void GroupChosen(const QString &condition);
    void OpenListRequested();

protected:
    // Runs the group dialog; tests fill it in instead.
    virtual bool RunDialog(TKlGroupEdit &dialog);
    virtual bool Confirm(const QString &question);
    virtual void Inform(const QString &text);

private:
    TCommon &common_;
    QList<GroupTreeNode> groups_;
};

// The group of new memos: the selected group of the tree that exists, else 0.
int CurrentMemoGroupId();
