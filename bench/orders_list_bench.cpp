// Opens the order list window offscreen on 100,000 orders and times its first screen: the count
// of orders_v and the pages of its first rows in the list's order, as the window reads them.
// Beside it the sqlite3 shell selects the same first rows in the same order and the count.
//
// Usage: orders_list_bench [COUNT]

#include "core/Common.h"
#include "core/SqlPageModel.h"
#include "records/OrderFrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double OrderSeconds(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e9;
}

// Runs the shell on the database with the commands on its input; the seconds it took, -1 on failure.
double OrderShell(const QString &database, const QString &commands)
{
    QElapsedTimer clock;
    clock.start();
    QProcess shell;
    shell.setStandardOutputFile(QStringLiteral("/dev/null"));
    shell.start(QStringLiteral("sqlite3"), {database});
    shell.write(commands.toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(600000) || shell.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", shell.readAllStandardError().constData());
        return -1;
    }
    return OrderSeconds(clock);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir home;
    qputenv("PELMARK_HOME", home.path().toUtf8());
    qputenv(DatabaseConnection::AdminPasswordVariable, "bench");
    TCommon common;
    if (!common.IsConnected()) {
        std::fprintf(stderr, "%s\n", qPrintable(common.ConnectionError()));
        return 1;
    }
    common.CurrentUserId = QStringLiteral("admin");
    common.IsAdmin = true;
    common.LoadVisibleUsers();
    const QString database = home.path() + QStringLiteral("/PELMARK.db");
    // Orders of 1,000 customers and 100 products over a year.
    const QString fill = QStringLiteral(
        "insert into addrbook (姓名, 单位, 分组编号, UserId, 选择) with recursive n(i) as (select 1 union all select i+1 from n where i<1000) "
        "select '客户' || i, '公司' || i, 3, 'admin', 0 from n;\n"
        "insert into Produce (PdCD, PdName, UserId, GroupId) with recursive n(i) as (select 1 union all select i+1 from n where i<100) "
        "select 'P' || i, '商品' || i, 'admin', 0 from n;\n"
        "insert into orders (ID, OrderId, LinkManId, ProduceId, rDate, Amount, Nums, payType, OrderState, UserId) "
        "with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
        "select printf('%032d', i), 'D' || i, 1 + i % 1000, 1 + i % 100, "
        "datetime('2026-01-01', '+' || (i % 525600) || ' minutes'), (i % 1000) / 10.0, '1', '货到付款', '未处理', 'admin' from n;\n")
                             .arg(count);
    if (OrderShell(database, fill) < 0)
        return 1;

    QElapsedTimer clock;
    clock.start();
    TOrderFrm form(common);
    form.resize(1280, 800);
    form.show();
    QCoreApplication::processEvents();
    form.Grid()->viewport()->grab();
    const double window = OrderSeconds(clock);
    // The rows the window read: the pages its first screen showed.
    const auto *pages = qobject_cast<const SqlPageModel *>(form.Model());
    const int rows = pages ? qMin(pages->rowCount(), pages->PagesRead() * SqlPageModel::PageSize) : form.Model()->rowCount();
    const QString where = QStringLiteral(" where ( userId='admin') ");
    const double shell = OrderShell(database, QStringLiteral("select * from orders_v%1order by [rDate] DESC, [ID] limit %2;\n"
                                                             "select count(*) from orders_v%1;\n")
                                                  .arg(where)
                                                  .arg(rows));
    std::printf("count label: %s\n", qPrintable(form.CountLabel()->text()));

    std::printf("%-52s %8d rows %8.3f s\n", "first screen of the order list window", rows, window);
    std::printf("%-52s %8d rows %8.3f s\n", "sqlite3: the same rows in the same order", rows, shell);
    std::printf("ratio %.2f (goal: at most 2)\n", shell > 0 ? window / shell : 0.0);
    // A ratio to a shell that failed compares nothing.
    return shell > 0 ? 0 : 1;
}
