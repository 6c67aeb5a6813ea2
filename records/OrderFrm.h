#pragma once
// TOrderFrm "订单管理": the orders of the visible users (orders_v), newest first, on the
// list-window base (search, quick date filters, user choice, delete with the files, hand-over,
// export); new and changed orders go through the order editor's openers; the listed orders
// print through a preview.

#include "core/ListWindow.h"
#include "records/RecordReport.h"

#include <QPointer>

class GridColumnsModel;
class QMenu;
class RecordCustomerCommands;
class TCommon;

class TOrderFrm : public TListWindowBase, public PeriodListWindow
{
    Q_OBJECT
public:
    void ShowPeriod(ListPeriod period) override { ShowListPeriod(period); }
    explicit TOrderFrm(TCommon &common, QWidget *parent = nullptr);

    GridColumnsModel *Columns = nullptr;
    QMenu *PopupMenu1 = nullptr;
    RecordCustomerCommands *CustomerCommands = nullptr;

    // Commands, named as the window's handlers.
    void Button1Click();       // 增加
    void dxBarButton7Click();  // 修改
    void dxBarButton4Click();  // 打印订单
    void N2Click();            // 查看客户资料
    void N5Click();            // 给选中记录发送专项短信
    // The printed orders of the list as filtered; an empty title when the list is empty.
    RecordReport ListOrderReport();
    // Opens the personalised SMS window on the orders.
    void SendSmsToOrders(const QStringList &orderIds);

protected:
    // The preview; tests look at the report instead.
    virtual void Preview(const RecordReport &report);

private:
    QVariantMap CurrentRecord() const;
    void AfterEditor(bool changed);

    TCommon &common_;
};

extern QPointer<TOrderFrm> OrderFrm;
