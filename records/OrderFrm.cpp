/*
 * Builds the window that lists order lines and routes its commands. OrderListSettings tells the
 * list base what to read and how to search, delete and export, and the constructor then adds the
 * columns, the menu and the customer commands on top. Adding and changing go through WindowOpeners
 * by name, so this window needs no editor class, and AfterEditor reloads the list when an opener
 * reports a change. Printing runs the list's select again, groups the rows by order number and
 * hands them through OrderReport and CombinedReport to Preview.
 */
#include "records/OrderFrm.h"

#include "core/Common.h"
#include "core/SearchCondition.h"
#include "core/WindowOpeners.h"
#include "messaging/GridColumns.h"
#include "records/OrderReport.h"
#include "records/RecordCustomerCommands.h"
#include "records/RecordEditors.h"
#include "records/RecordListParts.h"
#include "records/ReportPreview.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// Turns null by itself when the window it points to is destroyed, so test it before each use.
QPointer<TOrderFrm> OrderFrm;

namespace {

// Works on its own copy, so a column can be wrapped in place inside the list below.
GridColumn NotSorted(GridColumn column)
{
    column.sortable = false;
    return column;
}

// Serves both the grid and the search: OrderListSettings makes a search field of each entry, so a
// column added or renamed here changes the search choices too. The field names must exist in
// orders_v, which the list selects from.
QList<GridColumn> OrderGridColumns()
{
    return {{QStringLiteral("OrderId"), QStringLiteral("订单编号"), 100},
            {QStringLiteral("OrderState"), QStringLiteral("订单状态"), 80},
            {QStringLiteral("姓名"), QStringLiteral("姓名"), 80},
            {QStringLiteral("单位"), QStringLiteral("单位"), 120},
            {QStringLiteral("商品名称"), QStringLiteral("商品名称"), 120},
            {QStringLiteral("rDate"), QStringLiteral("日期时间"), 130},
            MoneyColumn(QStringLiteral("SalePrice"), QStringLiteral("销售价格"), 80),
            MoneyColumn(QStringLiteral("SettlementPrice"), QStringLiteral("结算单价"), 80),
            MoneyColumn(QStringLiteral("OtherFee"), QStringLiteral("其它费用"), 80),
            {QStringLiteral("payMode"), QStringLiteral("付款类型"), 120},
            {QStringLiteral("discount"), QStringLiteral("折扣"), 50},
            {QStringLiteral("InvoiceState"), QStringLiteral("发票状态"), 100},
            {QStringLiteral("Nums"), QStringLiteral("数量"), 60},
            MoneyColumn(QStringLiteral("Amount"), QStringLiteral("总金额"), 80),
            {QStringLiteral("payType"), QStringLiteral("付款类型"), 100},
            {QStringLiteral("InvoiceTitle"), QStringLiteral("发票开头"), 120},
            {QStringLiteral("RecordMan"), QStringLiteral("操作人"), 100},
            {QStringLiteral("SendDate"), QStringLiteral("发货日期"), 130},
            {QStringLiteral("Phone"), QStringLiteral("收货电话"), 100},
            {QStringLiteral("MobileNums"), QStringLiteral("收货人手机"), 100},
            {QStringLiteral("Receiver"), QStringLiteral("收货人"), 100},
            {QStringLiteral("Address"), QStringLiteral("地址"), 150},
            {QStringLiteral("PostCode"), QStringLiteral("邮编")},
            {QStringLiteral("BalInte"), QStringLiteral("剩余积分")},
            {QStringLiteral("TranInte"), QStringLiteral("已转换积分")},
            {QStringLiteral("Inte"), QStringLiteral("积分")},
            {QStringLiteral("InteTranPol"), QStringLiteral("累计积分转换策略"), 100},
            {QStringLiteral("IntePol"), QStringLiteral("积分策略"), 100},
            {QStringLiteral("InteScm"), QStringLiteral("积分方案"), 100},
            NotSorted({QStringLiteral("Nt"), QStringLiteral("备注"), 100}),
            {QStringLiteral("UserId"), QStringLiteral("所属用户"), 80}};
}

// Runs before the window's base class is constructed, because its result is an argument of that
// constructor. The window pointer may therefore only be handed on here; calling a method through
// it would reach an object that does not exist yet.
ListWindowSettings OrderListSettings(TCommon &common, const TListWindowBase *window)
{
    ListWindowSettings settings;
    settings.baseSelect = QStringLiteral("select * from orders_v");
    settings.defaultOrder = QStringLiteral("order by [rDate] DESC");
    // The key is ID and not OrderId, because several lines can share one order number.
    settings.keyColumn = QStringLiteral("ID");
    settings.ownerIdColumn = QStringLiteral("UserId");
    settings.ownerColumn = QStringLiteral("UserId");
    settings.visibleUsers = common.OrdersUsers;
    // An order goes with its files.
    settings.deleteTables = {{QStringLiteral("OrderFile"), QStringLiteral("OrderId")},
                             {QStringLiteral("orders"), QStringLiteral("ID")}};
    settings.deleteNeedsLogRight = false;
    settings.changesOwnRowsOnly = true;
    settings.keepSearchAfterFailure = true;
    // Years of orders: the count and the pages the grid shows, each read by a statement that
    // ends with it, so another user's write never meets a read held open here.
    settings.readRowsByPage = true;
    // Rows others add while it is open must neither hide nor repeat any; a page of a million rows
    // sorted by any column costs what the first does.
    settings.readRowsByKey = true;
    settings.handOverTable = QStringLiteral("orders");
    settings.dateColumn = QStringLiteral("rDate");
    // The two date columns become DateTime fields tagged ByDay; the others, money and counts
    // included, are Text fields with tag 0.
    for (const GridColumn &column : OrderGridColumns()) {
        SearchFieldKind kind = SearchFieldKind::Text;
        if (column.field == QLatin1String("rDate") || column.field == QLatin1String("SendDate"))
            kind = SearchFieldKind::DateTime;
        settings.searchFields << MakeSearchField(column.caption, column.field, kind,
                                                 kind == SearchFieldKind::DateTime ? SearchDateTag::ByDay : 0);
    }
    // The sheet holds what the grid shows, never the view's keys and stored fields.
    settings.exporter = XlsxGridExporter(window);
    settings.exportTitle = QStringLiteral("订单列表导出");
    return settings;
}

} // namespace

