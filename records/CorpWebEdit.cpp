/*
 * Lets the user edit a copy of one channel row and pick its parent from a tree. The constructor
 * fills the fields from the row, the OK button closes the dialog only when the address passes its
 * check, and Row() then builds the result from the fields. Nothing is written to the database
 * here.
 */
#include "records/CorpWebEdit.h"

#include "core/MessageBoxes.h"
#include "records/CorpSiteRules.h"
#include "records/CorpWebTreeFill.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString TopLevelCaption = QStringLiteral("（顶级频道）");

} // namespace

TCorpWebEdit::TCorpWebEdit(const QList<ChannelRow> &parents, const ChannelRow &row, QWidget *parent)
    : QDialog(parent), row_(row)
{
    setWindowTitle(QStringLiteral("企业频道设置"));
    auto *form = new QFormLayout(this);
    DBEdit1 = new QLineEdit(row.name, this);
    DBEdit1->setMaxLength(20);
    form->addRow(QStringLiteral("频道名称："), DBEdit1);
    DBMemo1 = new QPlainTextEdit(row.address, this);
    DBMemo1->setFixedHeight(60);
    form->addRow(QStringLiteral("频道网址："), DBMemo1);
    dxLookupTreeView1 = new QTreeWidget(this);
    dxLookupTreeView1->setHeaderHidden(true);
    dxLookupTreeView1->setMinimumWidth(300);
    ChannelItems::Fill(*dxLookupTreeView1, parents, TopLevelCaption);
    // A parent that is not among those offered falls back to id 0, the top level.
    if (!ChannelItems::Choose(*dxLookupTreeView1, row.parentId))
        ChannelItems::Choose(*dxLookupTreeView1, 0);
    form->addRow(QStringLiteral("所属分组："), dxLookupTreeView1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TCorpWebEdit::Button1Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

ChannelRow TCorpWebEdit::Row() const
{
    // Starting from the stored copy brings back id and userId, which the dialog does not show,
    // unchanged.
    ChannelRow row = row_;
    row.name = DBEdit1->text().trimmed();
    row.address = DBMemo1->toPlainText().trimmed();
    // A negative id from the tree becomes 0, the top level.
    row.parentId = qMax(0, ChannelItems::Chosen(*dxLookupTreeView1));
    return row;
}

void TCorpWebEdit::Button1Click()
{
    // An empty address passes. On a refusal the dialog stays open with the text as typed.
    const QString problem = CorpSiteRules::AddressProblem(DBMemo1->toPlainText());
    if (!problem.isEmpty()) {
        Inform(problem);
        return;
    }
    accept();
}

void TCorpWebEdit::Inform(const QString &text)
{
    ShowMessage(this, text);
}
