/*
 * Edits the list of numbers in CallNoRec. Added and changed rows wait in the model numbers_ until
 * Store submits them in a transaction, which happens after a deletion and whenever the dialog is
 * about to close. OK and the dialog's own ways of closing meet in done, which decides whether a
 * failed store keeps the window open.
 */
#include "telephony/RecNumSetForm.h"

#include "core/Common.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"
#include "core/TopFrame.h"
#include "messaging/HandlerErrors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlError>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>

TRecNumSetFrm::TRecNumSetFrm(TCommon &common, QWidget *parent)
    : QDialog(parent)
    , common_(common)
    , numbers_(new QSqlTableModel(this, common.Database()))
{
    setObjectName(QStringLiteral("RecNumSetFrm"));
    setWindowTitle(QStringLiteral("录音号码设置"));
    resize(454, 364);
    auto *layout = new QVBoxLayout(this);
    auto *header = new TTopFrame(this);
    header->SetTitle(QStringLiteral("不录音号码设置"));
    layout->addWidget(header);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGridEh1, 1);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("增加(&A)"), this);
    auto *remove = new QPushButton(QStringLiteral("删除(&D)"), this);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setDefault(true);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &TRecNumSetFrm::Button1Click);
    connect(remove, &QPushButton::clicked, this, &TRecNumSetFrm::Button2Click);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    numbers_->setEditStrategy(QSqlTableModel::OnManualSubmit);
    numbers_->setTable(QStringLiteral("CallNoRec"));
    // The sort order takes effect with the next select, so it is set first; the select that
    // submitAll runs later uses it too.
    numbers_->setSort(numbers_->fieldIndex(QStringLiteral("ID")), Qt::AscendingOrder);
    if (!numbers_->select())
        ShowMessage(this, ListMessage::LoadFailed + numbers_->lastError().text());
    ReadToEnd();
    numbers_->setHeaderData(numbers_->fieldIndex(QStringLiteral("CallId")), Qt::Horizontal, QStringLiteral("不录音号码"));
    DBGridEh1->setModel(numbers_);
    // Columns can be hidden only once the view has its model.
    DBGridEh1->setColumnHidden(numbers_->fieldIndex(QStringLiteral("ID")), true);
}

void TRecNumSetFrm::Button1Click()
{
    // The count before the insertion is the new row's index: with rows 0 to 2 present, the new one
    // is row 3. It is only pending until Store runs.
    const int row = numbers_->rowCount();
    numbers_->insertRow(row);
    const QModelIndex cell = numbers_->index(row, numbers_->fieldIndex(QStringLiteral("CallId")));
    DBGridEh1->setFocus();
    DBGridEh1->setCurrentIndex(cell);
    DBGridEh1->edit(cell);
}

void TRecNumSetFrm::Button2Click()
{
    const QModelIndex current = DBGridEh1->currentIndex();
    if (numbers_->rowCount() == 0 || !current.isValid())
        return;
    // Under manual submit a stored row is only marked here; Store deletes it in the database. The
    // same call also writes every other pending addition and edit.
    numbers_->removeRow(current.row());
    Store();
}

bool TRecNumSetFrm::Store()
{
    // Taking the focus away makes an open cell editor hand its text to the model; otherwise
    // submitAll would miss the number being typed.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    QString error;
    try {
        SqlTransaction transaction(common_);
        // A successful submitAll runs the select again, so there is a new statement to read to its
        // end before the commit.
        if (numbers_->submitAll()) {
            // The numbers stored are read again.
            ReadToEnd();
            transaction.Commit();
        }
        else
            error = numbers_->lastError().text();
    } catch (const SqlError &failure) {
        error = failure.Text();
    }
    // By now the transaction object is gone, so none is held while the message waits for the user.
    if (!error.isEmpty()) {
        Inform(HandlerError::SaveFailed + error);
        return false;
    }
    return true;
}

void TRecNumSetFrm::ReadToEnd()
{
    // A statement read to its end lets go of the database, which other users write meanwhile.
    while (numbers_->canFetchMore())
        numbers_->fetchMore();
}

bool TRecNumSetFrm::FormClose()
{
    return Store();
}

// OK stays open while the changes cannot be stored, so nothing typed is lost unseen; closing
// otherwise drops what could not be stored, as the message said.
void TRecNumSetFrm::done(int result)
{
    // FormClose stands first, so storing is tried whatever the result. If it fails, Accepted keeps
    // the dialog open, while Rejected, as from Escape, goes on to close it and revertAll drops the
    // rest.
    if (FormClose() || result != QDialog::Accepted) {
        numbers_->revertAll();
        QDialog::done(result);
    }
}

void TRecNumSetFrm::Inform(const QString &text)
{
    ShowMessage(this, text);
}
