/*
 * Lets the user choose contact columns in a check list, either for an export to a workbook or for
 * the grid itself. Items are matched to the model's fields by caption and turned into logical
 * column numbers when the choice is used. The export dialog ticks its list from a template and
 * writes the model through TickTextModel, leaving the grid alone. The settings dialog starts from
 * the grid's present order and visibility and changes the grid on OK through ApplyToGrid. Both
 * dialogs hold references to the model and the grid, which must outlive them.
 */
#include "contacts/FieldSetForms.h"

#include "contacts/AddrBookForm.h"
#include "contacts/ContactListModel.h"
#include "contacts/FrozenColumns.h"
#include "core/Common.h"
#include "core/IniFile.h"
#include "core/MessageBoxes.h"
#include "core/SaveFileName.h"
#include "core/XlsxExport.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Compared with the captions, not with database column names, so a changed caption has to be
// changed here too.
const QStringList LeftOutTitles{QStringLiteral("选择"), QStringLiteral("ID"), QStringLiteral("分组编号"),
                                QStringLiteral("UserId"), QStringLiteral("选择1")};

// Yes/no columns show their ticks as "是" and "否" in the workbook; titles are the fields' captions,
// without the grid's sort marks.
class TickTextModel : public QIdentityProxyModel
{
public:
    // The typed reference is kept beside the source model because Fields() is not part of the Qt
    // model interface.
    explicit TickTextModel(ContactListModel &contacts) : contacts_(contacts) { setSourceModel(&contacts); }
    // Vertical headers, other roles and sections beyond the field list fall through to the source
    // model.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
            && section < contacts_.Fields().size())
            return contacts_.Fields()[section].label;
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole) {
            // A valid check state is what marks a yes/no cell; other cells give an invalid value
            // and keep their own text. A partly checked cell would read "否".
            const QVariant tick = QIdentityProxyModel::data(index, Qt::CheckStateRole);
            if (tick.isValid())
                return tick.toInt() == Qt::Checked ? QStringLiteral("是") : QStringLiteral("否");
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    const ContactListModel &contacts_;
};

