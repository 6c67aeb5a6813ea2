#pragma once
// TWorkListFrm "工单管理": the work orders of the visible users (workList_v), newest number first,
// on the list-window base (search, quick date filters on the creation date, user choice, delete
// with the files, hand-over recording who handed it, export); the listed work orders print
// through a preview.

#include "core/ListWindow.h"
#include "records/RecordReport.h"

#include <QPointer>

class GridColumnsModel;
class QMenu;
class RecordCustomerCommands;
class TCommon;

// A reminder flag after its date was changed: an unset flag becomes set, a set or cleared one
// stays as the user left it.
QVariant ReminderFlagAfterDateChange(const QVariant &flag);

class TWorkListFrm : public TListWindowBase, public PeriodListWindow
{
    Q_OBJECT
public:
    void ShowPeriod(ListPeriod period) override { ShowListPeriod(period); }
    explicit TWorkListFrm(TCommon &common, QWidget *parent = nullptr);

    GridColumnsModel *Columns = nullptr;
    QMenu *PopupMenu1 = nullptr;
    RecordCustomerCommands *CustomerCommands = nullptr;

    void Button1Click();      // 增加
    void dxBarButton7Click(); // 修改
    void dxBarButton4Click(); // 打印工单
    void N2Click();           // 查看客户资料
    void N5Click();           // 给选中记录发送专项短信
    // The printed work orders of the list as filtered; an empty title when the list is empty.
    RecordReport ListWorkReport();

protected:
    virtual void Preview(const RecordReport &report);

private:
    TCommon &common_;
};

extern QPointer<TWorkListFrm> WorkListFrm;
