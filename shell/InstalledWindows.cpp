#include "shell/InstalledWindows.h"

#include "contacts/AddrBookForm.h"
#include "contacts/ContactWindows.h"
#include "contacts/GroupTree.h"
#include "core/Common.h"
#include "core/SearchConditionGroups.h"
#include "core/WindowOpeners.h"
#include "media-messages/FaxWindows.h"
#include "media-messages/MediaLogFeatureWindows.h"
#include "media-messages/VoiceWindows.h"
#include "messaging/MessagingWindows.h"
#include "messaging/PendingSms.h"
#include "messaging/ReceptionWindows.h"
#include "messaging/SendLogForm.h"
#include "messaging/SmsAwaitForm.h"
#include "shell/MainForm.h"
#include "shell/NavigationBar.h"

namespace {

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

} // namespace

void RegisterInstalledWindows()
{
    RegisterContactList();
    RegisterContactWindows();
    RegisterSmsWindows();
    // The SMS composer, its pickers and the draft reopening.
    RegisterMessagingWindows();
    RegisterFaxWindows();
    RegisterMediaLogFeatureWindows();
    RegisterVoiceWindows();
}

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
    if (tree->SelectedContactGroupId != -1)
        mainForm.SelectedContactGroupId = tree->SelectedContactGroupId;
    QObject::connect(tree, &TContactGroupTree::ShowListRequested, &mainForm,
                     [&mainForm] { mainForm.OpenFeatureWindow(FeatureWindow::ContactList); });
    PendingSms::AddContactGroup() = [tree] { return tree->AddContactGroup(); };
    // The contact list's query form offers the groups the tree shows; a query in a group selects
    // it in the tree, which filters the list.
    const QString listName = list.objectName();
    SearchGroups::Register(listName, {[tree] {
                                          QList<SearchGroupNode> nodes;
                                          for (const ContactGroupRow &row : tree->Groups().Rows())
                                              nodes << SearchGroupNode{row.id, row.parentId, row.caption};
                                          return nodes;
                                      },
                                      [tree](int groupId) { tree->SelectGroup(groupId); }});
    QObject::connect(tree, &QObject::destroyed, [listName] {
        PendingSms::AddContactGroup() = nullptr;
        SearchGroups::Unregister(listName);
    });
    return tree;
}
