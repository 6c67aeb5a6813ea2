/*
 * Edits one contact group's name, parent and shown columns in a modal form. The constructor builds
 * the widgets and then FormCreate fills them from the database and from FieldList. OK passes the
 * input to GroupEditRefusal and, if nothing is refused, stores the ticked labels in FieldList and
 * accepts. The caller then reads Edit1, ParentId and FieldList.
 */
#include "contacts/ContactGroupEdit.h"

#include "core/Common.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"
#include "core/Utils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Counts the steps up to a group without a parent: 5 under 2 under 1 gives 2. The limit of 32 ends
// the walk when parent links form a loop.
int Depth(const ContactGroupList &groups, int id)
{
    int depth = 0;
    for (const ContactGroupRow *row = groups.Find(id); row && row->parentId != 0 && depth < 32;
         row = groups.Find(row->parentId))
        ++depth;
    return depth;
}

// Places each group directly before its descendants, which the indented list needs to read as a
// tree. The order list doubles as the record of ids already placed, so none is entered twice.
void AddInTreeOrder(const ContactGroupList &groups, int parentId, QList<int> &order)
{
    for (int id : groups.ChildrenOf(parentId)) {
        if (order.contains(id))
            continue;
        order << id;
        AddInTreeOrder(groups, id, order);
    }
}

} // namespace

TGroupEdit::TGroupEdit(QWidget *owner, const QString &fieldList, const QStringList &fieldLabels)
    : QDialog(owner)
    , FieldList(fieldList)
{
    setWindowTitle(QStringLiteral("分组设置"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(50);
    dxDBLookupTreeView1 = new QComboBox(this);
    dxDBLookupTreeView1->setMaxVisibleItems(10);
    form->addRow(QStringLiteral("分组名称："), Edit1);
    form->addRow(QStringLiteral("所属分组："), dxDBLookupTreeView1);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("字段列表：（勾选要显示的字段）"), this));
    CheckListBox1 = new QListWidget(this);
    layout->addWidget(CheckListBox1, 1);
    auto *buttons = new QHBoxLayout;
    Button3 = new QPushButton(QStringLiteral("全选"), this);
    Button4 = new QPushButton(QStringLiteral("全不选"), this);
    Button1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Button2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Button1->setDefault(true);
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TGroupEdit::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &TGroupEdit::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TGroupEdit::Button4Click);
    resize(360, 460);
    // Must stay last: it fills the combo box and the check list created above.
    FormCreate(fieldLabels);
}

void TGroupEdit::FormCreate(const QStringList &fieldLabels)
{
    // Without a database object, or after a failed load, the dialog still opens; the parent list
    // is then empty until SetParentGroups is called.
    if (Common) {
        try {
            SetParentGroups(LoadContactGroups(
                *Common, ContactGroupParentSql(Common->Dialect(), Common->IsAdmin, Common->CurrentUserId)));
        } catch (const SqlError &error) {
            ShowMessage(this, ListMessage::LoadFailed + error.Text());
        }
    }
    const QStringList ticked = FromCommaText(FieldList);
    for (const QString &label : GroupFieldChoices(fieldLabels)) {
        auto *item = new QListWidgetItem(label, CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // An empty field list ticks everything, matching GroupShowsColumn, where empty means that
        // all columns are shown.
        item->setCheckState(FieldList.isEmpty() || ticked.contains(label) ? Qt::Checked : Qt::Unchecked);
    }
}

void TGroupEdit::SetParentGroups(const ContactGroupList &groups)
{
    // Read before clear(), which would lose the selection.
    const int chosen = ParentId();
    groups_ = groups;
    dxDBLookupTreeView1->clear();
    QList<int> order;
    AddInTreeOrder(groups_, 0, order);
    for (int id : order) {
        const QString indent(Depth(groups_, id) * 4, QLatin1Char(' '));
        // Each id was taken from groups_ itself, so Find has a row for it. The id travels as item
        // data because the caption is indented and need not be unique.
        dxDBLookupTreeView1->addItem(indent + groups_.Find(id)->caption, id);
    }
    // Also needed when nothing was chosen: a combo box selects its first entry once it is filled,
    // and this sets it back to none.
    SelectParent(chosen);
}

void TGroupEdit::SelectParent(int id)
{
    // An id that is not listed gives index -1, which clears the selection.
    dxDBLookupTreeView1->setCurrentIndex(dxDBLookupTreeView1->findData(id));
}

int TGroupEdit::ParentId() const
{
    // Without a selection the data is an invalid variant, which converts to 0.
    return dxDBLookupTreeView1->currentData().toInt();
}

void TGroupEdit::Button1Click()
{
    QStringList ticked;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            ticked << CheckListBox1->item(i)->text();
    }
    // A disabled parent picker tells the check to leave the parent alone, since the user could not
    // change it.
    const QString refusal = GroupEditRefusal(Edit1->text(), dxDBLookupTreeView1->isEnabled(), ParentId(),
                                             int(ticked.size()));
    if (!refusal.isEmpty()) {
        Refuse(refusal);
        if (Edit1->text().isEmpty())
            Edit1->setFocus();
        return;
    }
    // Written only after the check has passed, so a refused or cancelled dialog leaves the
    // caller's list untouched. The labels come in the order of the check list, not in that of the
    // old text.
    FieldList = ToCommaText(ticked);
    accept();
}

void TGroupEdit::Button3Click()
{
    TickAll(true);
}

void TGroupEdit::Button4Click()
{
    TickAll(false);
}

void TGroupEdit::TickAll(bool ticked)
{
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TGroupEdit::Refuse(const QString &text)
{
    ShowMessage(this, text);
}
