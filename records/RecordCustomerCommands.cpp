/*
 * Runs two menu commands on behalf of a list window, reading its current row, selection and chosen
 * user at the moment of the click. SendSms hands the selected keys to OpenSms, which adds the
 * owner from SmsOwner and calls the replaceable OpenSmsWindow. The window owns this object as its
 * parent; the other references must stay valid as long.
 */
#include "records/RecordCustomerCommands.h"

#include "core/Common.h"
#include "core/ListWindow.h"
#include "messaging/GridColumns.h"
#include "messaging/SpSmsCreateForm.h"

#include <QMenu>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

RecordCustomerCommands::RecordCustomerCommands(TListWindowBase &window, TCommon &common, GridColumnsModel &columns,
                                               QString smsSource, bool othersOwnRowsOnly,
                                               std::function<void(const QString &)> inform)
    : QObject(&window)
    , window_(window)
    , common_(common)
    , columns_(columns)
    , smsSource_(std::move(smsSource))
    , othersOwnRowsOnly_(othersOwnRowsOnly)
    , inform_(std::move(inform))
{
    // The default opener is modal: the SMS window lives on the stack until exec returns.
    OpenSmsWindow = [this](const QString &source, const QStringList &ids, const QString &owner) {
        TSpSMSCreate sms(&window_);
        sms.PrepareForRecords(source, ids, owner);
        sms.exec();
    };
}

void RecordCustomerCommands::AddTo(QMenu &menu)
{
    menu.addAction(QStringLiteral("查看客户资料"), this, &RecordCustomerCommands::ShowCustomer);
    menu.addAction(QStringLiteral("给选中记录发送专项短信"), this, &RecordCustomerCommands::SendSms);
}

void RecordCustomerCommands::ShowCustomer()
{
    const int row = columns_.SourceRow(window_.Grid()->currentIndex());
    // Without a current row the command does nothing.
    if (row < 0)
        return;
    const qint64 contact = window_.Model()->record(row).value(QStringLiteral("LinkManId")).toLongLong();
    // Only the result 1 reads the list again; other results leave it as it is.
    if (common_.ShowContact(contact) == 1)
        window_.LoadRecords();
}

void RecordCustomerCommands::SendSms()
{
    if (!window_.Grid()->currentIndex().isValid()) {
        inform_(QStringLiteral("请先选择要发送短信的记录"));
        return;
    }
    OpenSms(window_.SelectedKeys());
}

// The administrator gets the user chosen in the list window; any other user gets his own id or,
// without othersOwnRowsOnly_, no restriction.
QString RecordCustomerCommands::SmsOwner() const
{
    if (common_.IsAdmin)
        return window_.ChosenUserId();
    return othersOwnRowsOnly_ ? common_.CurrentUserId : QString();
}

void RecordCustomerCommands::OpenSms(const QStringList &ids)
{
    OpenSmsWindow(smsSource_, ids, SmsOwner());
}
