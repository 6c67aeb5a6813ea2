/*
 * Checks the order list from the filter text up to what leaves the window: the print, its PDF and
 * the exported sheet. The window loads its rows through a query made of the chosen user and the
 * search, and the grid shows them through a column layer that leaves out the key fields. Tests set
 * the filter, load again, select a row by its order ID and call the click methods, while the
 * scripted window answers the questions and keeps messages and report. Each test starts from the
 * same four order lines and two files.
 */
#include "ExportedSheet.h"
#include "ProductTestDatabase.h"

#include "core/CommonFormats.h"
#include "core/ListQuery.h"
#include "messaging/GridColumns.h"
#include "records/OrderFrm.h"
#include "records/OrderReport.h"

#include <QLabel>
#include <QComboBox>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

// The order list with its boxes recorded and the preview kept.
class ScriptedOrderFrm : public TOrderFrm
{
public:
    using TOrderFrm::TOrderFrm;
    QStringList informed;
    // Holds only the report of the latest print; each further one replaces it.
    RecordReport previewed;
    QString exportFile; // what the export's save dialog gives back

protected:
    QString ChooseExportFile() override { return exportFile; }
    void Inform(const QString &text) override { informed << text; }
    // Agrees to each question, so a delete goes straight through and a refusal can only come from
    // the window's own checks.
    bool Confirm(const QString &) override { return true; }
    void Preview(const RecordReport &report) override { previewed = report; }
};

namespace {

// The IDs in the order in which the grid shows them. ID is no grid column, so each grid row is
// traced back to its row in the model and read from the record there.
QStringList ListedOrders(const TOrderFrm &window)
{
    QStringList ids;
    for (int row = 0; row < window.Columns->rowCount(); ++row)
        ids << window.Model()->record(window.Columns->SourceRow(window.Columns->index(row, 0))).value(QStringLiteral("ID")).toString();
    return ids;
}

// The order must be listed: for an unknown ID indexOf gives -1, which is no row. Rows shift after
// a delete or a new load, so the position is looked up at each call.
void SelectOrder(TOrderFrm &window, const QString &id)
{
    window.Grid()->setCurrentIndex(window.Columns->index(int(ListedOrders(window).indexOf(id)), 0));
}

// Looks along the PATH; the tests that read a PDF back are skipped where the tool is not
// installed.
bool HasPdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The printout's text as pdftotext reads it (options before the file) into *text; the error when
// it could not be read.
QString ReadPdfText(const QString &pdf, const QStringList &options, QString *text)
{
    QProcess reader;
    // The "-" in place of an output file makes pdftotext write to its standard output.
    reader.start(QStringLiteral("pdftotext"), options + QStringList{pdf, QStringLiteral("-")});
    // Waits two minutes at most. A program that could not be started also ends up here, and *text
    // is then left as it was.
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + reader.errorString() + QLatin1Char(' ')
            + QString::fromLocal8Bit(reader.readAllStandardError());
    *text = QString::fromUtf8(reader.readAllStandardOutput());
    // An empty text means success, which is why the callers compare with QString().
    return QString();
}

} // namespace

class TestOrderFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductTestDatabase> db;

    // Orders: A and B of admin (B has two lines with C), D of bob; files of A and D.
    void AddOrders()
    {
        db->Run(QStringLiteral("insert into addrbook (编号, 姓名, 单位) values (50, '张三', '某公司')"));
        // The times sit on the edges the filters must get right: A falls on Sunday the 13th, D on
        // the Saturday before, and C on the last second of the 16th.
        db->Run(QStringLiteral(
            "insert into orders (ID, OrderId, LinkManId, ProduceId, rDate, Amount, OtherFee, Nums, UserId) values "
            "('A', 'D001', 50, 1, '2026-12-13 08:00:00', 12.5, 0, '1', 'admin'),"
            "('B', 'D002', 50, 2, '2026-12-16 09:00:00', 0.1, 0.2, '2', 'admin'),"
            "('C', 'D002', 50, 3, '2026-12-16 23:59:59', 0.2, 0, '1', 'admin'),"
            "('D', 'D003', 50, 4, '2026-12-12 10:00:00', 7, 0, '1', 'bob')"));
        // File rows hang on the ID of an order line, not on the order number.
        db->Run(QStringLiteral("insert into OrderFile (OrderId, FileName, FileData) values ('A', 'a.txt', X'41'), ('D', 'd.txt', X'44')"));
    }

