// 订单管理 and 工单管理 on more rows than one read of the grid: another user's write to the shared
// database file leaves this program's saves free, 刷新 shows that write, and a title click sorts
// every row of the list, numbers as numbers, the current record staying current.

#include "ProductTestDatabase.h"

#include "core/CommonSqlError.h"
#include "messaging/GridColumns.h"
#include "records/OrderFrm.h"
#include "records/OrderStore.h"
#include "records/WorkListFrm.h"

#include <QHeaderView>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>
#include <memory>

namespace {

// The window with its boxes recorded.
template <class Window>
class QuietListWindow : public Window
{
public:
    using Window::Window;
    QStringList informed;

protected:
    void Inform(const QString &text) override { informed << text; }
    bool Confirm(const QString &) override { return true; }
};

enum class RecordList { Orders, WorkOrders };

constexpr int ListedRows = 600;

// Prices whose texts sort otherwise than their values (12.5 before 347 by value, "1047" before
// "12.5" by text).
double ListedPrice(int i)
{
    return i % 7 == 0 ? 12.5 + i : (i * 7919) % 100003 / (i % 2 ? 100.0 : 1.0);
}

// Key texts in an order of their own, neither that of the rows' dates nor of their keys.
QString ListedKeyText(const QString &prefix, int i)
{
    return prefix + QStringLiteral("%1").arg((i * 389) % ListedRows, 4, 10, QLatin1Char('0'));
}

struct OpenRecordList
{
    std::unique_ptr<TListWindowBase> window;
    GridColumnsModel *columns = nullptr;
    QStringList *informed = nullptr;
};

OpenRecordList OpenListWindow(RecordList list, TCommon &common)
{
    OpenRecordList open;
    if (list == RecordList::Orders) {
        auto window = std::make_unique<QuietListWindow<TOrderFrm>>(common);
        open.columns = window->Columns;
        open.informed = &window->informed;
        open.window = std::move(window);
    } else {
        auto window = std::make_unique<QuietListWindow<TWorkListFrm>>(common);
        open.columns = window->Columns;
        open.informed = &window->informed;
        open.window = std::move(window);
    }
    return open;
}

// The stored value of a field in the shown row.
QVariant ShownValue(const OpenRecordList &open, int row, const QString &field)
{
    const int source = open.columns->SourceRow(open.columns->index(row, 0));
    return open.window->Model()->record(source).value(field);
}

// Shown at a size of a screen, so that its titles can be clicked.
bool ShowOnScreen(QWidget &window)
{
    window.resize(1200, 700);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

void ClickTitle(QTableView &grid, int column)
{
    grid.scrollTo(grid.model()->index(0, column), QAbstractItemView::PositionAtCenter);
    QHeaderView *header = grid.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// The field's values in the first rows shown, numbers as numbers.
QStringList ShownValues(const OpenRecordList &open, const QString &field, bool numeric, int rows)
{
    QStringList values;
    for (int row = 0; row < rows; ++row) {
        const QVariant value = ShownValue(open, row, field);
        values << (numeric ? QString::number(value.toDouble()) : value.toString());
    }
    return values;
}

// The keys of the selected records, sorted.
QStringList SelectedKeys(const OpenRecordList &open, const QTableView &grid)
{
    QStringList keys;
    for (const QModelIndex &index : grid.selectionModel()->selectedRows())
        keys << ShownValue(open, index.row(), QStringLiteral("ID")).toString();
    keys.sort();
    return keys;
}

} // namespace

class TestRecordListReads : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductTestDatabase> db;
    QList<double> prices_;
    QStringList keyTexts_;

    // ListedRows orders and as many work orders of admin, one a minute, with their prices and
    // key texts kept for the checks.
    void AddRows()
    {
        db->Run(QStringLiteral("insert into addrbook (编号, 姓名) values (50, '张三')"));
        QSqlQuery orders(db->common->Database());
        QSqlQuery works(db->common->Database());
        QVERIFY(orders.prepare(QStringLiteral("insert into orders (ID, OrderId, LinkManId, ProduceId, rDate, SalePrice, UserId) "
                                              "values (?, ?, 50, 1, ?, ?, 'admin')")));
        QVERIFY(works.prepare(QStringLiteral("insert into workList (ID, WorkId, LinkManId, 呈报价格, CreateDate, UserId) "
                                             "values (?, ?, 50, ?, ?, 'admin')")));
        QVERIFY(db->common->Database().transaction());
        const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
        for (int i = 0; i < ListedRows; ++i) {
            const QString at = start.addSecs(60 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            prices_ << ListedPrice(i);
            keyTexts_ << ListedKeyText(QStringLiteral("K"), i);
            orders.addBindValue(QStringLiteral("%1").arg(i, 32, 10, QLatin1Char('0')));
            orders.addBindValue(keyTexts_.last());
            orders.addBindValue(at);
            orders.addBindValue(prices_.last());
            QVERIFY2(orders.exec(), qPrintable(orders.lastError().text()));
            // Work order keys count from the end, so the list's own order (by key text, newest
            // first) is neither the keys' nor the key texts' order.
            works.addBindValue(ListedRows - i);
            works.addBindValue(keyTexts_.last());
            works.addBindValue(prices_.last());
            works.addBindValue(at);
            QVERIFY2(works.exec(), qPrintable(works.lastError().text()));
        }
        QVERIFY(db->common->Database().commit());
    }

private slots:
    void init()
    {
        db = std::make_unique<ProductTestDatabase>();
        db->common->IsAdmin = true;
        prices_.clear();
        keyTexts_.clear();
        AddRows();
    }
    void cleanup() { db.reset(); }

    void lists_data()
    {
        QTest::addColumn<int>("list");
        QTest::newRow("订单管理") << int(RecordList::Orders);
        QTest::newRow("工单管理") << int(RecordList::WorkOrders);
    }

    void anotherUsersWriteLeavesSavesFree_data() { lists_data(); }
    // The list open and scrolled through, another program writes to the database file; an order
    // saved here then is stored, and 刷新 lists the other program's row.
    void anotherUsersWriteLeavesSavesFree()
    {
        QFETCH(int, list);
        const RecordList kind = RecordList(list);
        OpenRecordList open = OpenListWindow(kind, *db->common);
        QCOMPARE(open.window->CountLabel()->text(), QStringLiteral("（共600条）"));
        for (int row = 0; row < 300; ++row)
            QVERIFY(ShownValue(open, row, QStringLiteral("ID")).isValid());

        const QString otherUser = QStringLiteral("another program");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), otherUser);
            other.setDatabaseName(db->home.filePath(QStringLiteral("PELMARK.db")));
            QVERIFY(other.open());
            QSqlQuery write(other);
            const QString sql = kind == RecordList::Orders
                ? QStringLiteral("insert into orders (ID, OrderId, rDate, UserId) values "
                                 "('OTHER', 'Z-OTHER', '2027-01-01 00:00:00', 'admin')")
                : QStringLiteral("insert into workList (WorkId, CreateDate, UserId) values "
                                 "('Z-OTHER', '2027-01-01 00:00:00', 'admin')");
            QVERIFY2(write.exec(sql), qPrintable(write.lastError().text()));
            other.close();
        }
        QSqlDatabase::removeDatabase(otherUser);

