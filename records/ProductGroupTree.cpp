/*
 * Shows the product groups as a tree, tells listeners which group is chosen, and adds, deletes and
 * edits groups. Each command first calls Load, so that it works on the groups as the database
 * holds them now, then asks the user, writes through ProductGroupStore and loads again. groups_
 * holds the rows last read and the tree mirrors them; CurrentChoice combines both into the value
 * sent with GroupChosen. Database errors are caught here and shown as messages.
 */
#include "records/ProductGroupTree.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "records/ProductGroupDialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString TreeLoadFailed = QStringLiteral("查询失败\r\n原因：");
const QString SaveFailed = QStringLiteral("保存失败，原因：");
const QString DeleteFailed = QStringLiteral("删除失败，原因：");

} // namespace

TProductGroupTree::TProductGroupTree(TCommon &common, QWidget *parent) : QWidget(parent), common_(common)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar3 = new QToolBar(this);
    ToolButton7 = ToolBar3->addAction(QStringLiteral("增加分组"), this, &TProductGroupTree::ToolButton7Click);
    ToolButton8 = ToolBar3->addAction(QStringLiteral("删除分组"), this, &TProductGroupTree::ToolButton8Click);
    ToolButton9 = ToolBar3->addAction(QStringLiteral("修改分组"), this, &TProductGroupTree::ToolButton9Click);
    // The toolbar holds the three commands, so users who are not administrators see the tree
    // alone.
    ToolBar3->setVisible(common_.IsAdmin);
    layout->addWidget(ToolBar3);
    dxDBTreeView3 = new QTreeWidget(this);
    dxDBTreeView3->setHeaderHidden(true);
    layout->addWidget(dxDBTreeView3, 1);
    connect(dxDBTreeView3, &QTreeWidget::itemSelectionChanged, this, &TProductGroupTree::dxDBTreeView3Change);
    // Connected apart from the selection signal, because a click on the node already selected
    // changes no selection but still has to raise the request.
    connect(dxDBTreeView3, &QTreeWidget::itemClicked, this, &TProductGroupTree::ShowWindowRequested);
}

bool TProductGroupTree::Load(int selectId)
{
    bool read = true;
    try {
        // After a failed read the tree is still filled from what groups_ then holds; the false
        // result makes the commands stop before they ask or write anything.
        groups_.Read(common_);
    } catch (const SqlError &error) {
        Inform(TreeLoadFailed + error.Text());
        read = false;
    }
    {
        // Refilling and reselecting would send selection signals for passing states. They are held
        // back until this block ends, and listeners then get one GroupChosen with the final
        // choice.
        const QSignalBlocker blocker(dxDBTreeView3);
        FillProductGroupTree(*dxDBTreeView3, groups_);
        // When selectId is not in the tree, the first top-level node is selected instead. Callers
        // that need a certain group must therefore compare the chosen id after Load.
        if (!ChooseProductGroup(*dxDBTreeView3, selectId) && dxDBTreeView3->topLevelItemCount() > 0) {
            dxDBTreeView3->setCurrentItem(dxDBTreeView3->topLevelItem(0));
            dxDBTreeView3->topLevelItem(0)->setSelected(true);
        }
    }
    // Called even if the same group stays selected, since its title, captions or sub-groups may
    // have changed with the read.
    dxDBTreeView3Change();
    return read;
}

ProductGroupChoice TProductGroupTree::CurrentChoice() const
{
    ProductGroupChoice choice;
    choice.id = ChosenProductGroup(*dxDBTreeView3);
    choice.subtreeIds = groups_.SubtreeIds(choice.id);
    // A group that is not listed leaves the title at its default.
    if (const ProductGroupRow *row = groups_.Find(choice.id))
        choice.title = row->title;
    choice.customCaptions = groups_.CustomCaptions(choice.id);
    return choice;
}

bool TProductGroupTree::SelectGroup(int id)
{
    // No signal blocker here, unlike in Load, so a changed selection can reach
    // dxDBTreeView3Change.
    return ChooseProductGroup(*dxDBTreeView3, id);
}

void TProductGroupTree::dxDBTreeView3Change()
{
    emit GroupChosen(CurrentChoice());
}

