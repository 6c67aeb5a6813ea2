// Money in the record grids as the user reads it: two decimals and every digit, however large
// (no "1.23457E+06", no "100000" for 99999.99); the sheet exported from a grid keeps the stored
// number.

#include "ExportedSheet.h"
#include "ProductTestDatabase.h"

#include "core/ListWindow.h"
#include "messaging/GridColumns.h"
#include "records/OrderFrm.h"
#include "records/ProduceFrm.h"
#include "records/WorkListFrm.h"

#include <QComboBox>
#include <QSqlQueryModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>

#include <memory>

namespace {

// Selects the table a test fills and the window it opens. Orders and ProductSales both read the
// orders table, the latter through the sales page of the product window.
enum class MoneyGrid { Orders, WorkOrders, Products, ProductSales };

// Each amount breaks a six-digit default format in its own way: 1234567.8 would turn into an
// exponent, 12345.6789 has to be rounded to 12345.68, and 99999.99 would become 100000. The two
// lists match by position.
const QList<double> StoredAmounts{1234567.8, 12345.6789, 99999.99};
const QStringList ShownAmounts{QStringLiteral("1234567.80"), QStringLiteral("12345.68"), QStringLiteral("99999.99")};

// Wraps a list window so that an export runs without dialogs: the path comes from exportFile and
// the messages are collected.
template <class Window>
class ExportingWindow : public Window
{
public:
    using Window::Window;
    QString exportFile;
    QStringList informed;

protected:
    QString ChooseExportFile() override { return exportFile; }
    void Inform(const QString &text) override { informed << text; }
};

// The texts a grid paints for the column: what its delegate makes of what the model gives.
QStringList PaintedTexts(const QTableView &grid, int column)
{
    QStringList texts;
    // The delegate is looked up at row 0 and used for the whole column. If it is not a
    // QStyledItemDelegate the cast gives null, and the model's own text is taken instead.
    auto *delegate = qobject_cast<QStyledItemDelegate *>(grid.itemDelegateForIndex(grid.model()->index(0, column)));
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        const QVariant value = grid.model()->index(row, column).data();
        texts << (delegate ? delegate->displayText(value, QLocale()) : value.toString());
    }
    // Sorted as text, so the caller has to sort its expected values the same way: "12345.68" comes
    // before "1234567.80", because the point sorts before the digit 6.
    texts.sort();
    return texts;
}

} // namespace

class TestMoneyColumns : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductTestDatabase> db;

