/*
 * Keeps a tool box of named groups in a fixed order, whatever order they are added in; a group
 * holds either a list of clickable entries or a panel handed in. AddEntry and SetGroupPanel create
 * a missing group through Ensure, while the other methods that take a group name do nothing, or
 * answer false, when it is absent. A click on an entry runs the function stored for its item in
 * actions_, and a change of page runs the group's header action. selecting_ is raised around page
 * changes made by the code, so that those run no header action.
 */
#include "shell/NavigationBar.h"

#include <QListWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace {

// HideEntries and SetEntryCaption find entries by this name, so it stays on the item when the
// caption changes.
constexpr int ObjectNameRole = Qt::UserRole;
// The name an entry was added with, which its caption may outgrow ("收信箱[3]").
constexpr int EntryNameRole = Qt::UserRole + 1;

} // namespace

// Ensure places a new page by its position here; a group whose name is not in the list goes after
// the pages already present.
const QStringList NavigationBar::GroupOrder = {
    QStringLiteral("电话管理"), QStringLiteral("今日备忘"), QStringLiteral("备忘管理"), QStringLiteral("客户资料"),
    QStringLiteral("短信管理"), QStringLiteral("网络传真"), QStringLiteral("邮件"),     QStringLiteral("语音广播"),
    QStringLiteral("商品管理"), QStringLiteral("工作管理"), QStringLiteral("工单管理"), QStringLiteral("订单管理"),
    QStringLiteral("企业频道"),
};

NavigationBar::NavigationBar(QWidget *parent) : QWidget(parent), box_(new QToolBox(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);
    connect(box_, &QToolBox::currentChanged, this, &NavigationBar::OnCurrentChanged);
}

// The pointer leads into groups_, so it holds only until a group is added or removed.
NavigationBar::Group *NavigationBar::Find(const QString &group)
{
    for (Group &g : groups_) {
        if (g.name == group)
            return &g;
    }
    return nullptr;
}

const NavigationBar::Group *NavigationBar::Find(const QString &group) const
{
    return const_cast<NavigationBar *>(this)->Find(group);
}

// Asked of the tool box by page: groups_ is in order of creation and its positions say nothing
// about the bar.
int NavigationBar::PageIndex(const QString &group) const
{
    const Group *g = Find(group);
    return g ? box_->indexOf(g->page) : -1;
}

// With 电话管理 and 邮件 present, adding 短信管理 starts at position 2; 邮件 comes later in GroupOrder and
// stands at 1, so the new page goes in at 1 and 邮件 moves to 2.
NavigationBar::Group &NavigationBar::Ensure(const QString &group)
{
    if (Group *existing = Find(group))
        return *existing;
    // Insert before the first present group that comes later in the bar's order.
    const qsizetype order = GroupOrder.indexOf(group);
    int position = box_->count();
    // The first later group met here need not be the topmost one in the bar, hence the minimum
    // over the whole list.
    for (const Group &g : groups_) {
        const qsizetype otherOrder = GroupOrder.indexOf(g.name);
        if (order >= 0 && otherOrder > order)
            position = std::min(position, box_->indexOf(g.page));
    }
    Group g;
    g.name = group;
    g.entries = new QListWidget;
    g.entries->setObjectName(group);
    g.entries->setFrameShape(QFrame::NoFrame);
    g.entries->setIconSize(QSize(32, 32));
    g.entries->setSpacing(2);
    g.page = g.entries;
    // The function is looked up at the click because entries arrive through AddEntry after the
    // list is built; an empty one is passed over.
    connect(g.entries, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const auto action = actions_.constFind(item);
        if (action != actions_.constEnd() && *action)
            (*action)();
    });
    // Inserting a page can change the current one, as the very first page does, and the tool box
    // signals that.
    selecting_ = true;
    box_->insertItem(position, g.page, group);
    selecting_ = false;
    groups_.append(g);
    return groups_.last();
}

void NavigationBar::AddEntry(const QString &group, const QString &entry, const QString &objectName,
                             std::function<void()> action)
{
    Group &g = Ensure(group);
    auto *item = new QListWidgetItem(entry, g.entries);
    item->setData(ObjectNameRole, objectName);
    item->setData(EntryNameRole, entry);
    actions_.insert(item, std::move(action));
}

