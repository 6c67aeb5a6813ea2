// 订单管理 and 工单管理 on more rows than one read of the grid: another user's write to the shared
// database file leaves this program's saves free, 刷新 shows that write, rows another user adds
// while the list is open neither hide nor repeat any, and a title click sorts every row of the
// list, numbers as numbers, the current record staying current.

#include "ExportedSheet.h"
#include "ProductTestDatabase.h"

#include "core/CommonSqlError.h"
#include "core/SqlPageModel.h"
#include "core/WindowPlacement.h"
#include "messaging/GridColumns.h"
#include "records/OrderEditFrm.h"
#include "records/OrderFrm.h"
#include "records/OrderStore.h"
#include "records/RecordEditorDialog.h"
#include "records/WorkEditFrm.h"
#include "records/WorkListFrm.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace {

// The window with its boxes recorded and its export's file given.
template <class Window>
class QuietListWindow : public Window
{
public:
    using Window::Window;
    QStringList informed;
    QString exportFile;

protected:
    void Inform(const QString &text) override { informed << text; }
    bool Confirm(const QString &) override { return true; }
    QString ChooseExportFile() override { return exportFile; }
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
    QString *exportFile = nullptr;
    std::function<void()> add; // 增加
};

template <class Window>
void TakeListWindow(OpenRecordList &open, std::unique_ptr<QuietListWindow<Window>> window)
{
    open.columns = window->Columns;
    open.informed = &window->informed;
    open.exportFile = &window->exportFile;
    open.add = [list = window.get()] { list->Button1Click(); };
    open.window = std::move(window);
}

OpenRecordList OpenListWindow(RecordList list, TCommon &common)
{
    OpenRecordList open;
    if (list == RecordList::Orders)
        TakeListWindow(open, std::make_unique<QuietListWindow<TOrderFrm>>(common));
    else
        TakeListWindow(open, std::make_unique<QuietListWindow<TWorkListFrm>>(common));
    return open;
}

// The key text of every listed row, read from first to last as the grid would.
QStringList ListedKeyTexts(const OpenRecordList &open, const QString &keyField)
{
    QStringList texts;
    for (int row = 0; row < open.columns->rowCount(); ++row)
        texts << open.window->Model()->record(open.columns->SourceRow(open.columns->index(row, 0))).value(keyField).toString();
    return texts;
}

