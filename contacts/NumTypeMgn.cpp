/*
 * Edits the prefix rows in memory and writes them one at a time. User input passes through Edited
 * into rows_ and sets pending_; PostPending checks and saves that row before another becomes
 * current, a row is added or the Close button ends the dialog. The grid shows rows_ in the same
 * order, so a grid row number is also the index into rows_. showing_ silences the grid's
 * row-change signal while the code itself fills the grid or moves the selection.
 */
#include "contacts/NumTypeMgn.h"

#include "contacts/AddrBookForm.h"
#include "contacts/ContactMessages.h"
#include "core/Common.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString PrefixRule = QStringLiteral("号码前缀必需为3位数字");
}

// Common is dereferenced here, so it must be set before the dialog is made. FormCreate runs last
// because it fills the widgets created above it.
TNumTypeMgn::TNumTypeMgn(QWidget *owner) : QDialog(owner), table_(*Common)
{
    setObjectName(QStringLiteral("NumTypeMgn"));
    setWindowTitle(QStringLiteral("号码分类管理"));
    auto *layout = new QVBoxLayout(this);
    DBGridEh1 = new QTableWidget(0, 2, this);
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("号码前缀"), QStringLiteral("号码分类")});
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGridEh1, 1);
    auto *form = new QFormLayout;
    DBEdit1 = new QLineEdit(this);
    // Digits only, typed or pasted.
    DBEdit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), DBEdit1));
    DBLookupComboBox1 = new QComboBox(this);
    form->addRow(QStringLiteral("号码前缀(必需为3位数字)"), DBEdit1);
    form->addRow(QStringLiteral("号码类型"), DBLookupComboBox1);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("增加(&A)"), this);
    Button2 = new QPushButton(QStringLiteral("删除(&D)"), this);
    Button4 = new QPushButton(QStringLiteral("对地址簿号码类型整理"), this);
    Button3 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    for (QPushButton *button : {Button1, Button2, Button4, Button3}) {
        // Otherwise Enter in the prefix box would press one of the dialog's buttons.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TNumTypeMgn::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TNumTypeMgn::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TNumTypeMgn::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TNumTypeMgn::Button4Click);
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) { CurrentRowChanged(row, previous); });
    // textEdited and activated fire for the user's actions only, so filling the boxes from
    // ShowCurrent does not mark the row as changed.
    connect(DBEdit1, &QLineEdit::textEdited, this, &TNumTypeMgn::Edited);
    connect(DBLookupComboBox1, &QComboBox::activated, this, &TNumTypeMgn::Edited);
    resize(420, 400);
    FormCreate();
}

void TNumTypeMgn::FormCreate()
{
    // After a failed read the dialog still opens, with whatever lists were loaded before the
    // error.
    try {
        classes_ = table_.Classes();
        rows_ = table_.Rows();
    } catch (const SqlError &error) {
        Inform(ListMessage::LoadFailed + error.Text());
    }
    DBLookupComboBox1->clear();
    for (const NumberClassRow &numberClass : std::as_const(classes_))
        DBLookupComboBox1->addItem(numberClass.name, numberClass.id);
    ShowRows(0);
}

QString TNumTypeMgn::ClassName(int classId) const
{
    for (const NumberClassRow &numberClass : classes_) {
        if (numberClass.id == classId)
            return numberClass.name;
    }
    // Class id 0, not chosen yet, or an id without a class shows as an empty cell.
    return QString();
}

void TNumTypeMgn::ShowRows(int current)
{
    // Changing the row count or the current cell can fire currentCellChanged while the grid is
    // half filled, so the signal is ignored until the end and ShowCurrent is called once by hand.
    showing_ = true;
    DBGridEh1->setRowCount(int(rows_.size()));
    for (int row = 0; row < rows_.size(); ++row) {
        DBGridEh1->setItem(row, 0, new QTableWidgetItem(rows_[row].prefix));
        DBGridEh1->setItem(row, 1, new QTableWidgetItem(ClassName(rows_[row].classId)));
    }
    // Keeps the wanted row within the list: after the last of five rows is deleted, current is 4
    // but only rows 0 to 3 remain, so row 3 is chosen.
    if (!rows_.isEmpty())
        DBGridEh1->setCurrentCell(qBound(0, current, int(rows_.size()) - 1), 0);
    showing_ = false;
    ShowCurrent();
}

