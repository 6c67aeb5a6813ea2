/*
 * Shows the contact groups as a tree and turns selections, clicks and edits into signals for the
 * contact list. groups_ is the data behind the nodes: ReadGroups replaces it, Reload rebuilds the
 * nodes from it and selects one, and that selection normally runs through dxDBTreeView1Change to
 * GroupChanged. Adding, deleting and editing write to the database first and then go through the
 * same two steps. When reading the groups throws, groups_ keeps its former rows. LinkGroupTree
 * must have run before the signals reach a list.
 */
#include "contacts/GroupTree.h"

#include "contacts/ContactMessages.h"
#include "contacts/AddrBookForm.h"
#include "contacts/ContactGroupEdit.h"
#include "contacts/GroupTreeItems.h"
#include "core/Common.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString SearchPrompt = QStringLiteral("查找用户");

QStringList ContactFieldLabels()
{
    // The open list query already knows the fields, so they are read separately only when there is
    // no list window or its query has none.
    if (AddrBookForm && !AddrBookForm->ADOQuery1->Fields().isEmpty())
        return VisibleFieldLabels(AddrBookForm->ADOQuery1->Fields());
    return VisibleFieldLabels(ReadContactFields(*Common));
}

} // namespace

TContactGroupTree::TContactGroupTree(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ContactGroupTree"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolButton1 = ToolBar1->addAction(QStringLiteral("增加"), this, &TContactGroupTree::ToolButton1Click);
    ToolButton2 = ToolBar1->addAction(QStringLiteral("删除"), this, &TContactGroupTree::ToolButton2Click);
    ToolButton3 = ToolBar1->addAction(QStringLiteral("修改"), this, &TContactGroupTree::ToolButton3Click);
    ToolButton1->setToolTip(QStringLiteral("增加分组"));
    ToolButton2->setToolTip(QStringLiteral("删除分组"));
    ToolButton3->setToolTip(QStringLiteral("修改分组"));
    layout->addWidget(ToolBar1);
    Edit1 = new QLineEdit(SearchPrompt, this);
    Edit1->setToolTip(QStringLiteral("查找分组，输入完回车开始查找"));
    Edit1->setStyleSheet(QStringLiteral("color: gray"));
    Edit1->installEventFilter(this);
    layout->addWidget(Edit1);
    dxDBTreeView1 = new QTreeWidget(this);
    dxDBTreeView1->setHeaderHidden(true);
    dxDBTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBTreeView1->setMouseTracking(true);
    // Mouse presses arrive at the viewport and not at the tree widget itself, so the filter has to
    // sit there.
    dxDBTreeView1->viewport()->installEventFilter(this);
    layout->addWidget(dxDBTreeView1, 1);
    // A change of the current node also comes from the keyboard and from setCurrentItem, a click
    // only from the mouse. Clicking another node therefore first emits GroupChanged and then
    // ShowListRequested.
    connect(dxDBTreeView1, &QTreeWidget::currentItemChanged, this, &TContactGroupTree::dxDBTreeView1Change);
    connect(dxDBTreeView1, &QTreeWidget::itemClicked, this, &TContactGroupTree::dxDBTreeView1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TContactGroupTree::Edit1KeyPress);
}

void TContactGroupTree::Load()
{
    try {
        ReadGroups();
    } catch (const SqlError &error) {
        Inform(ListMessage::LoadFailed + error.Text());
    }
    // Runs after a failed read too, and then rebuilds the tree from the rows held before.
    Reload(groups_.FindOwnedBy(Common->CurrentUserId));
}

void TContactGroupTree::ReadGroups()
{
    groups_ = LoadContactGroups(*Common, ContactGroupTreeSql(Common->Dialect(), Common->IsAdmin,
                                                             Common->CurrentUserId, Common->AddrBookUsers));
}

void TContactGroupTree::Reload(int selectId)
{
    {
        // Clearing and filling may move the current node, and these passing states must not reach
        // the list. The blocker ends with this scope, so the one selection made below is
        // announced, unless the caller holds a blocker of its own.
        const QSignalBlocker blocker(dxDBTreeView1);
        FillGroupTree(*dxDBTreeView1, groups_);
        dxDBTreeView1->expandAll();
    }
    QTreeWidgetItem *item = FindGroupItem(*dxDBTreeView1, selectId);
    // A group that is gone or not visible falls back to the first top-level node. An empty tree
    // selects nothing and so emits nothing.
    if (!item)
        item = dxDBTreeView1->topLevelItemCount() > 0 ? dxDBTreeView1->topLevelItem(0) : nullptr;
    if (item)
        dxDBTreeView1->setCurrentItem(item);
}