// Another program on the database file: it adds rows, or holds the write lock a while.
class OtherProgram
{
public:
    OtherProgram(const QString &file, const QString &name) : name_(name), file_(file)
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        other.setDatabaseName(file);
        other.open();
    }
    ~OtherProgram()
    {
        if (holder_.joinable())
            holder_.join();
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    QString Run(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(name_));
        return query.exec(sql) ? QString() : query.lastError().text();
    }
    // Begins a write transaction with the statement and ends it after the time, on a thread of its
    // own; returns once the lock is held.
    void HoldWriteLock(const QString &sql, int milliseconds)
    {
        held_ = false;
        holder_ = std::thread([this, sql, milliseconds] {
            const QString name = name_ + QStringLiteral(" holding");
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                other.setDatabaseName(file_);
                other.open();
                QSqlQuery query(other);
                query.exec(QStringLiteral("begin immediate"));
                query.exec(sql);
                held_ = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
                query.exec(QStringLiteral("commit"));
                other.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        while (!held_)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

private:
    QString name_;
    QString file_;
    std::thread holder_;
    std::atomic<bool> held_ = false;
};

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

// In the editor open over the list: the customer picked, then 确定 while the other program
// holds the write lock; the key text it stored and whether the editor closed with OK.
struct SaveInOpenEditor
{
    OtherProgram *other;
    QString otherSql;
    QString keyField;
    QString *savedKey;
    bool *saved;

    void operator()() const
    {
        auto *editor = qobject_cast<TRecordEditorDialog *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        editor->Button4Click();
        if (auto *key = qobject_cast<QLineEdit *>(editor->Editors.value(keyField)))
            *savedKey = key->text();
        other->HoldWriteLock(otherSql, 1500);
        editor->Button1Click();
        *saved = editor->result() == QDialog::Accepted;
        if (!*saved)
            editor->Button2Click();
    }
};

// The query plan of the statement, its steps one a line.
QString PlanOf(const QSqlDatabase &database, const QString &sql)
{
    QSqlQuery query(database);
    QStringList steps;
    if (!query.exec(QStringLiteral("explain query plan ") + sql))
        return query.lastError().text();
    while (query.next())
        steps << query.value(3).toString();
    return steps.join(QLatin1Char('\n'));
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

    void othersRowsNeitherHideNorRepeatRows_data() { lists_data(); }
    // The list open and read part way, another program adds rows at its top and in its middle:
    // read to its end and exported, the list holds every row it had once and no other; 刷新 adds
    // the new ones.
    void othersRowsNeitherHideNorRepeatRows()
    {
        QFETCH(int, list);
        const RecordList kind = RecordList(list);
        OpenRecordList open = OpenListWindow(kind, *db->common);
        const QString keyField = kind == RecordList::Orders ? QStringLiteral("OrderId") : QStringLiteral("WorkId");
        // The first screen read.
        for (int row = 0; row < 40; ++row)
            QVERIFY(ShownValue(open, row, QStringLiteral("ID")).isValid());

        // Newest first: two rows come before every listed one, one among them.
        OtherProgram other(db->home.filePath(QStringLiteral("PELMARK.db")), QStringLiteral("another program"));
        const QStringList added{QStringLiteral("Z-1"), QStringLiteral("Z-2"), QStringLiteral("K0300A")};
        for (int i = 0; i < added.size(); ++i) {
            const QString at = i < 2 ? QStringLiteral("2027-01-0%1 00:00:00").arg(i + 1) : QStringLiteral("2026-01-01 13:00:30");
            const QString sql = kind == RecordList::Orders
                ? QStringLiteral("insert into orders (ID, OrderId, rDate, UserId) values ('NEW%1', '%2', '%3', 'admin')").arg(i).arg(added[i], at)
                : QStringLiteral("insert into workList (WorkId, CreateDate, UserId) values ('%1', '%2', 'admin')").arg(added[i], at);
            QCOMPARE(other.Run(sql), QString());
        }

        QStringList listed = ListedKeyTexts(open, keyField);
        listed.sort();
        QStringList expected = keyTexts_;
        expected.sort();
        QCOMPARE(listed, expected);
        QCOMPARE(open.window->CountLabel()->text(), QStringLiteral("（共600条）"));

        QTemporaryDir folder;
        *open.exportFile = folder.filePath(QStringLiteral("list"));
        open.window->ExportClick();
        QStringList exported;
        for (const QString &line : ExportedLines(*open.exportFile + QStringLiteral(".xlsx")).mid(1))
            exported << line.section(QLatin1Char('|'), 0, 0);
        exported.sort();
        QCOMPARE(exported, expected);

        open.window->RefreshClick();
        listed = ListedKeyTexts(open, keyField);
        listed.sort();
        expected << added;
        expected.sort();
        QCOMPARE(listed, expected);
        QCOMPARE(open.window->CountLabel()->text(), QStringLiteral("（共603条）"));
    }

    void savedWhileAnotherProgramHoldsTheWriteLock_data() { lists_data(); }
    // In the main window's area beside another window, a record whose customer was picked is
    // saved while another program holds the database's write lock: the list shows it and the
    // other program's row, the windows of the area keep no window-system windows of their own (the
    // system may stack those otherwise than Qt: a click on 刷新 would reach the other window under
    // it), and 刷新 reads the list again.
    void savedWhileAnotherProgramHoldsTheWriteLock()
    {
        QFETCH(int, list);
        const RecordList kind = RecordList(list);
        RegisterOrderEditors();
        RegisterWorkEditors();
        db->Run(QStringLiteral("insert into addrbook (编号, 姓名) values (60, '李四')"));
        struct RestoredPick
        {
            decltype(WindowFactories::PickCurrentContact) saved = WindowOpeners::Factories().PickCurrentContact;
            ~RestoredPick() { WindowOpeners::Factories().PickCurrentContact = saved; }
        } restoredPick;
        // The contact picker as the contact list shows it: a window of its own over the editor,
        // kept on the screen before it shows.
        WindowOpeners::Factories().PickCurrentContact = [](QWidget *owner, const std::function<void(qint64)> &take) {
            QWidget picker(owner, Qt::Window);
            picker.resize(600, 400);
            KeepOnScreen(&picker);
            picker.show();
            take(60);
            return true;
        };
        QMdiArea area;
        area.resize(1200, 800);
        OpenRecordList open = OpenListWindow(kind, *db->common);
        QWidget *beside = area.addSubWindow(new QLabel(QStringLiteral("客户资料")))->widget();
        QMdiSubWindow *listed = area.addSubWindow(open.window.get());
        area.show();
        listed->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&area));

        OtherProgram other(db->home.filePath(QStringLiteral("PELMARK.db")), QStringLiteral("another program"));
        const QString otherSql = kind == RecordList::Orders
            ? QStringLiteral("insert into orders (ID, OrderId, rDate, UserId) values ('OTHER', 'Z-OTHER', '2027-01-01 00:00:00', 'admin')")
            : QStringLiteral("insert into workList (WorkId, CreateDate, UserId) values ('Z-OTHER', '2027-01-01 00:00:00', 'admin')");
        const QString keyField = kind == RecordList::Orders ? QStringLiteral("OrderId") : QStringLiteral("WorkId");
        QString savedKey;
        bool saved = false;
        QTimer::singleShot(0, SaveInOpenEditor{&other, otherSql, keyField, &savedKey, &saved});
        open.add();
        QVERIFY(saved);
        QVERIFY(!savedKey.isEmpty());
        // The other program's row was stored first: the save waited for its lock.
        const QStringList afterSave = ListedKeyTexts(open, keyField);
        QVERIFY(afterSave.contains(savedKey));
        QCOMPARE(afterSave.value(0), QStringLiteral("Z-OTHER"));
        QCOMPARE(open.window->CountLabel()->text(), QStringLiteral("（共%1条）").arg(ListedRows + 2));
        QCOMPARE(*open.informed, QStringList());

        const QList<QWidget *> areaWidgets = area.findChildren<QWidget *>();
        for (const QWidget *widget : areaWidgets)
            QVERIFY2(widget->isWindow() || !widget->internalWinId(), qPrintable(widget->metaObject()->className()));
        QVERIFY(!beside->internalWinId());

        const QString laterSql = kind == RecordList::Orders
            ? QStringLiteral("insert into orders (ID, OrderId, rDate, UserId) values ('LATER', 'ZZ-LATER', '2028-01-01 00:00:00', 'admin')")
            : QStringLiteral("insert into workList (WorkId, CreateDate, UserId) values ('ZZ-LATER', '2028-01-01 00:00:00', 'admin')");
        QCOMPARE(other.Run(laterSql), QString());
        open.window->RefreshClick();
        QCOMPARE(ListedKeyTexts(open, keyField).value(0), QStringLiteral("ZZ-LATER"));
        QCOMPARE(area.currentSubWindow(), listed);
    }

    void listStatementsReadAlongIndexes_data() { lists_data(); }
    // The keys of the list in its own order are read along an index, without sorting the rows; a
    // page is read by its keys, never by a scan.
    void listStatementsReadAlongIndexes()
    {
        QFETCH(int, list);
        OpenRecordList open = OpenListWindow(RecordList(list), *db->common);
        const auto &pages = *qobject_cast<const SqlPageModel *>(open.window->Model());
        const QString keys = PlanOf(db->common->Database(), pages.KeysSql());
        QVERIFY2(keys.contains(RecordList(list) == RecordList::Orders ? QStringLiteral("ix_orders_rDateDesc_ID")
                                                                     : QStringLiteral("ix_workList_WorkIdDesc_ID"))
                     && !keys.contains(QStringLiteral("TEMP B-TREE")),
                 qPrintable(pages.KeysSql() + QLatin1Char('\n') + keys));
        const QString page = PlanOf(db->common->Database(), pages.PageSql(2));
        QVERIFY2(!page.contains(QStringLiteral("SCAN")), qPrintable(pages.PageSql(2) + QLatin1Char('\n') + page));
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
