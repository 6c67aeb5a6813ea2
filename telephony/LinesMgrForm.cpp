/*
 * Shows the telephone lines in a grid and lets the number and caller-ID format be changed. The
 * constructor builds the window, loads the rows through lines_ and only then sizes the columns.
 * Edits stay in lines_ until Button2Click takes in the open cell, refuses an empty number, saves,
 * and tells the CTI client to reload and log in again. A missing number or a failed save leaves
 * the dialog open; cancelling drops the pending edits with the model.
 */
#include "telephony/LinesMgrForm.h"

#include "core/ListQuery.h"
#include "core/MessageBoxes.h"
#include "messaging/GridColumns.h"
#include "messaging/HandlerErrors.h"
#include "telephony/CtiClient.h"
#include "telephony/LinesTable.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The caller-ID format picked from its two texts; the stored value is the index.
class CallIdTypeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItems(CallIdTypeTexts());
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The stored number is the position in the list. A null value reads as 0, and a number
        // outside the list is pulled to the nearer end, so 7 selects entry 1.
        static_cast<QComboBox *>(editor)->setCurrentIndex(qBound(0, index.data(Qt::EditRole).toInt(), 1));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The index goes back to the model, not the text, so the column keeps holding a number.
        model->setData(index, static_cast<QComboBox *>(editor)->currentIndex());
    }
};

} // namespace

TLinesMgrFrm::TLinesMgrFrm(TCommon &common, CtiClient &client, QWidget *parent)
    : QDialog(parent)
    , client_(client)
    , lines_(new LinesTableModel(common, this))
{
    setObjectName(QStringLiteral("LinesMgrFrm"));
    setWindowTitle(QStringLiteral("电话线路管理"));
    resize(527, 310);
    auto *layout = new QVBoxLayout(this);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setModel(lines_);
    // A view does not own its column delegates; the grid deletes this one as its parent.
    DBGridEh1->setItemDelegateForColumn(lines_->CallIdTypeColumn(), new CallIdTypeDelegate(DBGridEh1));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->verticalHeader()->hide();
    layout->addWidget(DBGridEh1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("注:请在电话不在通话时进行线路设置"), this));
    buttons->addStretch();
    Button2 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Button2->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    buttons->addWidget(Button2);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(Button2, &QPushButton::clicked, this, &TLinesMgrFrm::Button2Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // ShowMessage is called directly because a virtual call to Inform during construction would
    // not reach a subclass's override.
    HandlerError::Run([this](const QString &text) { ShowMessage(this, text); }, ListMessage::LoadFailed,
                      [this] { lines_->Load(); });
    for (const char *hidden : {"ID", "ClientIP"})
        DBGridEh1->setColumnHidden(lines_->fieldIndex(QLatin1String(hidden)), true);
    // Captions and values show whole (a number with its area code too); the last column takes
    // the width left.
    DBGridEh1->resizeColumnsToContents();
    // The number column is widened after resizeColumnsToContents, which would overwrite a width
    // set before it.
    const int number = lines_->fieldIndex(QStringLiteral("PhoneNums"));
    DBGridEh1->setColumnWidth(number, FittingWidth(*DBGridEh1, LongPhoneNumberSample, DBGridEh1->columnWidth(number)));
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
}

void TLinesMgrFrm::Button2Click()
{
    // The cell being typed counts as entered.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    const int empty = lines_->FirstRowWithoutNumber();
    if (empty >= 0) {
        // The cell to fill in becomes the current one before the message appears.
        DBGridEh1->setCurrentIndex(lines_->index(empty, lines_->PhoneNumsColumn()));
        Inform(QStringLiteral("电话号码不能为空，请输入电话号码。"));
        return;
    }
    const QString error = lines_->Save();
    if (!error.isEmpty()) {
        Inform(HandlerError::SaveFailed + error);
        return;
    }
    // Reached only after the save has succeeded, so the client is not asked to reload lines whose
    // changes were refused.
    client_.CtiReloadLines();
    client_.CtiLogout();
    client_.CtiLogin();
    accept();
}

void TLinesMgrFrm::Inform(const QString &text)
{
    ShowMessage(this, text);
}
