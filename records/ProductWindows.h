#pragma once
// The product catalogue as the main window offers it: the window's opener and the group tree
// of the navigation bar, linked so that a chosen group filters the window.

#include <QPointer>

#include <functional>

class QWidget;
class TCommon;
class TProduceFrm;
class TProductGroupTree;

// The tree shown in the navigation bar; null until it is hosted.
extern QPointer<TProductGroupTree> ProductGroupTree;

// A new product window, already showing the tree's chosen group.
TProduceFrm *CreateProduceFrm(TCommon &common);
// The tree's group commands wait while the window edits a product.
void LinkToProductGroupTree(TProduceFrm &window);
// What opening the window runs every time: the tree's chosen group and its captions again.
void ApplyProductGroupChoice(TProduceFrm &window);
// The tree for the navigation bar; a choice in it filters the open product window, and a click
// asks for the window through openWindow.
TProductGroupTree *CreateProductGroupTree(TCommon &common, std::function<void()> openWindow);
