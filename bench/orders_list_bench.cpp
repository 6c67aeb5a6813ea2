// The order list (订单管理) and the work-order list (工单管理) offscreen on SMALL and then LARGE rows
// (default 100,000 and ten times that), as the administrator meets them, each action timed until
// the grid has painted what changed:
// - opening the window (keys of every row in the list's order, the first page, the first screen),
//   beside the keys' statement through the C API;
// - a title click on a column no index holds (商品名称, joined from the products) and on the money
//   column (销售价格, 呈报价格): every key read again in the new order, the first page, the
//   current record found again and the screen painted. Beside it one sorted read of the list's
//   statement through the sqlite3 C API on the program's connection, every value of every row.
//   Goal at LARGE rows: the click within three times that read;
// - a page step in the middle of the list (the grid scrolled to a page it has not read), the mean
//   of a few. Beside it the page's own statement through the C API. Goal: the step at LARGE rows
//   within three times the step at SMALL rows (flat, not growing with the rows before it).
// Rows: orders of 1,000 customers and 100 products, one a minute; work orders likewise. The bench,
// its shells and the C API run on one CPU (BenchShell::StayOnThisCpu). It exits 1 when an anchor
// or a goal fails.
//
// Usage: orders_list_bench [SMALL [LARGE]]

#include "BenchScreen.h"
#include "BenchShell.h"
#include "BenchSqlite.h"

#include "core/Common.h"
#include "core/SqlPageModel.h"
#include "messaging/GridColumns.h"
#include "records/OrderFrm.h"
#include "records/WorkListFrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <cstdio>

namespace {

using BenchScreen::Settle;
using BenchScreen::ShowChanges;
using BenchShell::Seconds;

constexpr int PageSteps = 5;

double TimedOnScreen(const std::function<void()> &action)
{
    ShowChanges();
    Settle();
    QElapsedTimer clock;
    clock.start();
    action();
    ShowChanges();
    return Seconds(clock);
}

// The C API's seconds for the statement, the keys bound as texts; the best of three.
double CApiSeconds(const QSqlDatabase &database, const QString &sql, const QList<QByteArray> &texts = {})
{
    BenchSqlite::Statement statement(database, sql);
    double best = -1;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer clock;
        clock.start();
        if (statement.Run(texts) < 0)
            return -1;
        const double seconds = Seconds(clock);
        best = best < 0 ? seconds : qMin(best, seconds);
    }
    return best;
}

// Adds rows up to `rows`: orders, or work orders, of 1,000 customers and 100 products.
bool FillTo(const QString &database, bool orders, int from, int rows)
{
    const QString numbers =
        QStringLiteral("with recursive n(i) as (select %1 union all select i+1 from n where i<%2) ").arg(from + 1).arg(rows);
    const QString sql = orders
        ? QStringLiteral("insert into orders (ID, OrderId, LinkManId, ProduceId, rDate, SalePrice, Amount, Nums, payType, "
                         "OrderState, Nt, UserId) %1 select printf('%032d', i), 'D' || i, 1 + i % 1000, 1 + i % 100, "
                         "datetime('2026-01-01', '+' || i || ' minutes'), (i * 7919 % 100003) / 10.0, (i % 1000) / 10.0, "
                         "'1', '货到付款', '未处理', '备注' || (i % 50), 'admin' from n;\n")
              .arg(numbers)
        : QStringLiteral("insert into workList (ID, WorkId, LinkManId, ProduceId, 呈报价格, 工单类型, 工单状态, 客户需求, "
                         "CreateDate, UserId) %1 select i, 'W' || printf('%08d', i), 1 + i % 1000, 1 + i % 100, "
                         "(i * 7919 % 100003) / 10.0, '售后', '处理中', '需求' || (i % 50), "
                         "datetime('2026-01-01', '+' || i || ' minutes'), 'admin' from n;\n")
              .arg(numbers);
    return BenchShell::Run(database, sql + QStringLiteral("analyze;\n")) >= 0;
}

struct ListFigures
{
    int rows = 0;
    double open = 0;
    double openSql = 0; // the keys of every row in the list's order through the C API
    struct Click
    {
        QString field;
        double seconds = 0;
        double sortedRead = 0;
    };
    QList<Click> clicks;
    double pageStep = 0;
    double pageSql = 0;
};

// The window of the list, its grid's columns and its page model.
struct ListWindow
{
    std::unique_ptr<TListWindowBase> window;
    GridColumnsModel *columns = nullptr;
    SqlPageModel &Pages() const { return *static_cast<SqlPageModel *>(window->Model()); }
};

ListWindow OpenList(TCommon &common, bool orders)
{
    ListWindow list;
    if (orders) {
        auto window = std::make_unique<TOrderFrm>(common);
        list.columns = window->Columns;
        list.window = std::move(window);
    } else {
        auto window = std::make_unique<TWorkListFrm>(common);
        list.columns = window->Columns;
        list.window = std::move(window);
    }
    list.window->resize(1280, 800);
    list.window->show();
    return list;
}