int TContactGroupTree::CurrentId() const
{
    return GroupIdOf(dxDBTreeView1->currentItem());
}

QString TContactGroupTree::SelectedContactGroupIds() const
{
    return groups_.SubtreeIds(CurrentId());
}

ContactGroupSelection TContactGroupTree::CurrentSelection() const
{
    ContactGroupSelection selection;
    selection.id = CurrentId();
    // Without a matching row only the id is set; ids, caption and fields stay at their defaults.
    if (const ContactGroupRow *row = groups_.Find(selection.id)) {
        selection.ids = groups_.SubtreeIds(row->id);
        selection.caption = row->caption;
        selection.fields = row->fields;
    }
    return selection;
}

bool TContactGroupTree::SelectGroup(int id)
{
    QTreeWidgetItem *item = FindGroupItem(*dxDBTreeView1, id);
    if (item)
        dxDBTreeView1->setCurrentItem(item);
    return item != nullptr;
}

void TContactGroupTree::dxDBTreeView1Change()
{
    const ContactGroupSelection selection = CurrentSelection();
    // No current node, as in an emptied tree, is not a selection: SelectedContactGroupId keeps the
    // last real group.
    if (selection.id == 0)
        return;
    SelectedContactGroupId = selection.id;
    emit GroupChanged(selection, true);
}

void TContactGroupTree::dxDBTreeView1Click()
{
    if (dxDBTreeView1->currentItem())
        emit ShowListRequested();
}

void TContactGroupTree::ToolButton1Click()
{
    AddContactGroup();
}

void TContactGroupTree::ToolButton2Click()
{
    const int id = CurrentId();
    if (id == 0)
        return;
    const QString refusal = DeleteGroupRefusal(groups_, id, Common->IsAdmin);
    if (!refusal.isEmpty()) {
        Inform(refusal);
        return;
    }
    // Find needs no null test here, because a nonzero id comes from a node that was filled out of
    // groups_.
    if (!Confirm(DeleteGroupQuestion(groups_.Find(id)->caption)))
        return;
    // The ids are collected while groups_ still holds the subtree. The signal must precede the
    // delete, since the linked list closes its query on it.
    const QString ids = SelectedContactGroupIds();
    emit ContactsDeleting();
    QString left;
    try {
        left = GroupDeleteLeftText(DeleteContactGroups(*Common, groups_, ids));
        ReadGroups();
    } catch (const SqlError &error) {
        Inform(ContactMessage::SaveFailed + error.Text());
    }
    // Needed after an error as well: the list has closed its query by now, and selecting a node
    // again emits GroupChanged with load set. What could not be deleted is reported only after the
    // tree is rebuilt.
    Reload(groups_.RootId());
    if (!left.isEmpty())
        Inform(left);
}

void TContactGroupTree::ToolButton3Click()
{
    const int id = CurrentId();
    const ContactGroupRow *current = groups_.Find(id);
    if (!current)
        return;
    const QString refusal = EditGroupRefusal(groups_, id, Common->IsAdmin);
    if (!refusal.isEmpty()) {
        Inform(refusal);
        return;
    }
    // A copy, so that the old values stay valid even if groups_ is replaced while the dialog runs
    // its event loop.
    const ContactGroupRow row = *current;
    try {
        const ContactGroupList parents = LoadContactGroups(
            *Common, ContactGroupParentSql(Common->Dialect(), Common->IsAdmin, Common->CurrentUserId,
                                           SelectedContactGroupIds()));
        QString name = row.name;
        int parentId = row.parentId;
        QString fields;
        // A group directly under AllContactsGroupId keeps its parent: the dialog's parent box is
        // disabled for it.
        if (!RunGroupDialog(row.fields, &parents, row.parentId == AllContactsGroupId, name, parentId, fields))
            return;
        const ContactGroupRow *parent = parents.Find(parentId);
        const QString owner = parent ? MovedGroupOwner(*parent, Common->CurrentUserId) : row.owner;
        // The owner is handed over only when the parent changed. Moving from parent 5 to 8 passes
        // a pointer, while keeping 5 passes null.
        UpdateContactGroup(*Common, id, name, parentId, fields, parentId != row.parentId ? &owner : nullptr);
        ReadGroups();
    } catch (const SqlError &error) {
        Inform(ContactMessage::SaveFailed + error.Text());
        return;
    }
    {
        // Selecting the same group again would announce a new selection, so signals stay blocked
        // during the rebuild and only the column change is emitted afterwards. The blocker inside
        // Reload restores the state it found and does not lift this one.
        const QSignalBlocker blocker(dxDBTreeView1);
        Reload(id);
    }
    if (const ContactGroupRow *edited = groups_.Find(id))
        emit GroupColumnsChanged(edited->fields);
}