private slots:
    void init()
    {
        db = std::make_unique<ProductTestDatabase>();
        AddOrders();
    }
    void cleanup() { db.reset(); }

    // Weeks run from Sunday to Saturday as SQL Server's DATEDIFF(week, ...) counts them; the
    // condition is the same text for both backends.
    void quickFilters_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("orders");
        // The expected lists are newest first: C at 23:59:59, B at 09:00, then A and D.
        QTest::newRow("day") << int(QuickPeriod::Today) << QDate(2026, 12, 16) << QStringList{"C", "B"};
        QTest::newRow("week from Sunday 13th") << int(QuickPeriod::ThisWeek) << QDate(2026, 12, 16) << QStringList{"C", "B", "A"};
        // The week of Saturday the 12th starts on Sunday the 6th and ends before the 13th, so A on
        // the 13th is already out.
        QTest::newRow("Saturday 12th is the week before") << int(QuickPeriod::ThisWeek) << QDate(2026, 12, 12) << QStringList{"D"};
        QTest::newRow("month") << int(QuickPeriod::ThisMonth) << QDate(2026, 12, 31) << QStringList{"C", "B", "A", "D"};
    }
    // Runs the condition in a real query as well as comparing its text, since a well-formed text
    // could still pick the wrong rows.
    void quickFilters()
    {
        QFETCH(int, period);
        QFETCH(QDate, today);
        db->common->IsAdmin = true;
        const QString condition = QuickFilterCondition(QuickPeriod(period), QStringLiteral("rDate"), today);
        // The text is fixed for one row only. The end is the first day after the week and
        // excluded, so the last second of Saturday still counts.
        if (QuickPeriod(period) == QuickPeriod::ThisWeek && today == QDate(2026, 12, 16))
            QCOMPARE(condition, QStringLiteral(" [rDate]>='2026-12-13' and [rDate]<'2026-12-20' "));
        const QStringList ids = db->Column(
            ListSelectText(QStringLiteral("select ID from orders_v"), {condition}, QStringLiteral("order by [rDate] DESC")));
        QTEST(ids, "orders");
    }

    // The stored times are compared as text. With '2026-12-16' alone as the upper bound,
    // '2026-12-16 09:00:00' would be greater and the whole day would drop out; with 23:59:59 even
    // C stays in.
    void dateRangeTakesTheWholeLastDay()
    {
        const QString condition = DateRangeCondition(QStringLiteral("rDate"), QDate(2026, 12, 16), QDate(2026, 12, 16));
        QCOMPARE(condition, QStringLiteral(" [rDate]>= '2026-12-16' and  [rDate]<= '2026-12-16 23:59:59'"));
        QCOMPARE(db->Column(QStringLiteral("select ID from orders where") + condition + QStringLiteral(" order by ID")),
                 (QStringList{"B", "C"}));
    }

    void deleteTakesTheFilesOfOwnOrders()
    {
        db->common->IsAdmin = true;
        ScriptedOrderFrm window(*db->common);
        window.UserChoice()->setCurrentIndex(0); // 所有用户
        SelectOrder(window, QStringLiteral("A"));
        window.DeleteClick();
        QCOMPARE(db->Column(QStringLiteral("select ID from orders order by ID")), (QStringList{"B", "C", "D"}));
        // The file of D must remain: the delete goes by the order's ID and does not empty the
        // table.
        QCOMPARE(db->Column(QStringLiteral("select OrderId from OrderFile")), QStringList{"D"});
        // The administrator may delete another user's order too.
        SelectOrder(window, QStringLiteral("D"));
        window.DeleteClick();
        QCOMPARE(db->Count(QStringLiteral("OrderFile")), 0);
    }

    void anotherUsersRowsAreRefused()
    {
        db->common->CurrentUserId = QStringLiteral("bob");
        // The entries carry their own SQL quotes. They let bob see the orders of admin, which does
        // not yet let him change them.
        db->common->OrdersUsers = {QStringLiteral("'bob'"), QStringLiteral("'admin'")};
        ScriptedOrderFrm window(*db->common);
        QCOMPARE(ListedOrders(window).size(), 4);
        SelectOrder(window, QStringLiteral("A"));
        window.DeleteClick();
        window.HandOverClick();
        // One message for the delete and one for the hand-over, and the stored rows are unchanged.
        QCOMPARE(window.informed, (QStringList{ListMessage::OthersRows, ListMessage::OthersRows}));
        QCOMPARE(db->Count(QStringLiteral("orders")), 4);
        QCOMPARE(db->Column(QStringLiteral("select UserId from orders where ID='A'")), QStringList{"admin"});
        // The counterpart: bob's own order goes without a further message box standing in the way.
        SelectOrder(window, QStringLiteral("D"));
        window.DeleteClick();
        QCOMPARE(db->Column(QStringLiteral("select ID from orders where ID='D'")), QStringList());
    }

    void failedLoadKeepsTheSearch()
    {
        ScriptedOrderFrm window(*db->common);
        // No such column exists, so the query itself fails rather than finding nothing.
        window.Filters().search = QStringLiteral("NoSuchColumn = 1");
        window.LoadRecords();
        QCOMPARE(window.informed.size(), 1);
        QVERIFY(window.informed.first().startsWith(QStringLiteral("查询失败\r\n原因：")));
        // The search stays, so that the user can correct it instead of typing it again.
        QCOMPARE(window.Filters().search, QStringLiteral("NoSuchColumn = 1"));
    }

    void money_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QVariant(QStringLiteral("12.5")) << qint64(125000) << "12.50";
        QTest::newRow("four decimals") << QVariant(QStringLiteral("0.1235")) << qint64(1235) << "0.12";
        QTest::newRow("rounds half up") << QVariant(QStringLiteral("0.125")) << qint64(1250) << "0.13";
        QTest::newRow("negative") << QVariant(QStringLiteral("-3")) << qint64(-30000) << "-3.00";
        QTest::newRow("null") << QVariant() << qint64(0) << "0.00";
    }
    // Money is counted in whole ten-thousandths, which keeps sums exact: 12.5 becomes 125000. Only
    // the text is rounded to two decimals, so 1235 gives 0.12 and 1250, just halfway, gives 0.13.
    // A null counts as zero.
    void money()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, units);
        QCOMPARE(CommonFormats::MoneyUnits(value), units);
        QTEST(CommonFormats::MoneyText(units), "text");
    }

    // The print covers the list as filtered, newest first, one printed order per order number.
    void printedListHasEveryFilteredOrderWithTotals()
    {
        db->common->IsAdmin = true;
        ScriptedOrderFrm window(*db->common);
        window.UserChoice()->setCurrentIndex(0); // 所有用户
        // The selected row must not narrow the print, which is to hold the other orders too.
        SelectOrder(window, QStringLiteral("B"));
        window.dxBarButton4Click();
        QCOMPARE(window.previewed.title, QStringLiteral("订单列表"));
        QStringList headings;
        // as_const keeps the loop from detaching the shared list.
        for (const ReportRow &row : std::as_const(window.previewed.rows)) {
            if (row.heading)
                headings << row.caption;
        }
        // Four lines give three headings, because B and C share D002. The orders follow the date
        // of their lines, not their numbers.
        QCOMPARE(headings, (QStringList{"订单 D002", "订单 D001", "订单 D003"}));
        QVERIFY(window.previewed.rows.contains(ReportRow{QStringLiteral("姓名"), QStringLiteral("张三")}));
        // A filter leaves the other orders out.
        window.Filters().search = QStringLiteral("OrderId='D001'");
        window.LoadRecords();
        window.dxBarButton4Click();
        headings.clear();
        for (const ReportRow &row : std::as_const(window.previewed.rows)) {
            if (row.heading)
                headings << row.caption;
        }
        QCOMPARE(headings, QStringList{"订单 D001"});
        // The list is not loaded again here. It was last loaded for D001 alone, so the totals of
        // D002 below show that the print goes by the filter as it stands at the click.
        window.Filters().search.clear();
        window.dxBarButton4Click();
        // 0.1 + 0.2 + other fee 0.2, exact.
        QVERIFY(window.previewed.rows.contains(ReportRow{QStringLiteral("总金额合计"), QStringLiteral("0.30")}));
        QVERIFY(window.previewed.rows.contains(ReportRow{QStringLiteral("应付合计"), QStringLiteral("0.50")}));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("order.pdf"));
        // Gives back the error text, empty when the PDF was written.
        QCOMPARE(WriteRecordReportPdf(window.previewed, pdf), QString());
        // Comes after the checks of the report's rows, so these count even where the tool is
        // missing.
        if (!HasPdfToText())
            QSKIP("pdftotext is not available");
        QString content;
        QCOMPARE(ReadPdfText(pdf, {}, &content), QString());
        QVERIFY2(content.contains(QStringLiteral("D002")), qPrintable(content));
        QVERIFY2(content.contains(QStringLiteral("张三")), qPrintable(content));
        QVERIFY2(content.contains(QStringLiteral("0.50")), qPrintable(content));
    }

    // Each printed order starts a page of its own and an order of one line fits its page: the
    // printout as pdftotext reads it, page by page.
    void eachPrintedOrderHasItsOwnPage_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("pageHeadings");
        // Without D002 the lines A and D remain, each an order of its own.
        QTest::newRow("two orders of one line") << "OrderId<>'D002'" << QStringList{"订单 D001", "订单 D003"};
        QTest::newRow("one order of two lines") << "OrderId='D002'" << QStringList{"订单 D002"};
        // An empty search filters nothing.
        QTest::newRow("every order") << "" << QStringList{"订单 D002", "订单 D001", "订单 D003"};
    }
    void eachPrintedOrderHasItsOwnPage()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, pageHeadings);
        db->common->IsAdmin = true;
        ScriptedOrderFrm window(*db->common);
        window.UserChoice()->setCurrentIndex(0); // 所有用户
        window.Filters().search = search;
        window.LoadRecords();
        window.dxBarButton4Click();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("orders.pdf"));
        QCOMPARE(WriteRecordReportPdf(window.previewed, pdf), QString());
        if (!HasPdfToText())
            QSKIP("pdftotext is not available");
        QString content;
        // With -layout the text keeps its place on the page, so a heading stays together on its
        // line.
        QCOMPARE(ReadPdfText(pdf, {QStringLiteral("-layout")}, &content), QString());
        // pdftotext ends each page with a form feed, so three pages split into four pieces, the
        // last one empty. The size check below keeps a sole blank page in the list, where it fails
        // the test.
        QStringList pages = content.split(u'\f');
        if (pages.size() > 1 && pages.last().trimmed().isEmpty())
            pages.removeLast();
        // A page per order; each holds its order whole, from its heading to its totals.
        QStringList headings;
        for (const QString &page : std::as_const(pages)) {
            static const QRegularExpression heading(QStringLiteral("订单 D\\d+"));
            QStringList onPage;
            for (auto match = heading.globalMatch(page); match.hasNext();)
                onPage << match.next().captured();
            // None would mean that an order ran over onto a second page, two that orders share
            // one.
            QVERIFY2(onPage.size() == 1, qPrintable(page));
            QVERIFY2(page.contains(QStringLiteral("应付合计")), qPrintable(page));
            headings << onPage;
        }
        QCOMPARE(headings, pageHeadings);
    }

    // A click on the title of 备注 sorts nothing and marks nothing; the other titles sort.
    void notesTitleDoesNotSort()
    {
        db->common->IsAdmin = true;
        // Gives each line a different note. Sorted by it the list would read A, B, C, D or the
        // reverse, and both differ from the newest-first order expected below.
        db->Run(QStringLiteral("update orders set Nt = ID"));
        ScriptedOrderFrm window(*db->common);
        window.UserChoice()->setCurrentIndex(0); // 所有用户
        window.resize(1200, 600);
        window.show();
        // The clicks need a window that is laid out and on the screen, as they go by the real
        // positions of the titles.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QHeaderView *header = window.Grid()->horizontalHeader();
        // Scrolls the column into view first, because the position in the viewport depends on the
        // scrolling. The click goes to the middle of the title, away from the edges where a drag
        // changes the width.
        const auto clickTitle = [&](const QString &field) {
            const int column = window.Columns->ColumnOf(field);
            window.Grid()->scrollTo(window.Columns->index(0, column));
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
            return column;
        };
        const QStringList newestFirst{"C", "B", "A", "D"};
        // Kept to show that the click leaves the query alone too, not just the visible order.
        const QString listSelect = window.ListSelect();
        clickTitle(QStringLiteral("Nt"));
        QCOMPARE(ListedOrders(window), newestFirst);
        QCOMPARE(header->sortIndicatorSection(), -1);
        QCOMPARE(window.ListSelect(), listSelect);

        const int orderId = clickTitle(QStringLiteral("OrderId"));
        QCOMPARE(header->sortIndicatorSection(), orderId);
        // Noted rather than written out, since B and C share a number and their order among
        // themselves is not fixed here.
        const QStringList byNumber = ListedOrders(window);
        clickTitle(QStringLiteral("Nt"));
        QCOMPARE(ListedOrders(window), byNumber);
        QCOMPARE(header->sortIndicatorSection(), orderId);
    }

    void gridShowsCaptions()
    {
        db->common->IsAdmin = true;
        ScriptedOrderFrm window(*db->common);
        QCOMPARE(window.Columns->headerData(0, Qt::Horizontal).toString(), QStringLiteral("订单编号"));
        // -1 stands for a field without a grid column; the keys are still in the model's records.
        QCOMPARE(window.Columns->ColumnOf(QStringLiteral("ID")), -1);
        QCOMPARE(window.Columns->ColumnOf(QStringLiteral("LinkManId")), -1);
        // The user choice is left as the window opens: three orders of admin, without the one of
        // bob.
        QCOMPARE(window.CountLabel()->text(), QStringLiteral("（共3条）"));
    }

    // 导出记录 writes the grid as the user sees it: its captions in its order, its texts, every
    // order line; never the view's keys (ID, LinkManId, ProduceId) or raw field names.
    void exportWritesTheGridAsShown()
    {
        db->common->IsAdmin = true;
        ScriptedOrderFrm window(*db->common);
        window.UserChoice()->setCurrentIndex(0); // 所有用户
        QTemporaryDir folder;
        const QStringList lines = ExportAndRead(window, folder);
        QCOMPARE(window.informed, QStringList{"导出完成"});
        // The line of captions and the four order lines.
        QCOMPARE(lines.size(), 5);
        // 付款类型 occurs twice, so a column is told by its place and not by its caption alone.
        QCOMPARE(lines[0], QStringLiteral("订单编号|订单状态|姓名|单位|商品名称|日期时间|销售价格|结算单价|其它费用|付款类型|折扣|"
                                          "发票状态|数量|总金额|付款类型|发票开头|操作人|发货日期|收货电话|收货人手机|收货人|地址|"
                                          "邮编|剩余积分|已转换积分|积分|累计积分转换策略|积分策略|积分方案|备注|所属用户"));
        // This is line C, the newest. Empty fields keep their separators, and the amount is
        // written as 0.2, not rounded to two decimals as in the print.
        QCOMPARE(lines[1], QStringLiteral("D002||张三|某公司|鲜橙|2026-12-16 23:59:59|||0||||1|0.2|||||||||||||||||admin"));

        // A column the user moved comes where he put it; a hidden one stays out.
        QHeaderView *header = window.Grid()->horizontalHeader();
        // moveSection wants the place on the screen, while ColumnOf gives the column's own number,
        // so visualIndex translates. Hiding a column takes that number directly, whatever was
        // moved before.
        header->moveSection(header->visualIndex(window.Columns->ColumnOf(QStringLiteral("姓名"))), 0);
        window.Grid()->setColumnHidden(window.Columns->ColumnOf(QStringLiteral("单位")), true);
        const QStringList moved = ExportAndRead(window, folder);
        // 单位 would follow 姓名 or 订单状态 here; after the latter comes 商品名称 at once.
        QVERIFY(moved.value(0).startsWith(QStringLiteral("姓名|订单编号|订单状态|商品名称|日期时间|")));
        QVERIFY(moved.value(1).startsWith(QStringLiteral("张三|D002||鲜橙|2026-12-16 23:59:59|")));
    }
};

// Provides main with a QApplication, which the widgets need, and runs the test slots.
QTEST_MAIN(TestOrderFrm)
#include "tst_orderfrm.moc"
