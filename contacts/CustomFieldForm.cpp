/*
 * Manages the user-defined contact columns. The manager dialog fills its list from the database
 * when it is built; adding runs through a small modal dialog into AddCustomField, dropping through
 * a confirmation. Both go to the database first and take an empty refusal text as success. The
 * list box changes after that, and RefreshContactList brings the shared contact list into line.
 */
#include "contacts/CustomFieldForm.h"

#include "contacts/AddrBookForm.h"
#include "contacts/ContactColumns.h"
#include "core/Common.h"
#include "core/DialogButtonRow.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The position is the type number: a radio button's id indexes this list, and AddCustomField turns
// the word back into the same number for CustomColumnType. Captions, ids and words must keep one
// order, e.g. 日期 is id 1 and "DateTime".
const QStringList TypeWords{QStringLiteral("Text"), QStringLiteral("DateTime"), QStringLiteral("Bool")};

} // namespace

TAddFieldFrm::TAddFieldFrm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AddFieldFrm"));
    setWindowTitle(QStringLiteral("增加字段"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    Edit1 = new QLineEdit(this);
    form->addRow(QStringLiteral("字段名称："), Edit1);
    layout->addLayout(form);
    auto *types = new QGroupBox(QStringLiteral("字段类型"), this);
    auto *row = new QHBoxLayout(types);
    RadioGroup1 = new QButtonGroup(this);
    int id = 0;
    for (const QString &caption : {QStringLiteral("文本"), QStringLiteral("日期"), QStringLiteral("布尔")}) {
        auto *button = new QRadioButton(caption, types);
        RadioGroup1->addButton(button, id++);
        row->addWidget(button);
    }
    RadioGroup1->button(0)->setChecked(true);
    layout->addWidget(types);
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    layout->addLayout(DialogButtonRow(this, ok, QStringLiteral("确定(&O)"), cancel, QStringLiteral("取消(&C)")));
    connect(ok, &QPushButton::clicked, this, &TAddFieldFrm::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TAddFieldFrm::Button1Click()
{
    if (Edit1->text().trimmed().isEmpty()) {
        ShowMessage(this, QStringLiteral("字段名不能为空"));
        return;
    }
    accept();
}

// One button is checked from the start and the group is exclusive, so checkedId is 0 to 2 here.
QString TAddFieldFrm::TypeWord() const
{
    return TypeWords.value(RadioGroup1->checkedId());
}

TCustomFieldForm::TCustomFieldForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("CustomFieldForm"));
    setWindowTitle(QStringLiteral("联系人自定义字段管理"));
    auto *layout = new QHBoxLayout(this);
    ListBox1 = new QListWidget(this);
    layout->addWidget(ListBox1, 1);
    auto *buttons = new QVBoxLayout;
    Button2 = new QPushButton(QStringLiteral("增 加(&A)"), this);
    Button3 = new QPushButton(QStringLiteral("删 除(&D)"), this);
    CloseButton = new QPushButton(QStringLiteral("关 闭(&C)"), this);
    for (QPushButton *button : {Button2, Button3, CloseButton}) {
        // Otherwise Enter in the dialog could press one of these buttons.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(Button2, &QPushButton::clicked, this, &TCustomFieldForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TCustomFieldForm::Button3Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // Only the administrator changes the shared contact table.
    Button2->setEnabled(Common->IsAdmin);
    Button3->setEnabled(Common->IsAdmin);
    FormCreate();
}

// The list is cleared before the read, so a failed read shows its message and leaves the list
// empty.
void TCustomFieldForm::FormCreate()
{
    ListBox1->clear();
    try {
        ListBox1->addItems(CustomColumnNames(*Common));
    } catch (const SqlError &error) {
        ShowMessage(this, ListMessage::LoadFailed + error.Text());
    }
}

int TCustomFieldForm::AddCustomField(const QString &name, const QString &typeWord)
{
    // "Bool" gives 2; an unknown word gives -1 and ends here before the database is touched.
    const int type = int(TypeWords.indexOf(typeWord));
    if (type < 0)
        return 0;
    const QString refusal = AddCustomColumn(*Common, name, CustomColumnType(type));
    if (!refusal.isEmpty()) {
        ShowMessage(this, refusal);
        return 0;
    }
    // The empty name says that no column went away, so a search in force keeps its condition.
    RefreshContactList(QString());
    return 1;
}

void TCustomFieldForm::Button2Click()
{
    TAddFieldFrm dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.Edit1->text();
    if (AddCustomField(name, dialog.TypeWord()) == 1)
        ListBox1->addItem(name);
}

void TCustomFieldForm::Button3Click()
{
    QListWidgetItem *item = ListBox1->currentItem();
    if (!item) {
        ShowMessage(this, QStringLiteral("请先勾选要删除的字段"));
        return;
    }
    if (!AskToConfirm(this, QStringLiteral("是否确定要删除选中的字段")))
        return;
    // Copied, because the item is deleted before the name is needed for the refresh.
    const QString name = item->text();
    const QString refusal = DropCustomColumn(*Common, name);
    if (!refusal.isEmpty()) {
        ShowMessage(this, refusal);
        return;
    }
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete ListBox1->takeItem(ListBox1->row(item));
    RefreshContactList(name);
}

// The dropped column is looked for in the text of the search condition, spelled as the dialect
// writes it; a hit clears the whole condition, not just the part that names the column. Without a
// contact list form there is nothing to refresh.
void TCustomFieldForm::RefreshContactList(const QString &droppedColumn)
{
    if (!AddrBookForm)
        return;
    // A search on the dropped column cannot run any more.
    if (!droppedColumn.isEmpty()
        && AddrBookForm->ExtraCondition().contains(Common->Dialect().Identifier(droppedColumn)))
        AddrBookForm->ExtraCondition().clear();
    if (AddrBookForm->ADOQuery1->IsOpen())
        AddrBookForm->LoadContacts();
    else
        AddrBookForm->ReadFields();
}
