/*
 * Keeps the work-record groups in a tree widget and lets an administrator add, delete and edit
 * them. Load reads the rows into groups_ and fills the widget from them, so both come from the
 * same read; CurrentChoice combines the two, and a changed selection sends its result out through
 * GroupChosen. The edit handlers load again before they write, call WorkRecordStore, and load once
 * more after a successful write so that the tree shows what the database holds. An SqlError ends
 * in Inform and goes no further.
 */
#include "records/WorkRecordGroupTree.h"

#include "core/Common.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"
#include "core/GroupTreeWidget.h"
#include "core/KlGroupEdit.h"
#include "records/TreeIds.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString GroupSaveFailed = QStringLiteral("保存失败，原因：");
const QString GroupDeleteFailed = QStringLiteral("删除失败，原因：");

// Reduces the groups to the pairs that SubtreeIds works on, id first and parent second.
QList<QPair<int, int>> IdAndParent(const QList<WorkRecordGroup> &groups)
{
    QList<QPair<int, int>> rows;
    for (const WorkRecordGroup &group : groups)
        rows.append({group.id, group.parentId});
    return rows;
}

} // namespace

TWorkRecordGroupTree::TWorkRecordGroupTree(TCommon &common, QWidget *parent) : QWidget(parent), common_(common)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar2 = new QToolBar(this);
    ToolButton4 = ToolBar2->addAction(QStringLiteral("增加分组"), this, &TWorkRecordGroupTree::ToolButton4Click);
    ToolButton5 = ToolBar2->addAction(QStringLiteral("删除分组"), this, &TWorkRecordGroupTree::ToolButton5Click);
    ToolButton6 = ToolBar2->addAction(QStringLiteral("修改分组"), this, &TWorkRecordGroupTree::ToolButton6Click);
    // IsAdmin is read once, here, so a later change of it does not show in a tree already built.
    ToolBar2->setVisible(common_.IsAdmin);
    layout->addWidget(ToolBar2);
    dxDBTreeView2 = new QTreeWidget(this);
    dxDBTreeView2->setHeaderHidden(true);
    layout->addWidget(dxDBTreeView2, 1);
    connect(dxDBTreeView2, &QTreeWidget::itemSelectionChanged, this, &TWorkRecordGroupTree::dxDBTreeView2Change);
    // Clicking the item already selected changes no selection, so the request for the window hangs
    // on the click and not on itemSelectionChanged.
    connect(dxDBTreeView2, &QTreeWidget::itemClicked, this, &TWorkRecordGroupTree::ShowWindowRequested);
}

bool TWorkRecordGroupTree::Load(int selectId)
{
    bool read = true;
    try {
        groups_ = WorkRecordStore::Groups(common_);
    } catch (const SqlError &error) {
        // The code below still runs after a failed read: the tree is filled from no nodes and the
        // resulting choice is announced, so a listener does not go on with groups that were not
        // read.
        groups_.clear();
        Inform(ListMessage::LoadFailed + error.Text());
        read = false;
    }
    {
        // Filling and selecting would send itemSelectionChanged from a half-built tree. The
        // blocker holds the signals back for this scope, and the direct call after it emits
        // GroupChosen once, even when the same group is selected as before.
        const QSignalBlocker blocker(dxDBTreeView2);
        QList<GroupTreeNode> nodes;
        for (const WorkRecordGroup &group : std::as_const(groups_))
            nodes << GroupTreeNode{group.id, group.parentId, group.title};
        FillGroupTree(*dxDBTreeView2, nodes);
        if (!ChooseGroupId(*dxDBTreeView2, selectId))
            ChooseGroupId(*dxDBTreeView2, RootId());
    }
    dxDBTreeView2Change();
    return read;
}

// Taken from the filled widget and not from groups_, so it answers for the tree only once Load has
// run.
int TWorkRecordGroupTree::RootId() const
{
    return FirstTopLevelGroupId(*dxDBTreeView2);
}

WorkRecordGroupChoice TWorkRecordGroupTree::CurrentChoice() const
{
    WorkRecordGroupChoice choice;
    choice.id = ChosenGroupId(*dxDBTreeView2);
    if (const QTreeWidgetItem *item = dxDBTreeView2->currentItem(); choice.id != 0 && item)
        choice.title = item->text(0);
    // The root shows every record, those of no group too.
    if (choice.id != 0 && choice.id != RootId()) {
        // With group 1 as the root, 2 under 1 and 3 under 2, choosing 2 gives the ids 2 and 3
        // joined by a comma, while choosing 1 leaves the text empty.
        QStringList ids;
        for (int id : SubtreeIds(IdAndParent(groups_), choice.id))
            ids << QString::number(id);
        choice.subtreeIds = ids.join(u',');
    }
    return choice;
}

