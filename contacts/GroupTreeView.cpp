/*
 * Lets the user pick a group from a floating tree and writes the choice to the picker on closing.
 * The groups are loaded once, in the constructor. A double click, a deactivated window and lost
 * focus all lead to close(), and the close event runs FormClose, which does the writing. The
 * opener must set ListWindow, or the choice goes nowhere.
 */
#include "contacts/GroupTreeView.h"

#include "contacts/AddrBookForm.h"
#include "contacts/GroupTreeItems.h"
#include "core/Common.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"

#include <QEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

TGroupTreeView::TGroupTreeView(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(228, 256);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    dxDBTreeView1 = new QTreeWidget(this);
    dxDBTreeView1->setHeaderHidden(true);
    dxDBTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBTreeView1->setMouseTracking(true);
    dxDBTreeView1->installEventFilter(this);
    layout->addWidget(dxDBTreeView1);
    connect(dxDBTreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { close(); });
    connect(dxDBTreeView1, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem *item) { item->setExpanded(true); });
    FormCreate();
}

void TGroupTreeView::FormCreate()
{
    try {
        groups_ = LoadContactGroups(*Common, ContactGroupDropDownSql(Common->Dialect(), Common->IsAdmin,
                                                                     Common->AddrBookUsers));
    } catch (const SqlError &error) {
        // After a failed read groups_ is empty, so the drop-down still opens, with no nodes.
        ShowMessage(this, ListMessage::LoadFailed + error.Text());
    }
    FillGroupTree(*dxDBTreeView1, groups_);
    dxDBTreeView1->expandAll();
}

void TGroupTreeView::FormClose()
{
    if (closing_)
        return;
    // Set before the picker is touched, because closing can deactivate the window and bring a
    // second close event. The flag is not reset, as the widget is deleted on close.
    closing_ = true;
    QTreeWidgetItem *item = dxDBTreeView1->currentItem();
    // With no current node the id is 0 and the picker's group box is emptied.
    const int id = GroupIdOf(item);
    if (ListWindow) {
        ListWindow->PickerGroupIds() = groups_.SubtreeIds(id);
        ListWindow->Edit1->setText(item ? item->text(0) : QString());
    }
}

bool TGroupTreeView::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        close();
    if (event->type() == QEvent::Close)
        FormClose();
    return QWidget::event(event);
}

bool TGroupTreeView::eventFilter(QObject *watched, QEvent *event)
{
    // Focus that moves while this window stays active does not close it.
    if (watched == dxDBTreeView1 && event->type() == QEvent::FocusOut && !isActiveWindow())
        close();
    return QWidget::eventFilter(watched, event);
}
