/*
 * Tells the main window's registry how to find, create and prepare the feature windows, and puts
 * the group trees into the navigation bar. RegisterInstalledWindows comes first and hands over
 * callables; a window registered here is created when its factory runs. The Host functions come
 * later, since they need the main form, and tie the clicks in a tree to OpenFeatureWindow or to
 * the list it filters. The contact tree and the contact list share the main form's
 * SelectedContactGroupId, which decides whether opening the list resets its group filter.
 */
#include "shell/InstalledWindows.h"

#include "calendar/CalendarListForm.h"
#include "calendar/CalendarWindows.h"
#include "calendar/MemoGroupTree.h"
#include "calendar/TodayCalendarForm.h"
#include "contacts/AddrBookForm.h"
#include "contacts/ContactWindows.h"
#include "contacts/GroupTree.h"
#include "core/Common.h"
#include "core/SearchConditionGroups.h"
#include "core/WindowOpeners.h"
#include "email/EmailWindows.h"
#include "email/MailFeatureWindows.h"
#include "media-messages/FaxWindows.h"
#include "media-messages/MediaLogFeatureWindows.h"
#include "media-messages/MmsSendWindows.h"
#include "media-messages/VoiceWindows.h"
#include "messaging/MessagingWindows.h"
#include "messaging/PendingSms.h"
#include "messaging/ReceptionWindows.h"
#include "messaging/SendLogForm.h"
#include "messaging/SmsAwaitForm.h"
#include "shell/AdminWindows.h"
#include "records/OrderEditFrm.h"
#include "records/OrderFrm.h"
#include "records/ProduceFrm.h"
#include "records/WorkEditFrm.h"
#include "records/WorkListFrm.h"
#include "records/ProductGroupTree.h"
#include "records/CorpWebTree.h"
#include "records/browser/CorpSiteForm.h"
#include "records/ProductWindows.h"
#include "records/KnowLedgeFrm.h"
#include "records/WorkRecordGroupTree.h"
#include "records/WorkRecordWindows.h"
#include "shell/MainForm.h"
#include "shell/NavigationBar.h"

#include <QLabel>

namespace {

// The three callables give the existing list, create one, and prepare it on opening. The cast in
// the last one holds because the first two yield a TAddrBookForm.
void RegisterContactList()
{
    // The list exists from start-up to the end of the run: closing it only minimises it.
    FeatureWindows::RegisterWindow(
        FeatureWindow::ContactList, []() -> QWidget * { return AddrBookForm; },
        []() -> QWidget * { return new TAddrBookForm(nullptr); },
        [](QWidget &window, bool) {
            auto &list = static_cast<TAddrBookForm &>(window);
            // The first opening that finds no group selection applied shows every group.
            if (MainForm && MainForm->SelectedContactGroupId == -1) {
                list.GroupCondition().clear();
                // Leaving -1 makes this a one-time step: later openings find 0, or the id of a
                // chosen group, and keep the filter as it is.
                MainForm->SelectedContactGroupId = 0;
                list.ClearSelection();
                list.LoadContacts();
            }
        });
}

void RegisterSmsWindows()
{
    FeatureWindows::Register<TSmsAwaitForm>(FeatureWindow::SmsPending, SmsAwaitForm);
    FeatureWindows::Register<TSendLogForm>(FeatureWindow::SmsSentLog, SendLogForm, [] {
        return new TSendLogForm(Common->ListSessionFor(), *Common, 0);
    });
    RegisterReceptionWindows();
}

// The factories that use Common dereference it when a window is created, not while registering.
void RegisterProductWindows()
{
    FeatureWindows::Register<TProduceFrm>(
        FeatureWindow::Products, ProduceFrm, [] { return CreateProduceFrm(*Common); },
        [](QWidget &window, bool) { ApplyProductGroupChoice(static_cast<TProduceFrm &>(window)); });
    RegisterOrderEditors();
    RegisterWorkEditors();
    // The main window's order entries choose all rows or a period.
    FeatureWindows::Register<TOrderFrm>(FeatureWindow::Orders, OrderFrm, [] { return new TOrderFrm(*Common); });
    FeatureWindows::Register<TWorkListFrm>(FeatureWindow::WorkOrders, WorkListFrm,
                                           [] { return new TWorkListFrm(*Common); });
    FeatureWindows::Register<TKnowLedgeFrm>(FeatureWindow::WorkRecords, KnowLedgeFrm,
                                            [] { return CreateKnowLedgeFrm(*Common); });
    FeatureWindows::Register<TCorpSiteForm>(FeatureWindow::CorpSite, CorpSiteForm,
                                            [] { return new TCorpSiteForm(nullptr); });
}

} // namespace

void RegisterInstalledWindows()
{
    RegisterContactList();
    RegisterContactWindows();
    RegisterSmsWindows();
    // The SMS composer, its pickers and the draft reopening.
    RegisterMessagingWindows();
    RegisterEmailWindows();
    RegisterAdminWindows();
    FeatureWindows::Register<TTodayCalendarForm>(FeatureWindow::TodayMemos, TodayCalendarForm,
                                                 [] { return new TTodayCalendarForm(*Common); });
    // Like the sent log, the memo list asks for its list session when the window is created, so a
    // list that is not opened asks for none.
    FeatureWindows::Register<TCalendarListForm>(FeatureWindow::MemoList, CalendarListForm, [] {
        return new TCalendarListForm(Common->ListSessionFor(), *Common);
    });
    RegisterCalendarOpeners();
    RegisterProductWindows();
    RegisterMailFeatureWindows();
    RegisterFaxWindows();
    RegisterMediaLogFeatureWindows();
    RegisterVoiceWindows();
    RegisterMmsSendWindows();
}

