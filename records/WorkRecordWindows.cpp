/*
 * Ties the group tree to the work-record window whichever is created first: a new window takes the
 * tree's current choice at once, and a later choice goes to the window KnowLedgeFrm points to, if
 * there is one.
 */
#include "records/WorkRecordWindows.h"

#include "records/KnowLedgeFrm.h"
#include "records/WorkRecordGroupTree.h"

// A QPointer turns null by itself when the tree is destroyed, so the test in CreateKnowLedgeFrm
// also holds after that.
QPointer<TWorkRecordGroupTree> WorkRecordGroupTree;

namespace {

void ApplyWorkRecordGroupChoice(TKnowLedgeFrm &window, const WorkRecordGroupChoice &choice)
{
    window.ApplyGroup(choice.id, choice.subtreeIds, choice.title);
}

} // namespace

TKnowLedgeFrm *CreateKnowLedgeFrm(TCommon &common)
{
    auto *window = new TKnowLedgeFrm(common);
    if (WorkRecordGroupTree)
        ApplyWorkRecordGroupChoice(*window, WorkRecordGroupTree->CurrentChoice());
    return window;
}

TWorkRecordGroupTree *CreateWorkRecordGroupTree(TCommon &common, std::function<void()> openWindow)
{
    auto *tree = new TWorkRecordGroupTree(common);
    WorkRecordGroupTree = tree;
    QObject::connect(tree, &TWorkRecordGroupTree::GroupChosen, tree, [](const WorkRecordGroupChoice &choice) {
        if (KnowLedgeFrm)
            ApplyWorkRecordGroupChoice(*KnowLedgeFrm, choice);
    });
    QObject::connect(tree, &TWorkRecordGroupTree::ShowWindowRequested, tree, std::move(openWindow));
    // Comes after the connects, so the GroupChosen that Load emits already reaches an open window.
    tree->Load();
    return tree;
}
