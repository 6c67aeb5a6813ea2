/*
 * Shows the work orders of the visible users in a grid and opens, prints and hands them over.
 * WorkGridColumns is the one list of columns behind the grid, the search fields and the printed
 * report, and WorkListSettings configures the base window that loads, filters and deletes. The
 * handlers for adding and changing open the editors through WindowOpeners, so those must be
 * registered first, and reload the list when the opener returns true. Printing runs the list's
 * query itself instead of reading the grid.
 */
#include "records/WorkListFrm.h"

#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/SearchCondition.h"
#include "core/WindowOpeners.h"
#include "messaging/GridColumns.h"
#include "records/RecordCustomerCommands.h"
#include "records/RecordEditors.h"
#include "records/RecordListParts.h"
#include "records/ReportPreview.h"

#include <QAction>
#include <QSqlQuery>
#include <QLabel>
#include <QMenu>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// Turns null by itself when the window is deleted, so test it before use.
QPointer<TWorkListFrm> WorkListFrm;

QVariant ReminderFlagAfterDateChange(const QVariant &flag)
{
    // A cleared flag is a QVariant holding false, which is not null and comes back unchanged.
    return flag.isNull() ? QVariant(true) : flag;
}

namespace {

// A column added here appears in the grid, in the search fields (UserId excepted) and in every
// printed order at once; its field must exist in workList_v.
QList<GridColumn> WorkGridColumns()
{
    QList<GridColumn> columns = {{QStringLiteral("WorkId"), QStringLiteral("工单编号"), 80}};
    const QList<QPair<const char *, int>> named = {
        {"工单类型", 100}, {"工单状态", 100}, {"姓名", 80},       {"单位", 100},     {"手机", 0},
        {"电话", 90},      {"地址", 140},     {"商品编号", 80},   {"商品名称", 120}, {"商品条码", 80},
        {"客户需求", 200}, {"呈报价格", 0},   {"报价时间", 0},    {"商品或服务名称", 100}, {"客户反应", 150},
        {"销售人员", 80},  {"员工工号", 80},  {"回访时间", 0},    {"客户意向", 0},   {"成交可能", 0},
        {"签单时间", 0},   {"成交焦点", 0},   {"服务方式", 0},    {"服务开始日期", 0}, {"客户约定日期", 0},
        {"计划完成日期", 0}, {"实际完成日期", 0}, {"客户服务分类", 100}, {"客户来源", 100}, {"事件判断", 100},
        {"领导意见", 150}};
    for (const auto &[name, width] : named) {
        const QString field = QString::fromUtf8(name);
        columns << (field == QStringLiteral("呈报价格") ? MoneyColumn(field, field, width) : GridColumn{field, field, width});
    }
    columns << GridColumn{QStringLiteral("CreateDate"), QStringLiteral("生成日期")}
            << GridColumn{QStringLiteral("UserId"), QStringLiteral("所属用户")}
            << GridColumn{QStringLiteral("FromUserId"), QStringLiteral("流转来源")};
    return columns;
}

// Called while the arguments for the base class's constructor are built, so window points to an
// object that is not constructed yet: it may be passed on to the exporter, but nothing may be
// called on it here.
ListWindowSettings WorkListSettings(TCommon &common, const TListWindowBase *window)
{
    ListWindowSettings settings;
    settings.baseSelect = QStringLiteral("select * from workList_v");
    settings.defaultOrder = QStringLiteral("order by [workId] DESC");
    settings.keyColumn = QStringLiteral("ID");
    settings.ownerIdColumn = QStringLiteral("UserId");
    settings.visibleUsers = common.WorkListUsers;
    // A work order goes with its files.
    settings.deleteTables = {{QStringLiteral("WorkFile"), QStringLiteral("WorkId")},
                             {QStringLiteral("WorkList"), QStringLiteral("ID")}};
    settings.deleteNeedsLogRight = false;
    settings.changesOwnRowsOnly = true;
    settings.keepSearchAfterFailure = true;
    // Years of work orders: the count and the pages the grid shows, each read by a statement that
    // ends with it, so another user's write never meets a read held open here.
    settings.readRowsByPage = true;
    // Rows others add while it is open must neither hide nor repeat any; a page of a million rows
    // sorted by any column costs what the first does.
    settings.readRowsByKey = true;
    settings.handOverTable = QStringLiteral("workList");
    settings.handOverRecordsPrevious = true;
    settings.dateColumn = QStringLiteral("CreateDate");
    settings.quickFilterCaptions = {QStringLiteral("今日工单记录"), QStringLiteral("本周工单记录"),
                                    QStringLiteral("本月工单记录")};
    for (const GridColumn &column : WorkGridColumns()) {
        if (column.field == QLatin1String("UserId"))
            continue;
        // The kind comes from the caption's ending: 生成日期 and 回访时间 are searched as dates, by day,
        // and the rest as text. A new date column needs one of these endings to be searched as a
        // date.
        const bool date = column.caption.endsWith(QStringLiteral("日期")) || column.caption.endsWith(QStringLiteral("时间"));
        settings.searchFields << MakeSearchField(column.caption, column.field,
                                                 date ? SearchFieldKind::DateTime : SearchFieldKind::Text,
                                                 date ? SearchDateTag::ByDay : 0);
    }
    // The sheet holds what the grid shows, never the view's keys and stored fields.
    settings.exporter = XlsxGridExporter(window);
    settings.exportTitle = QStringLiteral("订单列表导出");
    return settings;
}

} // namespace