private slots:
    void init()
    {
        db = std::make_unique<ProductTestDatabase>();
        // Set before a window is constructed, as the rows inserted by the tests belong to the user
        // admin.
        db->common->IsAdmin = true;
    }
    void cleanup() { db.reset(); }

    // The field name serves twice, as the column in the SQL statement and as the key for finding
    // the grid column. The enum travels as int, which the test table can hold without further
    // registration.
    void shownToTheFen_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("field");
        QTest::newRow("订单管理 销售价格") << int(MoneyGrid::Orders) << "SalePrice";
        QTest::newRow("订单管理 结算单价") << int(MoneyGrid::Orders) << "SettlementPrice";
        QTest::newRow("订单管理 其它费用") << int(MoneyGrid::Orders) << "OtherFee";
        QTest::newRow("订单管理 总金额") << int(MoneyGrid::Orders) << "Amount";
        QTest::newRow("工单管理 呈报价格") << int(MoneyGrid::WorkOrders) << "呈报价格";
        QTest::newRow("商品管理 进货价格") << int(MoneyGrid::Products) << "InPrice";
        QTest::newRow("商品管理 批发价格") << int(MoneyGrid::Products) << "OutPrice";
        QTest::newRow("商品管理 零售价格") << int(MoneyGrid::Products) << "RetailPrice";
        QTest::newRow("商品销售记录 销售价格") << int(MoneyGrid::ProductSales) << "SalePrice";
        QTest::newRow("商品销售记录 总金额") << int(MoneyGrid::ProductSales) << "Amount";
    }
    void shownToTheFen()
    {
        QFETCH(int, grid);
        QFETCH(QString, field);
        const MoneyGrid kind = MoneyGrid(grid);
        // Clears the price in every product, so that only the three amounts written below remain
        // to be compared.
        if (kind == MoneyGrid::Products)
            db->Run(QStringLiteral("update Produce set %1=null").arg(field));
        for (int i = 0; i < StoredAmounts.size(); ++i) {
            if (kind == MoneyGrid::WorkOrders) {
                db->Run(QStringLiteral("insert into workList (WorkId, %1, UserId) values (?, ?, 'admin')").arg(field),
                        {QStringLiteral("W%1").arg(i), StoredAmounts[i]});
            } else if (kind == MoneyGrid::Products) {
                // Products are updated, not inserted: i from 0 to 2 gives the IDs 1 to 3. The
                // field name is pasted into the statement, since SQL cannot bind a column name.
                db->Run(QStringLiteral("update Produce set %1=? where ID=?").arg(field), {StoredAmounts[i], i + 1});
            } else {
                // All three orders name product 1, so they appear together on one product's sales
                // page.
                db->Run(QStringLiteral("insert into orders (ID, OrderId, ProduceId, %1, UserId) values (?, ?, 1, ?, 'admin')").arg(field),
                        {QStringLiteral("O%1").arg(i), QStringLiteral("D%1").arg(i), StoredAmounts[i]});
            }
        }
        std::unique_ptr<TListWindowBase> window;
        GridColumnsModel *columns = nullptr;
        QTableView *shownGrid = nullptr;
        if (kind == MoneyGrid::Orders) {
            auto orders = std::make_unique<TOrderFrm>(*db->common);
            columns = orders->Columns;
            // Only ownership moves. The window itself stays where it is, so the columns pointer
            // taken before remains valid.
            window = std::move(orders);
        } else if (kind == MoneyGrid::WorkOrders) {
            auto works = std::make_unique<TWorkListFrm>(*db->common);
            columns = works->Columns;
            window = std::move(works);
        } else {
            auto products = std::make_unique<TProduceFrm>(*db->common);
            columns = products->Columns;
            if (kind == MoneyGrid::ProductSales) {
                // The product is made current before its sales page is opened, so that the page
                // has a product whose sales it can list.
                products->Grid()->setCurrentIndex(products->Columns->index(0, 0));
                products->PageControl1->setCurrentIndex(4);
                shownGrid = products->SalesGrid;
                columns = qobject_cast<GridColumnsModel *>(shownGrid->model());
            }
            window = std::move(products);
        }
        window->UserChoice()->setCurrentIndex(0); // 所有用户
        if (!shownGrid)
            shownGrid = window->Grid();
        // Catches a sales grid whose model is not a GridColumnsModel, where the cast above gives
        // null.
        QVERIFY(columns);
        const int column = columns->ColumnOf(field);
        QVERIFY(column >= 0);
        QStringList shown = PaintedTexts(*shownGrid, column);
        // Products without a price show an empty text; these are dropped before the comparison.
        shown.removeAll(QString());
        QStringList expected = ShownAmounts;
        expected.sort();
        QCOMPARE(shown, expected);
    }

    // 导出记录 of 订单管理 writes the stored amounts as numbers, not the grid's texts.
    void exportKeepsTheNumber()
    {
        // The order dates rise with i, from 1 to 3 January, which fixes the sequence expected in
        // the sheet.
        for (int i = 0; i < StoredAmounts.size(); ++i)
            db->Run(QStringLiteral("insert into orders (ID, OrderId, Amount, rDate, UserId) values (?, ?, ?, ?, 'admin')"),
                    {QStringLiteral("O%1").arg(i), QStringLiteral("D%1").arg(i), StoredAmounts[i],
                     QStringLiteral("2026-01-0%1 00:00:00").arg(i + 1)});
        ExportingWindow<TOrderFrm> window(*db->common);
        QTemporaryDir folder;
        const QStringList lines = ExportAndRead(window, folder);
        QCOMPARE(window.informed, QStringList{QStringLiteral("导出完成")});
        // The column is found by its caption in the header line, so the test does not depend on
        // its position.
        const int amount = int(lines.value(0).split(u'|').indexOf(QStringLiteral("总金额")));
        QVERIFY(amount >= 0);
        QStringList exported;
        for (const QString &line : lines.mid(1))
            exported << line.split(u'|').value(amount);
        // Not sorted, so the order is checked too: newest first. The values are the stored ones,
        // with no zero added to 1234567.8 and no rounding of 12345.6789.
        QCOMPARE(exported, (QStringList{"99999.99", "12345.6789", "1234567.8"}));
    }
};

QTEST_MAIN(TestMoneyColumns)
#include "tst_moneycolumns.moc"
