#include "records/ProductWindows.h"

#include "core/Common.h"
#include "records/ProduceFrm.h"
#include "records/ProductGroupTree.h"

QPointer<TProductGroupTree> ProductGroupTree;

TProduceFrm *CreateProduceFrm(TCommon &common)
{
    auto *window = new TProduceFrm(common);
    window->Groups = []() -> const ProductGroupList * {
        return ProductGroupTree ? &ProductGroupTree->Groups() : nullptr;
    };
    return window;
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
    tree->Load();
    return tree;
}