        QVariantMap line = OrderStore::NewLine(QStringLiteral("admin"), QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
        line.insert(QStringLiteral("OrderId"), QStringLiteral("SAVED-HERE"));
        try {
            OrderStore::Save(*db->common, line, true);
        } catch (const SqlError &error) {
            QFAIL(qPrintable(QStringLiteral("保存失败，原因：") + error.Text()));
        }
        QCOMPARE(db->Column(QStringLiteral("select count(*) from orders where OrderId='SAVED-HERE'")), QStringList{"1"});

        open.window->RefreshClick();
        const int expected = ListedRows + (kind == RecordList::Orders ? 2 : 1);
        QCOMPARE(open.window->CountLabel()->text(), QStringLiteral("（共%1条）").arg(expected));
        const QString keyField = kind == RecordList::Orders ? QStringLiteral("OrderId") : QStringLiteral("WorkId");
        // The other program's row is the newest, and its key text sorts last: first in either list.
        QCOMPARE(ShownValue(open, 0, keyField).toString(), QStringLiteral("Z-OTHER"));
        QCOMPARE(*open.informed, QStringList());
    }

    void titleClickSortsEveryRow_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("field");
        QTest::newRow("订单管理 销售价格") << int(RecordList::Orders) << QStringLiteral("SalePrice");
        QTest::newRow("订单管理 订单编号") << int(RecordList::Orders) << QStringLiteral("OrderId");
        QTest::newRow("工单管理 呈报价格") << int(RecordList::WorkOrders) << QStringLiteral("呈报价格");
        QTest::newRow("工单管理 工单编号") << int(RecordList::WorkOrders) << QStringLiteral("WorkId");
    }
    // The first rows after a click and after a second click are those of every row sorted here,
    // numbers by value; the record that was current stays current.
    void titleClickSortsEveryRow()
    {
        QFETCH(int, list);
        QFETCH(QString, field);
        OpenRecordList open = OpenListWindow(RecordList(list), *db->common);
        QVERIFY(ShowOnScreen(*open.window));
        QTableView &grid = *open.window->Grid();

        const bool numeric = field == QStringLiteral("SalePrice") || field == QStringLiteral("呈报价格");
        QStringList expected;
        if (numeric) {
            QList<double> sorted = prices_;
            std::sort(sorted.begin(), sorted.end());
            for (double price : std::as_const(sorted))
                expected << QString::number(price);
        } else {
            expected = keyTexts_;
            std::sort(expected.begin(), expected.end());
        }

        const int current = 5;
        grid.setCurrentIndex(grid.model()->index(current, 0));
        const QString currentKey = ShownValue(open, current, QStringLiteral("ID")).toString();
        const int column = open.columns->ColumnOf(field);
        QVERIFY(column >= 0);

        ClickTitle(grid, column);
        QCOMPARE(ShownValues(open, field, numeric, 40), expected.mid(0, 40));
        QCOMPARE(ShownValue(open, grid.currentIndex().row(), QStringLiteral("ID")).toString(), currentKey);

        ClickTitle(grid, column);
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(ShownValues(open, field, numeric, 40), expected.mid(0, 40));
        QCOMPARE(ShownValue(open, grid.currentIndex().row(), QStringLiteral("ID")).toString(), currentKey);
        QCOMPARE(open.window->CountLabel()->text(), QStringLiteral("（共600条）"));
    }

    void titleClickKeepsTheSelectedRecords_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("selected");
        // Few rows are found again by their keys, many by every key of the list in its new order.
        QTest::newRow("订单管理 one") << int(RecordList::Orders) << 1;
        QTest::newRow("订单管理 many") << int(RecordList::Orders) << 300;
        QTest::newRow("工单管理 one") << int(RecordList::WorkOrders) << 1;
        QTest::newRow("工单管理 many") << int(RecordList::WorkOrders) << 300;
    }
    // The records selected before a title click are those selected after it, the current one
    // still current, wherever the sort put them.
    void titleClickKeepsTheSelectedRecords()
    {
        QFETCH(int, list);
        QFETCH(int, selected);
        OpenRecordList open = OpenListWindow(RecordList(list), *db->common);
        QVERIFY(ShowOnScreen(*open.window));
        QTableView &grid = *open.window->Grid();
        const int first = 250;
        grid.setCurrentIndex(grid.model()->index(first, 0));
        grid.selectionModel()->select(QItemSelection(grid.model()->index(first, 0), grid.model()->index(first + selected - 1, 0)),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QStringList before = SelectedKeys(open, grid);
        QCOMPARE(before.size(), selected);
        const QString currentKey = ShownValue(open, first, QStringLiteral("ID")).toString();

        const QString field = RecordList(list) == RecordList::Orders ? QStringLiteral("SalePrice") : QStringLiteral("呈报价格");
        ClickTitle(grid, open.columns->ColumnOf(field));
        QCOMPARE(SelectedKeys(open, grid), before);
        QCOMPARE(ShownValue(open, grid.currentIndex().row(), QStringLiteral("ID")).toString(), currentKey);
    }
};

QTEST_MAIN(TestRecordListReads)
#include "tst_recordlistreads.moc"
