#include "calendar/MemoGroupTree.h"

#include "core/Common.h"
#include "core/KlGroupEdit.h"
#include "core/MessageBoxes.h"

#include <QLineEdit>

#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QPointer<TMemoGroupTree> HostedMemoTree;

// The groups the dialog offers as parents: all but the group's own subtree.
QList<GroupTreeNode> MemoParentChoices(const QList<GroupTreeNode> &rows, const QList<int> &excluded)
{
    QList<GroupTreeNode> nodes;
    for (const GroupTreeNode &row : rows) {
        if (!excluded.contains(row.id))
            nodes << row;
    }
    return nodes;
}

} // namespace

int CurrentMemoGroupId()
{
    return HostedMemoTree ? HostedMemoTree->SelectedGroupId() : 0;
}

TMemoGroupTree::TMemoGroupTree(TCommon &common, QWidget *parent)
    : QWidget(parent), ToolBar5(new QToolBar(this)), Tree(new QTreeWidget(this)), common_(common)
{
    HostedMemoTree = this;
    ToolBar5->addAction(QStringLiteral("增加分组"), this, &TMemoGroupTree::AddClick);
    ToolBar5->addAction(QStringLiteral("删除分组"), this, &TMemoGroupTree::DeleteClick);
    ToolBar5->addAction(QStringLiteral("修改分组"), this, &TMemoGroupTree::EditClick);
    ToolBar5->setVisible(common.IsAdmin);
    Tree->setHeaderHidden(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar5);
    layout->addWidget(Tree, 1);
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this] {
        emit GroupChosen(MemoGroups::Condition(MemoGroups::SubtreeIds(groups_, SelectedGroupId())));
    });
    connect(Tree, &QTreeWidget::itemClicked, this, &TMemoGroupTree::OpenListRequested);
}

TMemoGroupTree::~TMemoGroupTree() = default;

bool TMemoGroupTree::Load()
{
    const int selected = SelectedGroupId();
    try {
        groups_ = MemoGroups::Load(common_);
    } catch (const SqlError &error) {
        Inform(QStringLiteral("查询失败\r\n原因：") + error.Text());
        return false;
    }
    const QSignalBlocker blocker(Tree);
    Tree->clear();
    QHash<int, QTreeWidgetItem *> items;
    for (const GroupTreeNode &row : groups_) {
        QTreeWidgetItem *parent = items.value(row.parentId);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree);
        item->setText(0, row.title);
        item->setData(0, Qt::UserRole, row.id);
        items.insert(row.id, item);
    }
    Tree->expandAll();
    SelectGroup(selected);
    return true;
}

int TMemoGroupTree::SelectedGroupId() const
{
    const QTreeWidgetItem *item = Tree->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : MemoGroups::RootId(groups_);
}

void TMemoGroupTree::SelectGroup(int id)
{
    for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == id)
            Tree->setCurrentItem(*it);
    }
}

bool TMemoGroupTree::RunDialog(TKlGroupEdit &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

bool TMemoGroupTree::Confirm(const QString &question)
{
    return AskToConfirm(this, question);
}

void TMemoGroupTree::Inform(const QString &text)
{
    ShowMessage(this, text);
}

void TMemoGroupTree::AddClick()
{
    // Groups added since the last load (by another user or window) are offered as parents too.
    if (!Load())
        return;
    // A new group lies under the root unless the user chooses another parent.
    TKlGroupEdit dialog(MemoParentChoices(groups_, {}), this);
    dialog.ChooseParent(MemoGroups::RootId(groups_));
    if (!RunDialog(dialog))
        return;
    try {
        const int id = MemoGroups::Add(common_, dialog.ParentChoice(), dialog.Edit1->text().trimmed());
        Load();
        SelectGroup(id);
    } catch (const SqlError &error) {
        Inform(QStringLiteral("保存失败，原因：") + error.Text());
    }
}

void TMemoGroupTree::DeleteClick()
{
    const int id = SelectedGroupId();
    if (id == MemoGroups::RootId(groups_)) {
        Inform(QStringLiteral("不能删除“全部备忘”组"));
        return;
    }
    const QString caption = Tree->currentItem() ? Tree->currentItem()->text(0) : QString();
    if (!Confirm(QStringLiteral("是否确定要删除 [") + caption
                 + QStringLiteral("] 组？\r\n注意：组删除的同时，该组下的所有子组及备忘条目也将一并删除！")))
        return;
    // Sub-groups added since the last load go with it too.
    if (!Load())
        return;
    try {
        MemoGroups::Remove(common_, MemoGroups::SubtreeIds(groups_, id));
    } catch (const SqlError &error) {
        Inform(QStringLiteral("删除失败，原因：") + error.Text());
    }
    Load();
}

void TMemoGroupTree::EditClick()
{
    const int id = SelectedGroupId();
    if (id == MemoGroups::RootId(groups_)) {
        Inform(QStringLiteral("不能修改“全部备忘”组"));
        return;
    }
    // The parents offered are the groups as they are now; a group removed meanwhile is not edited.
    if (!Load())
        return;
    const auto found = std::find_if(groups_.cbegin(), groups_.cend(), [id](const GroupTreeNode &row) { return row.id == id; });
    if (found == groups_.cend())
        return;
    const GroupTreeNode edited = *found;
    // The group and its subtree cannot become its parent.
    TKlGroupEdit dialog(MemoParentChoices(groups_, MemoGroups::SubtreeIds(groups_, id)), this);
    dialog.Edit1->setText(edited.title);
    dialog.ChooseParent(edited.parentId);
    if (!RunDialog(dialog))
        return;
    try {
        MemoGroups::Update(common_, id, dialog.Edit1->text().trimmed(), dialog.ParentChoice());
    } catch (const SqlError &error) {
        Inform(QStringLiteral("保存失败，原因：") + error.Text());
    }
    Load();
    SelectGroup(id);
}