// Replaces the list's content. The item's constructor appends it to the list, which then owns it,
// so there is no add call and nothing to delete here.
void FillCheckList(QListWidget &list, const QList<CheckedTitle> &items)
{
    list.clear();
    for (const CheckedTitle &entry : items) {
        auto *item = new QListWidgetItem(entry.title, &list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
    }
}

// Reads the items in their present order, so rows moved by the arrows or by dragging come out
// where they now stand.
QList<CheckedTitle> CheckListItems(const QListWidget &list)
{
    QList<CheckedTitle> items;
    for (int i = 0; i < list.count(); ++i)
        items << CheckedTitle{list.item(i)->text(), list.item(i)->checkState() == Qt::Checked};
    return items;
}

QList<CheckedTitle> Unticked(const QStringList &titles)
{
    QList<CheckedTitle> items;
    for (const QString &title : titles)
        items << CheckedTitle{title, false};
    return items;
}

void TickAll(QListWidget &list, bool ticked)
{
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// The button belongs to owner; the layout just places it. Auto-default is switched off so that
// Enter in the dialog does not press one of the buttons.
QPushButton *AddButton(QLayout *layout, QWidget *owner, const QString &caption)
{
    auto *button = new QPushButton(caption, owner);
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

// Translates a caption into the model's column number, or -1 when no field has it. Of two fields
// with the same caption the first one is found.
int LogicalColumnOf(const ContactListModel &contacts, const QString &title)
{
    for (int column = 0; column < contacts.columnCount(); ++column) {
        if (contacts.Fields()[column].label == title)
            return column;
    }
    return -1;
}

// The list applied to the grid: columns shown or hidden and moved behind the mark column.
void ApplyToGrid(QTableView &grid, const ContactListModel &contacts, const QList<CheckedTitle> &items)
{
    QHeaderView *header = grid.horizontalHeader();
    QList<TitledColumn> columns;
    // Collected in visual order, as the user sees the columns, because ApplyColumnList works on
    // the grid's current order. The model's fields are numbered logically, hence the step through
    // logicalIndex.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        columns << TitledColumn{contacts.Fields()[logical].label, !grid.isColumnHidden(logical)};
    }
    const QList<TitledColumn> applied = ApplyColumnList(columns, items);
    for (int position = 0; position < applied.size(); ++position) {
        const int logical = LogicalColumnOf(contacts, applied[position].title);
        if (logical < 0)
            continue;
        // Positions are filled from left to right, so a later move does not disturb the columns
        // already placed. The visual index is looked up anew each time because the moves before it
        // shifted the remaining columns.
        header->moveSection(header->visualIndex(logical), position);
        grid.setColumnHidden(logical, !applied[position].visible);
    }
    // Hiding a column moves no section, and the frozen view chooses its columns again only on
    // moves, count changes and model resets. It is therefore told here, once the whole layout is
    // in place.
    if (AddrBookForm && &grid == AddrBookForm->DBGridEh1)
        AddrBookForm->FrozenCols->Update();
}

} // namespace

// The titles come in the order of the field list, not in the grid's visual order.
QStringList ColumnChoiceTitles(const ContactListModel &contacts)
{
    QStringList titles;
    for (const QString &title : VisibleFieldLabels(contacts.Fields())) {
        if (!LeftOutTitles.contains(title))
            titles << title;
    }
    return titles;
}

TExportFieldSetFrm::TExportFieldSetFrm(QWidget *owner, ContactListModel &contacts, QTableView &grid,
                                       const QString &iniFile)
    : QDialog(owner), contacts_(contacts), grid_(grid), templates_(iniFile)
{
    setObjectName(QStringLiteral("ExportFieldSetFrm"));
    setWindowTitle(QStringLiteral("导出字段设置"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("模板："), this));
    ComboBox1 = new QComboBox(this);
    top->addWidget(ComboBox1, 1);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("字段列表：（勾选的字段为要导出的字段）"), this));
    CheckListBox1 = new QListWidget(this);
    layout->addWidget(CheckListBox1, 1);
    auto *row = new QHBoxLayout;
    QPushButton *all = AddButton(row, this, QStringLiteral("全选"));
    QPushButton *none = AddButton(row, this, QStringLiteral("全不选"));
    QPushButton *save = AddButton(row, this, QStringLiteral("另存模板"));
    QPushButton *remove = AddButton(row, this, QStringLiteral("删除模板"));
    Button5 = AddButton(row, this, QStringLiteral("导出(&O)"));
    QPushButton *close = AddButton(row, this, QStringLiteral("关闭(&C)"));
    layout->addLayout(row);
    connect(all, &QPushButton::clicked, this, [this] { TickAll(*CheckListBox1, true); });
    connect(none, &QPushButton::clicked, this, [this] { TickAll(*CheckListBox1, false); });
    connect(save, &QPushButton::clicked, this, &TExportFieldSetFrm::Button4Click);
    connect(remove, &QPushButton::clicked, this, &TExportFieldSetFrm::Button3Click);
    connect(Button5, &QPushButton::clicked, this, &TExportFieldSetFrm::Button5Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires on the user's choice and not on setCurrentIndex, so the first fill at the
    // end of the constructor is an explicit call.
    connect(ComboBox1, &QComboBox::activated, this, &TExportFieldSetFrm::ComboBox1Change);
    // The file dialog, the name prompt and the Yes/No question are called through members, so a
    // caller can put other functions in their place after construction.
    ChooseFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("导出"), QString(), QStringLiteral("XLSX Files(*.xlsx)"));
    };
    AskTemplateName = [] {
        return TCommon::InputText(QStringLiteral("输入框"), QStringLiteral("请输入模板名称"), QString());
    };
    AskYesNo = [this](const QString &question) { return AskToConfirm(this, question); };
    // The default template must stay at index 0: ComboBox1Change and Button3Click recognise it by
    // that index, not by its name.
    ComboBox1->addItem(DefaultExportTemplate);
    ComboBox1->addItems(templates_.Names());
    ComboBox1->setCurrentIndex(0);
    ComboBox1Change();
}

