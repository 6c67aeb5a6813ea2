#pragma once
// The work records as the main window offers them: the list window and the group tree of the
// navigation bar, linked so that a chosen group filters the window.

#include <QPointer>

#include <functional>

class TCommon;
class TKnowLedgeFrm;
class TWorkRecordGroupTree;

// The tree shown in the navigation bar; null until it is hosted.
extern QPointer<TWorkRecordGroupTree> WorkRecordGroupTree;

// A new work-record window, already showing the tree's chosen group.
TKnowLedgeFrm *CreateKnowLedgeFrm(TCommon &common);
// The tree for the navigation bar; a choice in it filters the open window, and a click asks
// for the window through openWindow.
TWorkRecordGroupTree *CreateWorkRecordGroupTree(TCommon &common, std::function<void()> openWindow);
