#pragma once
// The product group tree of the navigation bar ("商品管理"): every product group, and for the
// administrator a tool bar to add, delete and edit groups. A selection is handed to the product
// window through GroupChosen: the group's subtree filters the list, and the group's top-level
// group names the custom columns.

#include "records/ProductGroups.h"

#include <QWidget>

class QAction;
class QToolBar;
class QTreeWidget;
class TCommon;
class TPdGroupEdit;

struct ProductGroupChoice
{
    int id = 0;              // the chosen group; 0 for none
    QString subtreeIds;      // the group and its descendants; empty for none
    QString title;
    QStringList customCaptions; // of the top-level group
};

class TProductGroupTree : public QWidget
{
    Q_OBJECT
public:
    explicit TProductGroupTree(TCommon &common, QWidget *parent = nullptr);

    // Reads the groups again and selects the group (the first one when it is gone); false (the user
    // told) when they cannot be read.
    bool Load(int selectId = 0);
    const ProductGroupList &Groups() const { return groups_; }
    ProductGroupChoice CurrentChoice() const;
    bool SelectGroup(int id);

    // Handlers, named as the tree's controls.
    void dxDBTreeView3Change();
    void ToolButton7Click(); // add
    void ToolButton8Click(); // delete
    void ToolButton9Click(); // edit

    QToolBar *ToolBar3 = nullptr;
    QAction *ToolButton7 = nullptr;
    QAction *ToolButton8 = nullptr;
    QAction *ToolButton9 = nullptr;
    QTreeWidget *dxDBTreeView3 = nullptr;

signals:
    void GroupChosen(const ProductGroupChoice &choice);
    // A click in the tree asks for the product window.
    void ShowWindowRequested();

protected:
    virtual void Inform(const QString &text);
    virtual bool Confirm(const QString &question);
    // Runs the dialog; tests fill it in instead.
    virtual bool RunDialog(TPdGroupEdit &dialog);

private:
    TCommon &common_;
    ProductGroupList groups_;
};
