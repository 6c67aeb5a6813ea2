#pragma once
// "查看客户资料" and "给选中记录发送专项短信" of the order and work-order lists' pop-up menu: the
// current row's customer card, and personalised SMS to the customers of the selected rows.

#include <QObject>
#include <QStringList>

#include <functional>

class GridColumnsModel;
class QMenu;
class TCommon;
class TListWindowBase;

class RecordCustomerCommands : public QObject
{
public:
    // smsSource is the SMS window's source ("Order", "Work"); with othersOwnRowsOnly the SMS of
    // a user who is not the administrator takes only his own rows.
    RecordCustomerCommands(TListWindowBase &window, TCommon &common, GridColumnsModel &columns, QString smsSource,
                           bool othersOwnRowsOnly, std::function<void(const QString &)> inform);

    void AddTo(QMenu &menu);
    void ShowCustomer();
    void SendSms();
    // The user the SMS window restricts the rows to; empty for none.
    QString SmsOwner() const;
    void OpenSms(const QStringList &ids);

    // Opens the personalised SMS window; tests look at the request instead.
    std::function<void(const QString &source, const QStringList &ids, const QString &owner)> OpenSmsWindow;

private:
    TListWindowBase &window_;
    TCommon &common_;
    GridColumnsModel &columns_;
    QString smsSource_;
    bool othersOwnRowsOnly_;
    std::function<void(const QString &)> inform_;
};
