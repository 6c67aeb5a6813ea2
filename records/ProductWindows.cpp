/*
 * Ties the group tree and the product window together in both directions: a chosen group goes to
 * the window through ApplyGroup, and the window's editing state goes back to the tree's tool bar.
 * Either side may be absent, so the global pointers are tested whenever a handler runs.
 */
#include "records/ProductWindows.h"

#include "core/Common.h"
#include "records/ProduceFrm.h"
#include "records/ProductGroupTree.h"

#include <QToolBar>

QPointer<TProductGroupTree> ProductGroupTree;

TProduceFrm *CreateProduceFrm(TCommon &common)
{
    auto *window = new TProduceFrm(common);
    // Asks for the tree at every call, so a tree created later or already destroyed is handled.
    // The list still belongs to the tree.
    window->Groups = []() -> const ProductGroupList * {
        return ProductGroupTree ? &ProductGroupTree->Groups() : nullptr;
    };
    LinkToProductGroupTree(*window);
    return window;
}

void LinkToProductGroupTree(TProduceFrm &window)
{
    // Groups are not added or changed while a product is edited, as the list is not.
    QObject::connect(&window, &TProduceFrm::EditingChanged, &window, [](bool editing) {
        if (ProductGroupTree)
            ProductGroupTree->ToolBar3->setEnabled(!editing);
    });
    // A window destroyed in the middle of editing would otherwise leave the tool bar disabled.
    QObject::connect(&window, &QObject::destroyed, [] {
        if (ProductGroupTree)
            ProductGroupTree->ToolBar3->setEnabled(true);
    });
}

void ApplyProductGroupChoice(TProduceFrm &window)
{
    if (!ProductGroupTree)
        return;
    const ProductGroupChoice choice = ProductGroupTree->CurrentChoice();
    window.ApplyGroup(choice.id, choice.subtreeIds, choice.title, choice.customCaptions);
}

TProductGroupTree *CreateProductGroupTree(TCommon &common, std::function<void()> openWindow)
{
    auto *tree = new TProductGroupTree(common);
    ProductGroupTree = tree;
    QObject::connect(tree, &TProductGroupTree::GroupChosen, tree, [](const ProductGroupChoice &choice) {
        if (ProduceFrm)
            ProduceFrm->ApplyGroup(choice.id, choice.subtreeIds, choice.title, choice.customCaptions);
    });
    QObject::connect(tree, &TProductGroupTree::ShowWindowRequested, tree, std::move(openWindow));
    // Loaded after the connections, so that a choice signalled during loading is not missed.
    tree->Load();
    return tree;
}
