/*
 * Edits the channels a user can see, in a grid with two fields below it that show the current row.
 * rows_ and the grid model keep the same order, so a grid row number is also the index into rows_.
 * Typing sets edited_; moving to another row, adding a channel or pressing the close button calls
 * Post, which saves the fields and, on failure, stops that action. Load reads the rows anew and
 * ends in ShowCurrent, which refills the fields and clears edited_.
 */
#include "records/CorpWebMgr.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "records/CorpSiteRules.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString ChannelSaveFailed = QStringLiteral("保存失败，原因：");
const QString ChannelQueryFailed = QStringLiteral("查询失败\r\n原因：");

} // namespace

TCorpWebMgr::TCorpWebMgr(TCommon &common, QWidget *parent)
    : QDialog(parent), common_(common), model_(new QStandardItemModel(0, 2, this))
{
    setWindowTitle(QStringLiteral("企业频道管理"));
    auto *layout = new QVBoxLayout(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("频道名称"), QStringLiteral("频道网址")});
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setModel(model_);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->setColumnWidth(1, 259);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGridEh1, 1);
    // The signal arrives while the fields still hold the previous row's text, so the handler needs
    // that row's number to save it.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                CurrentRowChanged(current.row(), previous.row());
            });

    layout->addWidget(new QLabel(QStringLiteral("频道名称："), this));
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setMaxLength(20);
    layout->addWidget(DBEdit1);
    layout->addWidget(new QLabel(QStringLiteral("频道网址："), this));
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setFixedHeight(60);
    layout->addWidget(DBMemo1);
    // textChanged also fires when ShowCurrent sets the texts; showing_ keeps that from counting as
    // typing.
    const auto markEdited = [this] {
        if (!showing_)
            edited_ = true;
    };
    connect(DBEdit1, &QLineEdit::textChanged, this, markEdited);
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, markEdited);

    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("增加(&A)"), this);
    Button2 = new QPushButton(QStringLiteral("删除(&D)"), this);
    Button3 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    buttons->addStretch();
    for (QPushButton *button : {Button1, Button2, Button3}) {
        // Buttons in a QDialog are auto-default, so otherwise Enter in the name field could press
        // one of them and, say, add a channel.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TCorpWebMgr::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TCorpWebMgr::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TCorpWebMgr::Button3Click);
    resize(480, 420);
    Load();
}

ChannelUser TCorpWebMgr::User() const
{
    return {common_.CurrentUserId, common_.IsAdmin};
}

void TCorpWebMgr::Load(int currentId)
{
    try {
        rows_ = ChannelStore::Visible(common_, common_.CurrentUserId);
    } catch (const SqlError &error) {
        // After a failed query the grid ends up empty and the fields read-only, rather than
        // showing old rows.
        rows_.clear();
        Inform(ChannelQueryFailed + error.Text());
    }
    showing_ = true;
    // Without the blocker, emptying and refilling the grid would run CurrentRowChanged, and Post
    // could save pending edits under a row number that no longer fits rows_.
    const QSignalBlocker blocker(DBGridEh1->selectionModel());
    model_->setRowCount(0);
    // Stays 0, the first row, when currentId is not in the list.
    int current = 0;
    for (const ChannelRow &row : std::as_const(rows_)) {
        if (row.id == currentId)
            current = model_->rowCount();
        model_->appendRow({new QStandardItem(row.name), new QStandardItem(row.address)});
    }
    if (!rows_.isEmpty())
        DBGridEh1->selectRow(current);
    showing_ = false;
    // Needed because the blocked signal did not refresh the fields.
    ShowCurrent();
}

int TCorpWebMgr::CurrentId() const
{
    const int row = DBGridEh1->currentIndex().row();
    return row >= 0 && row < rows_.size() ? rows_[row].id : 0;
}

void TCorpWebMgr::ShowCurrent()
{
    const int row = DBGridEh1->currentIndex().row();
    const bool any = row >= 0 && row < rows_.size();
    showing_ = true;
    DBEdit1->setText(any ? rows_[row].name : QString());
    DBMemo1->setPlainText(any ? rows_[row].address : QString());
    // Without a current row the fields are empty and read-only, so nothing can be typed that has
    // no row to go to.
    const bool changeable = any && ChannelRules::MayChange(User(), rows_[row].userId);
    DBEdit1->setReadOnly(!changeable);
    DBMemo1->setReadOnly(!changeable);
    showing_ = false;
    // The fields now show what rows_ holds, so there is nothing to save.
    edited_ = false;
}