// Signals are not blocked here as they are in Load, so a selection that changes is announced
// through dxDBTreeView2Change.
bool TWorkRecordGroupTree::SelectGroup(int id)
{
    return ChooseGroupId(*dxDBTreeView2, id);
}

void TWorkRecordGroupTree::dxDBTreeView2Change()
{
    emit GroupChosen(CurrentChoice());
}

void TWorkRecordGroupTree::ToolButton4Click()
{
    // Groups added since the last load (by another user or window) are offered as parents too.
    if (!Load(CurrentChoice().id))
        return;
    TKlGroupEdit dialog(groups_, this);
    // The root is offered as the parent first, whichever group is chosen in the tree.
    dialog.ChooseParent(RootId());
    if (!RunDialog(dialog))
        return;
    int id = 0;
    try {
        // The 0 only fills the id's place: InsertGroup binds parent and title alone and returns
        // the id the database gave, which Load then selects.
        id = WorkRecordStore::InsertGroup(common_, {0, dialog.ParentChoice(), dialog.Edit1->text().trimmed()});
    } catch (const SqlError &error) {
        Inform(GroupSaveFailed + error.Text());
        return;
    }
    Load(id);
}

void TWorkRecordGroupTree::ToolButton5Click()
{
    // Kept from before the question: the Load below can move the selection to the root, and the
    // delete must go by the group the user confirmed.
    const WorkRecordGroupChoice choice = CurrentChoice();
    if (choice.id == 0)
        return;
    if (choice.id == RootId()) {
        Inform(QStringLiteral("不能删除“全部知识”组"));
        return;
    }
    if (!Confirm(QStringLiteral("是否确定要删除 [") + choice.title
                 + QStringLiteral("] 组？\r\n注意：组删除的同时，该组下的所有子组及知识条目也将一并删除！")))
        return;
    // Sub-groups added since the last load go with it too.
    if (!Load(choice.id))
        return;
    try {
        WorkRecordStore::DeleteGroups(common_, SubtreeIds(IdAndParent(groups_), choice.id));
    } catch (const SqlError &error) {
        Inform(GroupDeleteFailed + error.Text());
    }
    // Runs after a failed delete as well. No id is passed, since the group that was chosen is
    // normally gone, and the selection goes to the root.
    Load();
}

void TWorkRecordGroupTree::ToolButton6Click()
{
    const WorkRecordGroupChoice choice = CurrentChoice();
    if (choice.id == 0)
        return;
    if (choice.id == RootId()) {
        Inform(QStringLiteral("不能修改“全部知识”组"));
        return;
    }
    // The parents offered are the groups as they are now; a group removed meanwhile is not edited.
    if (!Load(choice.id) || CurrentChoice().id != choice.id)
        return;
    // The group and its subtree cannot be its own parent.
    const QList<int> subtree = SubtreeIds(IdAndParent(groups_), choice.id);
    // One pass finds the row to edit and the parents to offer: with 2 under 1 and 3 under 2,
    // editing 2 offers 1 and leaves out 2 and 3, which would close a circle.
    QList<WorkRecordGroup> parents;
    WorkRecordGroup edited;
    for (const WorkRecordGroup &group : std::as_const(groups_)) {
        if (group.id == choice.id)
            edited = group;
        if (!subtree.contains(group.id))
            parents << group;
    }
    TKlGroupEdit dialog(parents, this);
    dialog.Edit1->setText(edited.title);
    dialog.ChooseParent(edited.parentId);
    if (!RunDialog(dialog))
        return;
    edited.title = dialog.Edit1->text().trimmed();
    edited.parentId = dialog.ParentChoice();
    try {
        WorkRecordStore::UpdateGroup(common_, edited);
    } catch (const SqlError &error) {
        Inform(GroupSaveFailed + error.Text());
        return;
    }
    Load(edited.id);
}

// The handlers reach the user through Inform, Confirm and RunDialog, which are virtual so that a
// subclass can answer without a window on the screen.
void TWorkRecordGroupTree::Inform(const QString &text)
{
    ShowMessage(this, text);
}

bool TWorkRecordGroupTree::Confirm(const QString &question)
{
    return AskToConfirm(this, question);
}

bool TWorkRecordGroupTree::RunDialog(TKlGroupEdit &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}
