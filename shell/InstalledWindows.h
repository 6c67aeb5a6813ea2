#pragma once
// The windows and pickers of the subsystems built into this program, registered with the main
// window's feature-window convention and with core's openers before the main window is created,
// and the contact group tree hosted in the navigation bar once the contact list exists.

class TAddrBookForm;
class TContactGroupTree;
class TCorpWebTree;
class TMemoGroupTree;
class TMainForm;
class TProductGroupTree;
class TWorkRecordGroupTree;

// Registers the contact list, the SMS windows and the pickers the menus and windows open.
void RegisterInstalledWindows();

// Puts the contact group tree into the "客户资料" group of the navigation bar, links it with
// the contact list, makes it the new-group dialog of the pending-SMS box and the group picker of
// the list's query form. Returns the tree, owned by the navigation bar.
TContactGroupTree *HostContactGroupTree(TMainForm &mainForm, TAddrBookForm &list);
// The memo group tree in the memo views' navigation group; nullptr when the bar has no such group.
TMemoGroupTree *HostMemoGroupTree(TMainForm &mainForm);

// Puts the product group tree into the "商品管理" group of the navigation bar; a click in it or
// on the group's header opens the product window. Returns the tree, owned by the bar.
TProductGroupTree *HostProductGroupTree(TMainForm &mainForm);

// Puts the work-record group tree into the "工作管理" group of the navigation bar; a click in it
// or on the group's header opens the work-record window. Returns the tree, owned by the bar.
TWorkRecordGroupTree *HostWorkRecordGroupTree(TMainForm &mainForm);
// Puts the channel tree and links into the "企业频道" group of the navigation bar; their clicks
// open the channel browser on the channel. Returns the tree, owned by the bar.
TCorpWebTree *HostChannelTree(TMainForm &mainForm);
