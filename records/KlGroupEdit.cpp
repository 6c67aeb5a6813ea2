/*
 * Lets the user name a group and pick its parent from a tree, and accepts only when both are
 * given. It stores nothing itself; the answers stay in Edit1 and in the tree behind ParentChoice.
 */
#include "records/KlGroupEdit.h"

#include "core/MessageBoxes.h"
#include "records/GroupTreeWidget.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTreeWidget>

TKlGroupEdit::TKlGroupEdit(const QList<WorkRecordGroup> &parents, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KlGroupEdit"));
    setWindowTitle(QStringLiteral("分组设置"));
    auto *layout = new QFormLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(50);
    layout->addRow(QStringLiteral("分组名称："), Edit1);
    dxDBLookupTreeView1 = NewGroupTree(this);
    QList<GroupTreeNode> nodes;
    for (const WorkRecordGroup &group : parents)
        nodes << GroupTreeNode{group.id, group.parentId, group.title};
    FillGroupTree(*dxDBLookupTreeView1, nodes);
    layout->addRow(QStringLiteral("所属分组："), dxDBLookupTreeView1);
    layout->addRow(NewOkCancelButtons(this, [this] { Button1Click(); }));
}

int TKlGroupEdit::ParentChoice() const
{
    return ChosenGroupId(*dxDBLookupTreeView1);
}

void TKlGroupEdit::ChooseParent(int id)
{
    ChooseGroupId(*dxDBLookupTreeView1, id);
}

// The name is checked first, so when both are missing only the name is asked for. A refusal leaves
// the dialog open with the focus on the box to fill; a ParentChoice of 0 counts as no parent
// chosen.
void TKlGroupEdit::Button1Click()
{
    if (Edit1->text().trimmed().isEmpty()) {
        Inform(KlGroupMessage::NameRequired);
        Edit1->setFocus();
        return;
    }
    if (ParentChoice() == 0) {
        Inform(KlGroupMessage::ParentRequired);
        dxDBLookupTreeView1->setFocus();
        return;
    }
    accept();
}

void TKlGroupEdit::Inform(const QString &text)
{
    ShowMessage(this, text);
}