TWorkListFrm::TWorkListFrm(TCommon &common, QWidget *parent)
    : TListWindowBase(common.ListSessionFor(), WorkListSettings(common, this), parent)
    , common_(common)
{
    setObjectName(QStringLiteral("WorkListFrm"));
    // This has to run first, because it provides Columns and PopupMenu1, which the customer
    // commands and the menu entries after it use.
    Columns = AddRecordListParts(*this, WorkGridColumns(),
                                 {QStringLiteral("工单管理"), QStringLiteral("工单列表："), QStringLiteral("打印工单(&P)"),
                                  [this] { Button1Click(); }, [this] { dxBarButton7Click(); },
                                  [this] { dxBarButton4Click(); }},
                                 &PopupMenu1);
    // Other users send only to the customers of their own work orders.
    CustomerCommands = new RecordCustomerCommands(*this, common, *Columns, QStringLiteral("Work"), true,
                                                  [this](const QString &text) { Inform(text); });
    CustomerCommands->AddTo(*PopupMenu1);
    PopupMenu1->addAction(QStringLiteral("提交工单流转"), this, &TListWindowBase::HandOverClick);
    PopupMenu1->addAction(ExportAction());
    FormCreate();
}

void TWorkListFrm::Button1Click()
{
    if (!WindowOpeners::IsRegistered(WindowOpeners::Names::NewWorkOrder)) {
        Inform(WindowOpeners::NotInstalledText());
        return;
    }
    // LinkManId 0 opens the editor without a customer; the list is reloaded only when Open returns
    // true.
    if (WindowOpeners::Open(this, WindowOpeners::Names::NewWorkOrder, {{QStringLiteral("LinkManId"), 0}}))
        LoadRecords();
}

void TWorkListFrm::dxBarButton7Click()
{
    // The model is read by its own row, so the grid's index is mapped first; a negative result
    // means there is no row to edit.
    const int row = Columns->SourceRow(Grid()->currentIndex());
    if (row < 0) {
        Inform(QStringLiteral("当前记录为空，无法操作"));
        return;
    }
    if (!WindowOpeners::IsRegistered(WindowOpeners::Names::EditWorkOrder)) {
        Inform(WindowOpeners::NotInstalledText());
        return;
    }
    if (WindowOpeners::Open(this, WindowOpeners::Names::EditWorkOrder,
                            {{QStringLiteral("ID"), Model()->record(row).value(QStringLiteral("ID")).toLongLong()}}))
        LoadRecords();
}

RecordReport TWorkListFrm::ListWorkReport()
{
    // Every work order of the list as filtered, in list order.
    QList<RecordReport> orders;
    try {
        // Reads the list's select again row by row, because the window is set to read by page and
        // its model need not hold every order.
        QSqlQuery query = common_.ExecSql(ListSelect());
        while (query.next()) {
            const QVariantMap values = RecordValues(query.record());
            RecordReport report;
            report.title = QStringLiteral("工单 ") + values.value(QStringLiteral("WorkId")).toString();
            for (const GridColumn &column : WorkGridColumns()) {
                // A column with a text function is formatted by it; what is still a QDateTime goes
                // through DateTimeText and the rest through toString.
                const QVariant value = column.text ? column.text(values.value(column.field)) : values.value(column.field);
                report.rows << ReportRow{column.caption, value.typeId() == QMetaType::QDateTime
                                                             ? CommonFormats::DateTimeText(value.toDateTime())
                                                             : value.toString()};
            }
            orders << report;
        }
    } catch (const SqlError &error) {
        Inform(ListMessage::LoadFailed + error.Text());
        return {};
    }
    // An empty list gives a report without a title, the sign dxBarButton4Click tests for;
    // otherwise the orders are combined into one report.
    return orders.isEmpty() ? RecordReport() : CombinedReport(QStringLiteral("工单列表"), orders);
}

void TWorkListFrm::dxBarButton4Click()
{
    const RecordReport report = ListWorkReport();
    if (report.title.isEmpty()) {
        Inform(QStringLiteral("列表为空，无法打印"));
        return;
    }
    Preview(report);
}

// Virtual and kept apart from dxBarButton4Click, so a derived class can replace what is done with
// the report.
void TWorkListFrm::Preview(const RecordReport &report)
{
    PreviewRecordReport(report, this);
}

void TWorkListFrm::N2Click()
{
    CustomerCommands->ShowCustomer();
}

void TWorkListFrm::N5Click()
{
    CustomerCommands->SendSms();
}