ListFigures Measure(TCommon &common, bool orders, const QStringList &clickedFields)
{
    ListFigures figures;
    ListWindow list;
    figures.open = TimedOnScreen([&] { list = OpenList(common, orders); });
    QTableView &grid = *list.window->Grid();
    figures.rows = list.window->Model()->rowCount();
    const QSqlDatabase database = common.Database();
    figures.openSql = CApiSeconds(database, list.Pages().KeysSql());

    for (const QString &field : clickedFields) {
        const int column = list.columns->ColumnOf(field);
        grid.setCurrentIndex(list.columns->index(3, 0));
        ListFigures::Click click{field};
        click.seconds = TimedOnScreen([&] { grid.sortByColumn(column, Qt::AscendingOrder); });
        click.sortedRead = CApiSeconds(database, QStringLiteral("select * from (") + list.Pages().SelectSql()
                                                     + QStringLiteral(") listed\n") + list.Pages().OrderBy());
        figures.clicks << click;
        grid.sortByColumn(-1, Qt::AscendingOrder);
        ShowChanges();
    }

    // Steps to pages of the middle not read before: the grid scrolled there, a page further each.
    const int middle = figures.rows / 2;
    double steps = 0;
    double pageSql = 0;
    for (int step = 0; step < PageSteps; ++step) {
        const int row = middle + step * 3 * SqlPageModel::PageSize;
        steps += TimedOnScreen([&] { grid.scrollTo(list.columns->index(row, 0), QAbstractItemView::PositionAtTop); });
        const int page = row / SqlPageModel::PageSize;
        QList<QByteArray> keys;
        for (int at = page * SqlPageModel::PageSize; at < qMin(figures.rows, (page + 1) * SqlPageModel::PageSize); ++at)
            keys << list.window->Model()->record(at).value(QStringLiteral("ID")).toString().toUtf8();
        pageSql += CApiSeconds(database, list.Pages().PageSql(page), keys);
    }
    figures.pageStep = steps / PageSteps;
    figures.pageSql = pageSql / PageSteps;
    return figures;
}

void Print(const char *list, const ListFigures &figures)
{
    std::printf("%s, %d rows\n", list, figures.rows);
    std::printf("  %-44s %9.1f ms   its keys through the C API %9.1f ms\n", "window opened", figures.open * 1000,
                figures.openSql * 1000);
    for (const ListFigures::Click &click : figures.clicks)
        std::printf("  %-44s %9.1f ms   sorted read through the C API %9.1f ms   %.2fx\n",
                    qPrintable(QStringLiteral("title click on ") + click.field), click.seconds * 1000,
                    click.sortedRead * 1000, click.sortedRead > 0 ? click.seconds / click.sortedRead : 0.0);
    std::printf("  %-44s %9.2f ms   its page through the C API %9.2f ms\n", "page step in the middle",
                figures.pageStep * 1000, figures.pageSql * 1000);
}

void Goal(const char *what, double value, double limit)
{
    std::printf("%-56s %.2f, goal at most %.2f: %s\n", what, value, limit, BenchAnchor::Verdict(value <= limit));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int cpu = BenchShell::StayOnThisCpu();
    QApplication application(argc, argv);
    const int small = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int large = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : small * 10;
    QTemporaryDir home;
    BenchShell::UseDataFolder(home);
    TCommon common;
    if (!BenchShell::LogInAdministrator(common))
        return 1;
    const QString database = home.path() + QStringLiteral("/PELMARK.db");
    // 1,000 customers and 100 products.
    if (BenchShell::Run(database,
                        QStringLiteral("insert into addrbook (姓名, 单位, 分组编号, UserId, 选择) with recursive n(i) as "
                                       "(select 1 union all select i+1 from n where i<1000) "
                                       "select '客户' || i, '公司' || i, 3, 'admin', 0 from n;\n"
                                       "insert into Produce (PdCD, PdName, UserId, GroupId) with recursive n(i) as "
                                       "(select 1 union all select i+1 from n where i<100) "
                                       "select 'P' || (i * 37 % 100), '商品' || (i * 37 % 100), 'admin', 0 from n;\n"))
        < 0)
        return 1;

    struct Kind
    {
        const char *name;
        bool orders;
        QStringList clicked;
    };
    const QList<Kind> kinds{{"订单管理", true, {QStringLiteral("商品名称"), QStringLiteral("SalePrice")}},
                            {"工单管理", false, {QStringLiteral("商品名称"), QStringLiteral("呈报价格")}}};
    for (const Kind &kind : kinds) {
        if (!FillTo(database, kind.orders, 0, small))
            return 1;
        const ListFigures few = Measure(common, kind.orders, kind.clicked);
        if (!FillTo(database, kind.orders, small, large))
            return 1;
        const ListFigures many = Measure(common, kind.orders, kind.clicked);
        Print(kind.name, few);
        Print(kind.name, many);
        for (const ListFigures::Click &click : many.clicks) {
            if (click.sortedRead <= 0)
                BenchAnchor::Fail();
            Goal(qPrintable(QStringLiteral("%1: title click on %2 / sorted read").arg(QString::fromUtf8(kind.name), click.field)),
                 click.sortedRead > 0 ? click.seconds / click.sortedRead : 0, 3.0);
        }
        Goal(qPrintable(QStringLiteral("%1: page step at %2 rows / at %3 rows").arg(QString::fromUtf8(kind.name)).arg(large).arg(small)),
             few.pageStep > 0 ? many.pageStep / few.pageStep : 0, 3.0);
        if (few.pageSql <= 0 || many.pageSql <= 0)
            BenchAnchor::Fail();
    }
    std::printf("bench and shell on CPU %d\n", cpu);
    return BenchAnchor::ExitStatus();
}