// Puts the tree into the bar, loads it and links it with the list before its selection is copied
// to the main form. The callbacks published afterwards hold a bare pointer to the tree, so they
// are withdrawn when it is destroyed.
TContactGroupTree *HostContactGroupTree(TMainForm &mainForm, TAddrBookForm &list)
{
    auto *tree = new TContactGroupTree;
    mainForm.dxNavBar1->SetGroupPanel(QStringLiteral("客户资料"), tree);
    // A user without other groups has a bar now; the first group in the bar's order is active
    // again, as the main window's creation left it before the tree came.
    mainForm.dxNavBar1->show();
    mainForm.dxNavBar1->SelectFirst();
    tree->Load();
    LinkGroupTree(*tree, list);
    // -1 means that no group is selected after the load, and the main form keeps its value. A
    // selected group, say 7, is copied, so the opening of the list finds 7 instead of -1 and does
    // not reset the filter to all groups.
    if (tree->SelectedContactGroupId != -1)
        mainForm.SelectedContactGroupId = tree->SelectedContactGroupId;
    QObject::connect(tree, &TContactGroupTree::ShowListRequested, &mainForm,
                     [&mainForm] { mainForm.OpenFeatureWindow(FeatureWindow::ContactList); });
    PendingSms::AddContactGroup() = [tree] { return tree->AddContactGroup(); };
    // The contact list's query form offers the groups the tree shows; a query in a group selects
    // it in the tree, which filters the list.
    const QString listName = list.objectName();
    // The nodes are built when the form asks for them, so it gets the groups the tree holds at
    // that moment.
    SearchGroups::Register(listName, {[tree] {
                                          QList<SearchGroupNode> nodes;
                                          for (const ContactGroupRow &row : tree->Groups().Rows())
                                              nodes << SearchGroupNode{row.id, row.parentId, row.caption};
                                          return nodes;
                                      },
                                      [tree](int groupId) { tree->SelectGroup(groupId); }});
    // Both hooks live outside the tree and must go with it. The name is captured by value, because
    // the list itself may no longer exist by then.
    QObject::connect(tree, &QObject::destroyed, [listName] {
        PendingSms::AddContactGroup() = nullptr;
        SearchGroups::Unregister(listName);
    });
    return tree;
}

TMemoGroupTree *HostMemoGroupTree(TMainForm &mainForm)
{
    // The caption comes from the memo list's own place entry, so the tree and the window share one
    // navigation group.
    const FeatureWindowPlace &place = FeatureWindows::PlaceOf(FeatureWindow::MemoList);
    const QString group = QString::fromUtf8(place.navigationGroup);
    // Checked before the tree is created, so that no tree is left without an owner.
    if (!mainForm.dxNavBar1->HasGroup(group))
        return nullptr;
    auto *tree = new TMemoGroupTree(*Common);
    mainForm.dxNavBar1->SetGroupPanel(group, tree);
    tree->Load();
    QObject::connect(tree, &TMemoGroupTree::GroupChosen, &mainForm, [](const QString &condition) {
        // The memo list may not exist yet when a group is clicked; there is nothing to filter
        // then.
        if (!CalendarListForm)
            return;
        CalendarListForm->SetGroupCondition(condition);
        // A new group replaces an earlier search: the search filter is emptied before the reload,
        // and the label of the old result is hidden because it no longer describes the rows.
        CalendarListForm->Filters().search.clear();
        CalendarListForm->LoadRecords();
        CalendarListForm->SearchResultLabel()->hide();
    });
    QObject::connect(tree, &TMemoGroupTree::OpenListRequested, &mainForm,
                     [&mainForm] { mainForm.OpenFeatureWindow(FeatureWindow::MemoList); });
    return tree;
}

TProductGroupTree *HostProductGroupTree(TMainForm &mainForm)
{
    // One action serves both the tree and the group's header. It refers to the main form, which
    // must outlive them.
    const auto open = [&mainForm] { mainForm.OpenFeatureWindow(FeatureWindow::Products); };
    TProductGroupTree *tree = CreateProductGroupTree(*Common, open);
    mainForm.dxNavBar1->SetGroupPanel(QStringLiteral("商品管理"), tree);
    mainForm.dxNavBar1->SetGroupAction(QStringLiteral("商品管理"), open);
    return tree;
}

TWorkRecordGroupTree *HostWorkRecordGroupTree(TMainForm &mainForm)
{
    // Shared by the tree and the header as for the products, with the same tie to the main form's
    // lifetime.
    const auto open = [&mainForm] { mainForm.OpenFeatureWindow(FeatureWindow::WorkRecords); };
    TWorkRecordGroupTree *tree = CreateWorkRecordGroupTree(*Common, open);
    mainForm.dxNavBar1->SetGroupPanel(QStringLiteral("工作管理"), tree);
    mainForm.dxNavBar1->SetGroupAction(QStringLiteral("工作管理"), open);
    return tree;
}

TCorpWebTree *HostChannelTree(TMainForm &mainForm)
{
    const QString group = QString::fromUtf8(FeatureWindows::PlaceOf(FeatureWindow::CorpSite).navigationGroup);
    auto *tree = new TCorpWebTree(*Common);
    mainForm.dxNavBar1->SetGroupPanel(group, tree);
    tree->Load();
    QObject::connect(tree, &TCorpWebTree::BrowserRequested, &mainForm, [&mainForm](const QString &address) {
        // The cast gives null when no channel window comes back. An empty address opens the window
        // and leaves its page alone.
        auto *site = qobject_cast<TCorpSiteForm *>(mainForm.OpenFeatureWindow(FeatureWindow::CorpSite));
        if (!site || address.isEmpty())
            return;
        // The address has to be stored first, because the Home handler takes no argument.
        site->HomeAddress = address;
        site->IeBtnHomeClick();
    });
    return tree;
}