// Builds the check list anew from the current fields, so ticks changed by hand are lost. Under a
// stored template, fields it does not name come out unticked, and names that are no longer fields
// are ignored.
void TExportFieldSetFrm::ComboBox1Change()
{
    QList<CheckedTitle> items = Unticked(ColumnChoiceTitles(contacts_));
    if (ComboBox1->currentIndex() == 0) {
        for (CheckedTitle &item : items)
            item.checked = true;
    } else {
        items = TickTemplate(items, templates_.Titles(ComboBox1->currentText()));
    }
    FillCheckList(*CheckListBox1, items);
}

void TExportFieldSetFrm::Button4Click()
{
    const QString name = AskTemplateName().trimmed();
    if (name.isEmpty()) {
        ShowMessage(this, QStringLiteral("名称不能为空"));
        return;
    }
    QStringList ticked;
    for (const CheckedTitle &item : CheckListItems(*CheckListBox1)) {
        if (item.checked)
            ticked << item.title;
    }
    try {
        templates_.Save(name, ticked);
    } catch (const TIniWriteError &error) {
        ShowMessage(this, QStringLiteral("保存失败，原因：") + error.text);
        return;
    }
    // Saving under a listed name replaces the stored titles, so the combo box gets no second
    // entry.
    if (ComboBox1->findText(name) < 0)
        ComboBox1->addItem(name);
}

void TExportFieldSetFrm::Button3Click()
{
    // Covers the default template at 0 and also -1, when nothing is selected.
    if (ComboBox1->currentIndex() <= 0) {
        ShowMessage(this, QStringLiteral("不能删除默认模板"));
        return;
    }
    try {
        templates_.Remove(ComboBox1->currentText());
    } catch (const TIniWriteError &error) {
        ShowMessage(this, QStringLiteral("保存失败，原因：") + error.text);
        return;
    }
    // Removed from the combo box after the file was written, so a failed write leaves the entry to
    // choose.
    ComboBox1->removeItem(ComboBox1->currentIndex());
    ComboBox1->setCurrentIndex(0);
}

// Returns an empty text on success, else the error to show. The collected numbers are the contact
// model's columns; they fit TickTextModel as well, because an identity proxy keeps rows and
// columns unchanged.
QString TExportFieldSetFrm::ExportTo(const QString &path)
{
    QList<int> columns;
    for (const CheckedTitle &item : CheckListItems(*CheckListBox1)) {
        const int column = LogicalColumnOf(contacts_, item.title);
        if (item.checked && column >= 0)
            columns << column;
    }
    TickTextModel ticks(contacts_);
    return XlsxExport::Write(ticks, path, columns);
}

void TExportFieldSetFrm::Button5Click()
{
    // Counted before the file dialog opens, so a choice of fewer than two fields costs the user no
    // file name and leaves the dialog open.
    int ticked = 0;
    for (const CheckedTitle &item : CheckListItems(*CheckListBox1))
        ticked += item.checked ? 1 : 0;
    if (ticked < 2) {
        ShowMessage(this, QStringLiteral("必需至少选择2个字段"));
        return;
    }
    const QString chosen = ChooseFile();
    const QString path = XlsxExport::FileName(chosen);
    // A refused replacement ends the export as a cancelled dialog does.
    const QString question = SaveFileName::ReplaceQuestion(chosen, path);
    // The empty name is tested first, so a cancelled file dialog leads to no replacement question.
    // An empty question means that there is nothing to ask.
    if (chosen.isEmpty() || (!question.isEmpty() && !AskYesNo(question))) {
        reject();
        return;
    }
    const QString error = ExportTo(path);
    // The message carries the outcome; the dialog closes as accepted after a failed export too.
    ShowMessage(this, error.isEmpty() ? QStringLiteral("导出完成") : error);
    accept();
}