// Returns 0 on cancel or when the insert fails. If the insert succeeds but reading the groups
// again fails, the new key is still returned, though the tree does not show the group yet. On
// success the root is selected, not the new group.
int TContactGroupTree::AddContactGroup()
{
    QString name;
    int parentId = CurrentId();
    QString fields;
    int id = 0;
    try {
        if (!RunGroupDialog(QString(), nullptr, false, name, parentId, fields))
            return 0;
        const QString owner = NewGroupOwner(*Common, parentId, Common->CurrentUserId);
        id = InsertContactGroup(*Common, name, parentId, owner, fields);
        ReadGroups();
    } catch (const SqlError &error) {
        Inform(ContactMessage::SaveFailed + error.Text());
        return id;
    }
    Reload(groups_.RootId());
    return id;
}

void TContactGroupTree::Edit1KeyPress()
{
    const QString text = Edit1->text();
    // While the prompt is shown, the box holds the prompt's text and not a name to look for.
    if (text.isEmpty() || promptShown_)
        return;
    const int id = groups_.FindByOwnerName(text);
    if (id == 0 || !SelectGroup(id))
        Inform(QStringLiteral("找不到“") + text + QStringLiteral("”的用户分组"));
}

// Takes effect on the first focus only. promptShown_ never becomes true again, so later text
// survives a change of focus.
void TContactGroupTree::Edit1Enter()
{
    if (!promptShown_)
        return;
    Edit1->clear();
    Edit1->setStyleSheet(QString());
    promptShown_ = false;
}

bool TContactGroupTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::FocusIn)
        Edit1Enter();
    if (watched == dxDBTreeView1->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A right click selects the node under the mouse too.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // The filter watches the viewport, so the position is already in the coordinates
            // itemAt expects. The event is passed on afterwards and gets its normal handling.
            if (QTreeWidgetItem *item = dxDBTreeView1->itemAt(mouse->position().toPoint()))
                dxDBTreeView1->setCurrentItem(item);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TContactGroupTree::Inform(const QString &text)
{
    ShowMessage(this, text);
}

bool TContactGroupTree::Confirm(const QString &question)
{
    return AskToConfirm(this, question);
}

// name and parentId go in as starting values and are overwritten only on OK, so a cancelled dialog
// leaves the caller's values alone. Null parents means a new group: the dialog keeps its own
// parent list and the start comes from DefaultNewGroupParent.
bool TContactGroupTree::RunGroupDialog(const QString &fields, const ContactGroupList *parents, bool parentFixed,
                                       QString &name, int &parentId, QString &newFields)
{
    TGroupEdit dialog(this, fields, ContactFieldLabels());
    if (parents)
        dialog.SetParentGroups(*parents);
    dialog.Edit1->setText(name);
    // A new group's parent starts on one the dialog accepts.
    dialog.SelectParent(parents ? parentId : DefaultNewGroupParent(dialog.ParentGroups(), parentId, Common->CurrentUserId));
    dialog.dxDBLookupTreeView1->setEnabled(!parentFixed);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.Edit1->text();
    parentId = dialog.ParentId();
    newFields = dialog.FieldList;
    return true;
}

void LinkGroupTree(TContactGroupTree &tree, TAddrBookForm &list)
{
    QObject::connect(&tree, &TContactGroupTree::GroupChanged, &list, &TAddrBookForm::GroupTreeChange);
    QObject::connect(&tree, &TContactGroupTree::GroupColumnsChanged, &list, &TAddrBookForm::ApplyGroupColumns);
    // Passing list as the context object makes Qt drop the connection when either side is
    // destroyed, so the captured reference is not used after that.
    QObject::connect(&tree, &TContactGroupTree::ContactsDeleting, &list, [&list] { list.ADOQuery1->Close(); });
    QObject::connect(&tree, &TContactGroupTree::ShowListRequested, &list, [&list] {
        if (list.isMinimized())
            list.showNormal();
        list.show();
        list.raise();
    });
    // A selection made before the connections existed never reached the list, so it is handed over
    // by hand.
    const ContactGroupSelection selection = tree.CurrentSelection();
    if (selection.id != 0)
        tree.SelectedContactGroupId = selection.id;
    list.GroupTreeChange(selection, false);
}