void TNumTypeMgn::ShowCurrent()
{
    const int row = DBGridEh1->currentRow();
    // Also false for an empty list, where the boxes are cleared and disabled.
    const bool any = row >= 0 && row < rows_.size();
    DBEdit1->setEnabled(any);
    DBLookupComboBox1->setEnabled(any);
    DBEdit1->setText(any ? rows_[row].prefix : QString());
    // A class not chosen yet shows no name.
    DBLookupComboBox1->setCurrentIndex(any ? DBLookupComboBox1->findData(rows_[row].classId) : -1);
}

void TNumTypeMgn::Edited()
{
    const int row = DBGridEh1->currentRow();
    if (row < 0 || row >= rows_.size())
        return;
    rows_[row].prefix = DBEdit1->text();
    // An empty class box is kept as 0, the value of a class not chosen yet.
    rows_[row].classId = DBLookupComboBox1->currentIndex() < 0 ? 0 : DBLookupComboBox1->currentData().toInt();
    pending_ = true;
}

bool TNumTypeMgn::PostPending()
{
    // Works on the grid's current row, so the edited row must still be current when this is
    // called.
    const int row = DBGridEh1->currentRow();
    if (!pending_ || row < 0 || row >= rows_.size())
        return true;
    // A refusal leaves pending_ set and the entry in rows_, so the user can correct it and the
    // next attempt checks it again.
    if (!IsNumberPrefix(rows_[row].prefix)) {
        Inform(PrefixRule);
        DBEdit1->setFocus();
        return false;
    }
    try {
        // The returned key is kept in the row; with id still 0 the next save would insert it a
        // second time.
        rows_[row].id = table_.Save(rows_[row]);
    } catch (const SqlError &error) {
        Inform(ContactMessage::SaveFailed + error.Text());
        return false;
    }
    pending_ = false;
    DBGridEh1->item(row, 0)->setText(rows_[row].prefix);
    DBGridEh1->item(row, 1)->setText(ClassName(rows_[row].classId));
    return true;
}

void TNumTypeMgn::CurrentRowChanged(int row, int previous)
{
    // The signal also comes when only the column changes, which needs no save.
    if (showing_ || row == previous)
        return;
    if (pending_) {
        // The row left must be written first; a refused one stays current.
        showing_ = true;
        // The grid has already moved on, but PostPending saves the current row, so the selection
        // goes back first and forward again afterwards. Going from row 2 to row 5 selects 2, saves
        // it, then selects 5. If the save is refused, the return skips ShowCurrent and the boxes
        // keep the entry.
        DBGridEh1->setCurrentCell(previous, 0);
        showing_ = false;
        if (!PostPending())
            return;
        showing_ = true;
        DBGridEh1->setCurrentCell(row, 0);
        showing_ = false;
    }
    ShowCurrent();
}

void TNumTypeMgn::Button1Click()
{
    if (!PostPending())
        return;
    // The new row exists only in rows_, with id 0, until PostPending stores it.
    rows_.append(NumberPrefixRow{});
    ShowRows(int(rows_.size()) - 1);
    // Set without waiting for input, so even an untouched new row is checked: its empty prefix is
    // refused when the user tries to leave it.
    pending_ = true;
    DBEdit1->setFocus();
}

void TNumTypeMgn::Button2Click()
{
    const int row = DBGridEh1->currentRow();
    if (row < 0 || row >= rows_.size())
        return;
    if (!AskToConfirm(this, QStringLiteral("是否确定要删除已选中的号码类型")))
        return;
    try {
        // A row never stored has nothing to delete in the database and is just dropped from the
        // list.
        if (rows_[row].id != 0)
            table_.Delete(rows_[row].id);
    } catch (const SqlError &error) {
        Inform(ContactMessage::SaveFailed + error.Text());
        return;
    }
    // The pending change belonged to the current row, which is now gone; left set, the flag would
    // make the next row look changed.
    pending_ = false;
    rows_.removeAt(row);
    // The same index now points at the row that followed the deleted one.
    ShowRows(row);
}

void TNumTypeMgn::Button3Click()
{
    // A refused entry keeps the dialog open.
    if (PostPending())
        accept();
}

void TNumTypeMgn::Button4Click()
{
    try {
        // An SqlError from the reclassifying skips Commit, and the handler returns before the list
        // is reloaded or success is reported.
        SqlTransaction transaction(*Common);
        Common->ReclassifyNumbers();
        transaction.Commit();
    } catch (const SqlError &error) {
        Inform(ContactMessage::SaveFailed + error.Text());
        return;
    }
    // The list shows the new classes.
    if (AddrBookForm)
        AddrBookForm->ReloadKeepingPosition();
    Inform(QStringLiteral("整理完成"));
}

void TNumTypeMgn::Inform(const QString &text)
{
    ShowMessage(this, text);
}
