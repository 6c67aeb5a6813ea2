/*
 * Shows the channels twice, as an editable tree and as a list of links, and sends the address of a
 * clicked entry to the host through BrowserRequested. Load is the one place that fills both views,
 * and it replaces treeRows_, so a pointer from Find is good only until the next Load. The tool bar
 * handlers look up the selected row, check the right or ask, call ChannelStore through Reported,
 * and load again. Reported turns a refusal or a database error into a message and a bool.
 */
#include "records/CorpWebTree.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "records/CorpSiteRules.h"
#include "records/CorpWebEdit.h"
#include "records/CorpWebMgr.h"
#include "records/CorpWebTreeFill.h"

#include <QAction>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

const QString TCorpWebTree::InteractiveLink = QStringLiteral("Halvorn互动");

namespace {

// Where a link item keeps its address; the tree's items have roles of their own behind
// ChannelItems.
constexpr int LinkAddressRole = Qt::UserRole;

} // namespace

// Builds the widgets only; tree and list stay empty until the first Load.
TCorpWebTree::TCorpWebTree(TCommon &common, QWidget *parent) : QWidget(parent), common_(common)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar4 = new QToolBar(this);
    ToolBar4->setObjectName(QStringLiteral("ToolBar4"));
    ToolButton10 = ToolBar4->addAction(QStringLiteral("增加频道"), this, &TCorpWebTree::ToolButton10Click);
    ToolButton11 = ToolBar4->addAction(QStringLiteral("删除频道"), this, &TCorpWebTree::ToolButton11Click);
    ToolButton12 = ToolBar4->addAction(QStringLiteral("修改频道"), this, &TCorpWebTree::ToolButton12Click);
    // Pictures with the captions as hints: three captions side by side are wider than the bar.
    ToolBar4->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolButton10->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    ToolButton11->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    ToolButton12->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    layout->addWidget(ToolBar4);

    auto *split = new QSplitter(Qt::Vertical, this);
    dxDBTreeView4 = new QTreeWidget(split);
    dxDBTreeView4->setHeaderHidden(true);
    ChannelLinks = new QListWidget(split);
    ChannelLinks->setObjectName(QStringLiteral("ChannelLinks"));
    layout->addWidget(split, 1);
    connect(dxDBTreeView4, &QTreeWidget::itemClicked, this, &TCorpWebTree::dxDBTreeView4Click);
    connect(ChannelLinks, &QListWidget::itemClicked, this, &TCorpWebTree::ChannelLinkClick);

    N18 = new QAction(QStringLiteral("企业频道管理"), this);
    N18->setObjectName(QStringLiteral("N18"));
    connect(N18, &QAction::triggered, this, &TCorpWebTree::ManageChannels);
    addAction(N18);
    // This policy makes the menu from the widget's own actions, so N18 appears only because
    // addAction put it there.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The tree and the list keep the group's menu rather than offering their own.
    dxDBTreeView4->setContextMenuPolicy(Qt::NoContextMenu);
    ChannelLinks->setContextMenuPolicy(Qt::NoContextMenu);
}

// Built anew on each call, so the rights follow the values common_ holds at that moment.
ChannelUser TCorpWebTree::User() const
{
    return {common_.CurrentUserId, common_.IsAdmin};
}

void TCorpWebTree::Load(int selectId)
{
    // The selection must be read before Fill clears the tree, otherwise there would be nothing
    // left to restore.
    if (selectId < 0)
        selectId = ChannelItems::Chosen(*dxDBTreeView4);
    QList<ChannelRow> links;
    try {
        // If this query fails, treeRows_ keeps its former rows and the tree is rebuilt from them.
        // If only the second one fails, the tree is fresh. In both cases the links shrink to the
        // fixed first entry.
        treeRows_ = ChannelStore::All(common_);
        links = ChannelStore::Visible(common_, common_.CurrentUserId);
    } catch (const SqlError &error) {
        Inform(QStringLiteral("查询失败\r\n原因：") + error.Text());
    }
    {
        // Keeps the tree from sending selection signals while it is cleared and refilled.
        const QSignalBlocker blocker(dxDBTreeView4);
        ChannelItems::Fill(*dxDBTreeView4, treeRows_);
        ChannelItems::Choose(*dxDBTreeView4, selectId);
    }
    ChannelLinks->clear();
    auto *interactive = new QListWidgetItem(InteractiveLink, ChannelLinks);
    interactive->setData(LinkAddressRole, CorpSiteRules::BlankAddress);
    for (const ChannelRow &row : std::as_const(links)) {
        auto *item = new QListWidgetItem(row.name, ChannelLinks);
        item->setData(LinkAddressRole, row.address);
    }
}