TFieldSetForm::TFieldSetForm(QWidget *owner, ContactListModel &contacts, QTableView &grid)
    : QDialog(owner), contacts_(contacts), grid_(grid)
{
    setObjectName(QStringLiteral("FieldSetForm"));
    setWindowTitle(QStringLiteral("列表字段显示设置"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("字段列表：（勾选的字段为要显示的字段）"), this));
    auto *middle = new QHBoxLayout;
    auto *arrows = new QVBoxLayout;
    QPushButton *up = AddButton(arrows, this, QStringLiteral("▲"));
    QPushButton *down = AddButton(arrows, this, QStringLiteral("▼"));
    arrows->addStretch();
    middle->addLayout(arrows);
    CheckListBox1 = new QListWidget(this);
    // Dragging reorders the rows in the widget itself. Nothing has to be recorded, since OK reads
    // the list from top to bottom.
    CheckListBox1->setDragDropMode(QAbstractItemView::InternalMove);
    middle->addWidget(CheckListBox1, 1);
    layout->addLayout(middle, 1);
    auto *row = new QHBoxLayout;
    QPushButton *all = AddButton(row, this, QStringLiteral("全选"));
    QPushButton *none = AddButton(row, this, QStringLiteral("全不选"));
    QPushButton *defaults = AddButton(row, this, QStringLiteral("恢复默认"));
    QPushButton *ok = AddButton(row, this, QStringLiteral("确定(&O)"));
    QPushButton *cancel = AddButton(row, this, QStringLiteral("取消(&C)"));
    layout->addLayout(row);
    connect(up, &QPushButton::clicked, this, &TFieldSetForm::BitBtn1Click);
    connect(down, &QPushButton::clicked, this, &TFieldSetForm::BitBtn2Click);
    connect(all, &QPushButton::clicked, this, [this] { TickAll(*CheckListBox1, true); });
    connect(none, &QPushButton::clicked, this, [this] { TickAll(*CheckListBox1, false); });
    connect(defaults, &QPushButton::clicked, this, &TFieldSetForm::Button7Click);
    connect(ok, &QPushButton::clicked, this, &TFieldSetForm::Button5Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

// Shows the grid as it stands: items in visual order, ticked when the column is visible.
void TFieldSetForm::FormCreate()
{
    QHeaderView *header = grid_.horizontalHeader();
    const QList<ContactField> &fields = contacts_.Fields();
    QList<CheckedTitle> items;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        // The range test comes first because the next two index the field list. The mark column is
        // left out since it is not the user's to move: ApplyColumnList places the items behind it.
        if (logical >= fields.size() || fields[logical].hidden || fields[logical].label == QStringLiteral("选择"))
            continue;
        items << CheckedTitle{fields[logical].label, !grid_.isColumnHidden(logical)};
    }
    FillCheckList(*CheckListBox1, items);
}

// Refills the list alone, with the fields in their own order and ticked; the grid stays as it is
// until OK.
void TFieldSetForm::Button7Click()
{
    QList<CheckedTitle> items = Unticked(ColumnChoiceTitles(contacts_));
    for (CheckedTitle &item : items)
        item.checked = true;
    FillCheckList(*CheckListBox1, items);
}

// Shifts the current row by the given step and does nothing at either end of the list. The row has
// to be tested by itself: with no current row, -1 + 1 gives 0, which would pass as a target.
void TFieldSetForm::Move(int by)
{
    const int row = CheckListBox1->currentRow();
    const int target = row + by;
    if (row < 0 || target < 0 || target >= CheckListBox1->count())
        return;
    QListWidgetItem *item = CheckListBox1->takeItem(row);
    CheckListBox1->insertItem(target, item);
    // The selection follows the item, so repeated clicks keep moving the same one.
    CheckListBox1->setCurrentRow(target);
}

void TFieldSetForm::BitBtn1Click()
{
    Move(-1);
}

void TFieldSetForm::BitBtn2Click()
{
    Move(1);
}

void TFieldSetForm::Button5Click()
{
    const QList<CheckedTitle> items = CheckListItems(*CheckListBox1);
    // Also true for an empty list, so the grid cannot be left with the offered columns all hidden.
    if (std::none_of(items.begin(), items.end(), [](const CheckedTitle &item) { return item.checked; })) {
        ShowMessage(this, QStringLiteral("必需至少显示一个字段"));
        return;
    }
    ApplyToGrid(grid_, contacts_, items);
    accept();
}
