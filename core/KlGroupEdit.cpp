#include "core/KlGroupEdit.h"

#include "core/MessageBoxes.h"
#include "core/GroupTreeWidget.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTreeWidget>

TKlGroupEdit::TKlGroupEdit(const QList<GroupTreeNode> &parents, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KlGroupEdit"));
    setWindowTitle(QStringLiteral("分组设置"));
    auto *layout = new QFormLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(50);
    layout->addRow(QStringLiteral("分组名称："), Edit1);
    dxDBLookupTreeView1 = NewGroupTree(this);
    FillGroupTree(*dxDBLookupTreeView1, parents);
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