QStringList TCorpWebTree::ChannelUrls() const
{
    QStringList urls;
    // Row 0 is the InteractiveLink entry that Load puts first, so the channels start at 1; before
    // any Load the result is empty.
    for (int row = 1; row < ChannelLinks->count(); ++row)
        urls << ChannelLinks->item(row)->data(LinkAddressRole).toString();
    return urls;
}

bool TCorpWebTree::SelectChannel(int id)
{
    return ChannelItems::Choose(*dxDBTreeView4, id);
}

// The pointer leads into treeRows_, which the next Load replaces; null when no row has the id.
const ChannelRow *TCorpWebTree::Find(int id) const
{
    for (const ChannelRow &row : treeRows_) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

void TCorpWebTree::dxDBTreeView4Click()
{
    const QTreeWidgetItem *item = dxDBTreeView4->currentItem();
    // An empty address is passed on as it is, unlike in ChannelLinkClick, so the host only shows
    // the browser.
    emit BrowserRequested(item ? ChannelItems::AddressOf(*item) : QString());
}

void TCorpWebTree::ChannelLinkClick(QListWidgetItem *item)
{
    if (!item)
        return;
    ChannelLinks->setCurrentItem(item);
    const QString address = item->data(LinkAddressRole).toString();
    // A link always opens its page; a channel without an address opens the blank page.
    emit BrowserRequested(address.isEmpty() ? CorpSiteRules::BlankAddress : address);
}

// The change returns an empty text for success or the reason for a refusal, which is shown
// unaltered. The failure prefix goes only before the text of an SqlError; other exceptions pass
// through.
bool TCorpWebTree::Reported(const std::function<QString()> &change, const QString &failure)
{
    QString problem;
    try {
        problem = change();
    } catch (const SqlError &error) {
        problem = failure + error.Text();
    }
    if (problem.isEmpty())
        return true;
    Inform(problem);
    return false;
}

void TCorpWebTree::ToolButton10Click()
{
    // Channels added since the last load (by another user or window) are offered as parents too.
    Load();
    // A new channel has no descendants, so every row can be offered as its parent.
    TCorpWebEdit dialog(treeRows_, ChannelRow{}, this);
    if (!RunDialog(dialog))
        return;
    // Insert yields the new id instead of a problem text, so only an SqlError can make this fail;
    // Load then selects the new channel.
    int id = -1;
    if (Reported(
            [&] {
                // A channel added in the tree is shared with every user.
                id = ChannelStore::Insert(common_, QString(), dialog.Row());
                return QString();
            },
            QStringLiteral("保存失败，原因：")))
        Load(id);
}

void TCorpWebTree::ToolButton11Click()
{
    const ChannelRow *current = Find(ChannelItems::Chosen(*dxDBTreeView4));
    if (!current)
        return;
    // The right is checked before the question: a refusal after a yes would waste the answer.
    const QString problem = ChannelStore::SubtreeProblem(treeRows_, User(), current->id);
    if (!problem.isEmpty()) {
        Inform(problem);
        return;
    }
    if (!Confirm(ChannelRules::DeleteQuestion(current->name)))
        return;
    // Copied so that nothing from here on needs the pointer into treeRows_.
    const int id = current->id;
    Reported([&] { return ChannelStore::Delete(common_, User(), id); }, QStringLiteral("删除失败，原因："));
    // Runs after a failure too, so the tree shows what the database holds now. After a success the
    // remembered id is gone and matches no item.
    Load();
}

void TCorpWebTree::ToolButton12Click()
{
    // Must come before Find, as it replaces the rows Find points into; a channel deleted elsewhere
    // meanwhile then ends in the quiet return below.
    Load();
    const ChannelRow *current = Find(ChannelItems::Chosen(*dxDBTreeView4));
    if (!current)
        return;
    if (!ChannelRules::MayChange(User(), current->userId)) {
        Inform(ChannelRules::NotAllowed);
        return;
    }
    TCorpWebEdit dialog(ChannelStore::ParentChoices(treeRows_, current->id), *current, this);
    if (!RunDialog(dialog))
        return;
    const ChannelRow edited = dialog.Row();
    if (Reported([&] { return ChannelStore::Update(common_, User(), edited); }, QStringLiteral("保存失败，原因：")))
        Load(edited.id);
}

void TCorpWebTree::ManageChannels()
{
    // The dialog's result is not looked at: the manager saves edits while it is open, so the
    // channels are read again however it closes.
    TCorpWebMgr manager(common_, this);
    RunDialog(manager);
    Load();
}

void TCorpWebTree::Inform(const QString &text)
{
    ShowMessage(this, text);
}

bool TCorpWebTree::Confirm(const QString &question)
{
    return AskToConfirm(this, question);
}

bool TCorpWebTree::RunDialog(QDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}