// The base initialiser takes the parameter common and not common_, since the member is set only
// after the base is built. The order of the body matters too: AddRecordListParts supplies Columns
// and PopupMenu1, which the lines after it dereference.
TOrderFrm::TOrderFrm(TCommon &common, QWidget *parent)
    : TListWindowBase(common.ListSessionFor(), OrderListSettings(common, this), parent)
    , common_(common)
{
    setObjectName(QStringLiteral("OrderFrm"));
    Columns = AddRecordListParts(*this, OrderGridColumns(),
                                 {QStringLiteral("订单管理"), QStringLiteral("订单列表："), QStringLiteral("打印订单(&P)"),
                                  [this] { Button1Click(); }, [this] { dxBarButton7Click(); },
                                  [this] { dxBarButton4Click(); }},
                                 &PopupMenu1);
    // Holds a reference to the columns model, so Columns must be set first; messages come back
    // through Inform of this window.
    CustomerCommands = new RecordCustomerCommands(*this, common, *Columns, QStringLiteral("Order"), false,
                                                  [this](const QString &text) { Inform(text); });
    CustomerCommands->AddTo(*PopupMenu1);
    PopupMenu1->addAction(QStringLiteral("提交工单流转"), this, &TListWindowBase::HandOverClick);
    PopupMenu1->addAction(ExportAction());
    // Comes last, when the columns, the menu and the customer commands are all in place.
    FormCreate();
}

