#pragma once
// The work-record group tree of the navigation bar ("工作管理"): every group under the root
// "全部知识", and for the administrator a tool bar to add, delete and edit groups. A selection is
// handed to the work-record window through GroupChosen; a click asks for the window.

#include "records/WorkRecordStore.h"

#include <QWidget>

class QAction;
class QToolBar;
class QTreeWidget;
class TCommon;
class TKlGroupEdit;

struct WorkRecordGroupChoice
{
    int id = 0;         // the chosen group; 0 for none
    QString subtreeIds; // the group and its descendants; empty for none and for the root
    QString title;
};

class TWorkRecordGroupTree : public QWidget
{
    Q_OBJECT
public:
    explicit TWorkRecordGroupTree(TCommon &common, QWidget *parent = nullptr);

    // Reads the groups again and selects the group (the root when it is gone); false (the user
    // told) when they cannot be read.
    bool Load(int selectId = 0);
    WorkRecordGroupChoice CurrentChoice() const;
    bool SelectGroup(int id);
    // The first top-level group, "全部知识"; 0 while there is none.
    int RootId() const;

    // Handlers, named as the tree's controls.
    void dxDBTreeView2Change();
    void ToolButton4Click(); // add
    void ToolButton5Click(); // delete
    void ToolButton6Click(); // edit

    QToolBar *ToolBar2 = nullptr;
    QAction *ToolButton4 = nullptr;
    QAction *ToolButton5 = nullptr;
    QAction *ToolButton6 = nullptr;
    QTreeWidget *dxDBTreeView2 = nullptr;

signals:
    void GroupChosen(const WorkRecordGroupChoice &choice);
    void ShowWindowRequested();

protected:
    virtual void Inform(const QString &text);
    virtual bool Confirm(const QString &question);
    // Runs the dialog; tests fill it in instead.
    virtual bool RunDialog(TKlGroupEdit &dialog);

private:
    TCommon &common_;
    QList<WorkRecordGroup> groups_;
};
