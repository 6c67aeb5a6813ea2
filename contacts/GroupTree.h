#pragma once
// The contact group tree of the navigation bar: the groups the user may see, a tool bar to add,
// delete and edit groups, and a box that finds a user's groups. A selection is handed to the
// contact list through GroupChanged; LinkGroupTree connects the two.

#include "contacts/ContactGroups.h"

#include <QWidget>

class QLineEdit;
class QToolBar;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class TAddrBookForm;

class TContactGroupTree : public QWidget
{
    Q_OBJECT

public:
    explicit TContactGroupTree(QWidget *parent = nullptr);

    // Reads the groups and selects the user's first own group.
    void Load();
    const ContactGroupList &Groups() const { return groups_; }

    // The group selected last; -1 before the first selection.
    int SelectedContactGroupId = -1;
    // The selected group and its descendants; empty for none and for the root.
    QString SelectedContactGroupIds() const;
    QString CollectChildIds(int id) const { return groups_.CollectChildIds(id); }
    ContactGroupSelection CurrentSelection() const;
    // Selects the group's node (which filters the list as a click would); false when not shown.
    bool SelectGroup(int id);

    // The new group through the group dialog: its key, 0 when cancelled.
    int AddContactGroup();

    // Handlers, named as the tree's controls.
    void dxDBTreeView1Change();
    void dxDBTreeView1Click();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void Edit1KeyPress();
    void Edit1Enter();

    QToolBar *ToolBar1 = nullptr;
    QAction *ToolButton1 = nullptr;
    QAction *ToolButton2 = nullptr;
    QAction *ToolButton3 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QTreeWidget *dxDBTreeView1 = nullptr;

signals:
    // A new selection; load tells the list to clear its marks and reload.
    void GroupChanged(const ContactGroupSelection &selection, bool load);
    // The selected group's field list was edited.
    void GroupColumnsChanged(const QString &fields);
    // Groups and their contacts are about to be deleted: the list lets go of its rows.
    void ContactsDeleting();
    // A click in the tree asks for the contact list.
    void ShowListRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Message and question boxes; tests replace them.
    virtual void Inform(const QString &text);
    virtual bool Confirm(const QString &question);
    // Runs the group dialog; tests replace it. Returns true on OK with name, parent and fields.
    virtual bool RunGroupDialog(const QString &fields, const ContactGroupList *parents, bool parentFixed,
                                QString &name, int &parentId, QString &newFields);

private:
    // Reads the groups the user may see; throws SqlError.
    void ReadGroups();
    void Reload(int selectId);
    int CurrentId() const;

    ContactGroupList groups_;
    bool promptShown_ = true;
};

// Connects the tree to the contact list and applies the tree's selection without loading, as
// the list window's creation does.
void LinkGroupTree(TContactGroupTree &tree, TAddrBookForm &list);