QVariantMap TOrderFrm::CurrentRecord() const
{
    // The grid's current index is translated to a row of the source model before the record is
    // read. A negative row means there is no current record and gives an empty map, which callers
    // must test for.
    const int row = Columns->SourceRow(Grid()->currentIndex());
    return row < 0 ? QVariantMap() : RecordValues(Model()->record(row));
}

void TOrderFrm::AfterEditor(bool changed)
{
    // An editor closed without a change leaves the list as it is and saves a query.
    if (changed)
        LoadRecords();
}

void TOrderFrm::Button1Click()
{
    // Tested before opening, so that the user gets a message when no editor has been registered
    // under this name.
    if (!WindowOpeners::IsRegistered(WindowOpeners::Names::NewOrder)) {
        Inform(WindowOpeners::NotInstalledText());
        return;
    }
    // A LinkManId of 0 starts the order without a customer.
    AfterEditor(WindowOpeners::Open(this, WindowOpeners::Names::NewOrder, {{QStringLiteral("LinkManId"), 0}}));
}

void TOrderFrm::dxBarButton7Click()
{
    // The record is checked before the opener, so without a current row the user is told about
    // that first. Only the ID is passed on, as text; the other values of the row stay here.
    const QVariantMap record = CurrentRecord();
    if (record.isEmpty()) {
        Inform(QStringLiteral("当前记录为空，无法操作"));
        return;
    }
    if (!WindowOpeners::IsRegistered(WindowOpeners::Names::EditOrder)) {
        Inform(WindowOpeners::NotInstalledText());
        return;
    }
    AfterEditor(WindowOpeners::Open(this, WindowOpeners::Names::EditOrder,
                                    {{QStringLiteral("ID"), record.value(QStringLiteral("ID")).toString()}}));
}

// A hash keeps no order, so numbers remembers each order number when it first appears while
// linesOfOrder collects the rows. Rows numbered A, B, A give the orders A, B, with two lines under
// A, even though they were not adjacent in the list. Lines that the filter leaves out are missing
// from the printed order and from its totals.
RecordReport TOrderFrm::ListOrderReport()
{
    // Every line of the list as filtered, one printed order per order number, in list order.
    QList<QString> numbers;
    QHash<QString, QList<QVariantMap>> linesOfOrder;
    try {
        // The select is run again because the grid reads its rows by page, while the print needs
        // them all.
        QSqlQuery query = common_.ExecSql(ListSelect());
        while (query.next()) {
            const QVariantMap line = RecordValues(query.record());
            const QString number = line.value(QStringLiteral("OrderId")).toString();
            if (!linesOfOrder.contains(number))
                numbers << number;
            linesOfOrder[number] << line;
        }
    } catch (const SqlError &error) {
        // Rows gathered before the failure are dropped, so a partly read list is never printed.
        Inform(ListMessage::LoadFailed + error.Text());
        return {};
    }
    if (numbers.isEmpty())
        return {};
    QList<RecordReport> orders;
    for (const QString &number : std::as_const(numbers))
        orders << OrderReport(linesOfOrder.value(number));
    return CombinedReport(QStringLiteral("订单列表"), orders);
}

void TOrderFrm::dxBarButton4Click()
{
    const RecordReport report = ListOrderReport();
    // The empty title is the only sign that there is nothing to print; ListOrderReport returns a
    // default report in that case.
    if (report.title.isEmpty()) {
        Inform(QStringLiteral("列表为空，无法打印"));
        return;
    }
    Preview(report);
}

void TOrderFrm::Preview(const RecordReport &report)
{
    PreviewRecordReport(report, this);
}

void TOrderFrm::N2Click()
{
    CustomerCommands->ShowCustomer();
}

void TOrderFrm::N5Click()
{
    CustomerCommands->SendSms();
}

// Takes the ids from the caller, unlike N5Click, which passes none and leaves the choice of
// records to CustomerCommands.
void TOrderFrm::SendSmsToOrders(const QStringList &orderIds)
{
    CustomerCommands->OpenSms(orderIds);
}