void TProductGroupTree::ToolButton7Click()
{
    // Groups added since the last load (by another user or window) are offered as parents too.
    if (!Load(ChosenProductGroup(*dxDBTreeView3)))
        return;
    TPdGroupEdit dialog(groups_, this);
    if (!RunDialog(dialog))
        return;
    ProductGroupRow row;
    row.title = dialog.Edit1->text();
    if (dialog.IsTopLevelPage()) {
        // Parent 0 marks a top-level group; only such a group takes custom captions from the
        // dialog.
        row.parentId = 0;
        row.customNames = dialog.CustomNames();
    } else {
        // A new sub-group stays under the installed group unless the user chose another parent.
        row.parentId = dialog.ParentChoice() ? dialog.ParentChoice() : groups_.RootId();
    }
    int id = 0;
    try {
        id = ProductGroupStore::Insert(common_, row);
    } catch (const SqlError &error) {
        Inform(SaveFailed + error.Text());
        return;
    }
    // Loading with the new id selects the group just added.
    Load(id);
}

void TProductGroupTree::ToolButton8Click()
{
    // Sub-groups added since the last load go with the group too; one removed meanwhile is left.
    const int chosen = ChosenProductGroup(*dxDBTreeView3);
    if (chosen == 0 || !Load(chosen))
        return;
    const ProductGroupChoice choice = CurrentChoice();
    // A different id means the group was gone and Load moved to the first node; going on would
    // delete that other group.
    if (choice.id != chosen) {
        Inform(ProductGroupMessage::GoneNotDeleted);
        return;
    }
    // The product window takes its captions and the group of new products from a group.
    if (groups_.IsOnlyTopLevel(choice.id)) {
        Inform(QStringLiteral("不能删除组，必需至少保留一个组"));
        return;
    }
    if (!Confirm(QStringLiteral("是否确定要删除 [") + choice.title
                 + QStringLiteral("] 组？\r\n注意：组删除的同时，该组下的所有子组及商品也将一并删除！")))
        return;
    try {
        // The ids come from the choice taken after the reload, so they cover sub-groups that the
        // tree did not show before.
        ProductGroupStore::DeleteSubtree(common_, choice.subtreeIds);
    } catch (const SqlError &error) {
        Inform(DeleteFailed + error.Text());
    }
    // Runs after a failed delete as well, so that the tree shows what the database really holds.
    Load();
}

void TProductGroupTree::ToolButton9Click()
{
    // The parents offered are the groups as they are now; a group removed meanwhile is not edited.
    const int chosen = ChosenProductGroup(*dxDBTreeView3);
    if (chosen == 0 || !Load(chosen))
        return;
    const ProductGroupRow *current = groups_.Find(chosen);
    // The row must exist and its node must be the selected one, because Load may have fallen back
    // to another group.
    if (!current || ChosenProductGroup(*dxDBTreeView3) != chosen) {
        Inform(ProductGroupMessage::GoneNotEdited);
        return;
    }
    // A copy, so the values do not depend on groups_ while the dialog is open.
    const ProductGroupRow edited = *current;
    // The group and its subtree cannot be its own parent.
    const QList<int> subtree = groups_.SubtreeIdList(edited.id);
    // If 2 lies under 1 and 3 under 2, with 4 apart, editing 2 offers only 1 and 4. Choosing 3
    // would make a loop with no way up to a top-level group.
    QList<ProductGroupRow> others;
    for (const ProductGroupRow &row : groups_.Rows()) {
        if (!subtree.contains(row.id))
            others << row;
    }
    ProductGroupList parents;
    parents.SetRows(others);
    TPdGroupEdit dialog(parents, this);
    dialog.Edit1->setText(edited.title);
    // One page is hidden in either case, so an edit never turns a sub-group into a top-level group
    // or the reverse.
    if (edited.parentId != 0) {
        dialog.HideTopLevelPage();
        ChooseProductGroup(*dialog.dxDBLookupTreeView1, edited.parentId);
    } else {
        dialog.SetCustomNames(edited.customNames);
        dialog.HideSubGroupPage();
    }
    if (!RunDialog(dialog))
        return;
    // Starting from the old row keeps what the dialog does not offer: the captions of a sub-group
    // and the parent 0 of a top-level group.
    ProductGroupRow row = edited;
    row.title = dialog.Edit1->text();
    if (edited.parentId != 0) {
        row.parentId = dialog.ParentChoice() ? dialog.ParentChoice() : edited.parentId;
    } else {
        row.customNames = dialog.CustomNames();
    }
    try {
        // Removed while the dialog was open.
        if (!ProductGroupStore::Update(common_, row)) {
            Inform(ProductGroupMessage::GoneNotEdited);
            Load();
            return;
        }
    } catch (const SqlError &error) {
        // The tree is not reloaded here, so it stays as it was before the dialog opened.
        Inform(SaveFailed + error.Text());
        return;
    }
    Load(row.id);
}

void TProductGroupTree::Inform(const QString &text)
{
    ShowMessage(this, text);
}

bool TProductGroupTree::Confirm(const QString &question)
{
    return AskToConfirm(this, question);
}

bool TProductGroupTree::RunDialog(TPdGroupEdit &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}