// Swaps the page in place, so the group's position and header action stay, while the header text
// returns to the group's name. A null entries marks a panel, which the methods that walk entries
// skip.
void NavigationBar::SetGroupPanel(const QString &group, QWidget *panel)
{
    Group &g = Ensure(group);
    const int index = box_->indexOf(g.page);
    selecting_ = true;
    box_->removeItem(index);
    box_->insertItem(index, panel, group);
    selecting_ = false;
    // removeItem takes the page out of the tool box without deleting it.
    g.page->deleteLater();
    g.page = panel;
    g.entries = nullptr;
}

// Does not create the group, so it has to come after the call that does; otherwise the action is
// dropped.
void NavigationBar::SetGroupAction(const QString &group, std::function<void()> action)
{
    if (Group *g = Find(group))
        g->headerAction = std::move(action);
}

void NavigationBar::RemoveGroup(const QString &group)
{
    for (qsizetype i = 0; i < groups_.size(); ++i) {
        if (groups_[i].name != group)
            continue;
        selecting_ = true;
        box_->removeItem(box_->indexOf(groups_[i].page));
        selecting_ = false;
        // Deleted after its index was asked for; a list takes its items with it.
        delete groups_[i].page;
        groups_.removeAt(i);
        return;
    }
}

void NavigationBar::HideEntries(const QStringList &objectNames)
{
    for (Group &g : groups_) {
        if (!g.entries)
            continue;
        for (int row = 0; row < g.entries->count(); ++row) {
            QListWidgetItem *item = g.entries->item(row);
            if (objectNames.contains(item->data(ObjectNameRole).toString()))
                item->setHidden(true);
        }
    }
}

void NavigationBar::SetGroupCaption(const QString &group, const QString &caption)
{
    const int index = PageIndex(group);
    if (index >= 0)
        box_->setItemText(index, caption);
}

void NavigationBar::SetEntryCaption(const QString &objectName, const QString &caption)
{
    for (Group &g : groups_) {
        if (!g.entries)
            continue;
        for (int row = 0; row < g.entries->count(); ++row) {
            QListWidgetItem *item = g.entries->item(row);
            if (item->data(ObjectNameRole).toString() == objectName)
                item->setText(caption);
        }
    }
}

bool NavigationBar::HasGroup(const QString &group) const
{
    return Find(group) != nullptr;
}

int NavigationBar::GroupCount() const
{
    return box_->count();
}

void NavigationBar::SetActiveGroup(const QString &group)
{
    const int index = PageIndex(group);
    if (index < 0)
        return;
    selecting_ = true;
    box_->setCurrentIndex(index);
    selecting_ = false;
}

QString NavigationBar::ActiveGroup() const
{
    QWidget *page = box_->currentWidget();
    for (const Group &g : groups_) {
        if (g.page == page)
            return g.name;
    }
    return QString();
}

// Setting the row in code emits no itemClicked, so the entry's function does not run. The group
// becomes active even when the entry is not found or the group holds a panel.
void NavigationBar::SelectEntry(const QString &group, const QString &entry)
{
    SetActiveGroup(group);
    Group *g = Find(group);
    if (!g || !g->entries)
        return;
    for (int row = 0; row < g->entries->count(); ++row) {
        if (g->entries->item(row)->data(EntryNameRole).toString() == entry) {
            g->entries->setCurrentRow(row);
            return;
        }
    }
}

QString NavigationBar::SelectedEntry() const
{
    const Group *g = Find(ActiveGroup());
    if (!g || !g->entries || !g->entries->currentItem())
        return QString();
    return g->entries->currentItem()->data(EntryNameRole).toString();
}

// First in the tool box, not in groups_. When that group holds a panel or has no visible entry,
// the group opens and no row is set.
void NavigationBar::SelectFirst()
{
    if (groups_.isEmpty() || box_->count() == 0)
        return;
    selecting_ = true;
    box_->setCurrentIndex(0);
    selecting_ = false;
    const Group *g = Find(ActiveGroup());
    if (!g || !g->entries)
        return;
    for (int row = 0; row < g->entries->count(); ++row) {
        if (!g->entries->item(row)->isHidden()) {
            g->entries->setCurrentRow(row);
            return;
        }
    }
}

// Follows the change of page, so a click on the header of the group already open does not run its
// action again.
void NavigationBar::OnCurrentChanged(int index)
{
    if (selecting_)
        return;
    for (const Group &g : groups_) {
        if (box_->indexOf(g.page) == index && g.headerAction)
            g.headerAction();
    }
}