void TCorpWebMgr::CurrentRowChanged(int row, int previousRow)
{
    Q_UNUSED(row);
    // The row being left is saved before ShowCurrent overwrites the fields. previousRow is -1 when
    // there was none, and Post then does nothing.
    if (!Post(previousRow)) {
        // The row stays current with its edits, as the user left them.
        const QSignalBlocker blocker(DBGridEh1->selectionModel());
        // Unblocked, this call would emit currentRowChanged and enter this method again.
        DBGridEh1->selectRow(previousRow);
        return;
    }
    ShowCurrent();
}

// Gives true also when there was nothing to save. After false the user has been told why and
// edited_ is still set, so the next call tries again.
bool TCorpWebMgr::Post(int row)
{
    if (!edited_ || row < 0 || row >= rows_.size())
        return true;
    // The copy carries id, userId and parentId along; Update writes the parent too, so it must
    // hold the present one. If saving fails, rows_ is untouched.
    ChannelRow edited = rows_[row];
    edited.name = DBEdit1->text().trimmed();
    edited.address = DBMemo1->toPlainText().trimmed();
    QString problem = CorpSiteRules::AddressProblem(edited.address);
    try {
        if (problem.isEmpty())
            problem = ChannelStore::Update(common_, User(), edited);
    } catch (const SqlError &error) {
        problem = ChannelSaveFailed + error.Text();
    }
    if (!problem.isEmpty()) {
        Inform(problem);
        return false;
    }
    // Only after a successful update do rows_ and the grid take over the trimmed texts.
    rows_[row] = edited;
    model_->item(row, 0)->setText(edited.name);
    model_->item(row, 1)->setText(edited.address);
    edited_ = false;
    return true;
}

void TCorpWebMgr::Button1Click()
{
    // Load will replace the fields, so pending edits are saved first, and a failure stops the
    // adding.
    if (!Post(DBGridEh1->currentIndex().row()))
        return;
    int id = 0;
    try {
        // The channel is stored empty, with parent 0, before the user types anything; done()
        // removes it if it is still empty then.
        id = ChannelStore::Insert(common_, common_.CurrentUserId, ChannelRow{});
    } catch (const SqlError &error) {
        Inform(ChannelSaveFailed + error.Text());
        return;
    }
    Load(id);
    DBEdit1->setFocus();
}

void TCorpWebMgr::Button2Click()
{
    const int row = DBGridEh1->currentIndex().row();
    if (row < 0 || row >= rows_.size())
        return;
    // The right is checked before the question: a refusal after a yes would waste the answer.
    if (!ChannelRules::MayChange(User(), rows_[row].userId)) {
        Inform(ChannelRules::NotAllowed);
        return;
    }
    if (!Confirm(ChannelRules::DeleteOneQuestion(rows_[row].name)))
        return;
    QString problem;
    try {
        problem = ChannelStore::DeleteOne(common_, User(), rows_[row].id);
    } catch (const SqlError &error) {
        problem = QStringLiteral("删除失败，原因：") + error.Text();
    }
    if (!problem.isEmpty()) {
        Inform(problem);
        return;
    }
    // Pending edits are not saved before this: they belong to the deleted row, and reloading drops
    // them.
    Load();
}

void TCorpWebMgr::Button3Click()
{
    // Only this button saves before closing. Escape and the window's close box go through
    // reject(), which leaves pending edits unsaved.
    if (Post(DBGridEh1->currentIndex().row()))
        accept();
}

// QDialog's accept() and reject() both call this, so the clean-up runs either way. A database
// error is reported but does not keep the dialog open.
void TCorpWebMgr::done(int result)
{
    // Channels added and left without name and address do not survive the dialog.
    try {
        ChannelStore::RemoveEmpty(common_, common_.CurrentUserId);
    } catch (const SqlError &error) {
        Inform(ChannelSaveFailed + error.Text());
    }
    QDialog::done(result);
}

void TCorpWebMgr::Inform(const QString &text)
{
    ShowMessage(this, text);
}

bool TCorpWebMgr::Confirm(const QString &question)
{
    return AskToConfirm(this, question);
}
