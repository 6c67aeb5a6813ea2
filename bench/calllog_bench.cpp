// Opens the call log window offscreen on 500,000 logged calls, as the administrator meets it at
// start-up, and times what a user waits for: the window opened (built, loaded and painted), a
// reload, the end of the list, a sort by a column with an index and by one without, and the
// filter to one number. Each view is timed from the action until the window has painted what
// changed, the mean of a few repetitions after an untimed one. The calls come in one of two
// shapes: one a minute, or all at one time (a log imported with dates alone).
// Beside each view stands the least work for the same screen through the sqlite3 C API on the
// program's own connection, every value of every row read: its rows read along an index that
// holds the order (the bench's own, made in a savepoint and rolled back, so the figure does not
// rest on the program's schema), the count beside them where the window shows one, and for a
// sort or filter one repaint of the grid. Goals: opening within three times its count and first
// page; the end within three times the last screen read from the other end of the order, or
// 50 ms; the sort by 呼叫时间 and one number's calls within three times their page (and count)
// plus a repaint.
// The window's peak memory is measured in a process of its own on the log and on a copy of the
// database from before the calls were logged. Goal: at most 20 MiB more with the calls.
// The bench, its children and the shell run on one CPU (BenchShell::StayOnThisCpu).
//
// Usage: calllog_bench [CALLS [distinct|one-time]]
//        calllog_bench --open DATA_FOLDER   (a child: opens the window once, prints its peak memory)

#include "BenchScreen.h"
#include "BenchShell.h"
#include "BenchSqlite.h"

#include "core/Common.h"
#include "core/SqlPageModel.h"
#include "telephony/CallLogColumns.h"
#include "telephony/CallLogForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <cstdio>

namespace {

using BenchScreen::Settle;
using BenchScreen::ShowChanges;
using BenchShell::Seconds;

constexpr int Repetitions = 3;

// Kilobytes of the process's peak resident memory ("VmHWM"), -1 when unknown.
long PeakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The mean seconds of the action over the repetitions, after one untimed round; `before` runs
// untimed before each.
double MeanSeconds(QWidget *window, const std::function<void()> &action, const std::function<void()> &before = {})
{
    double total = 0;
    for (int i = 0; i <= Repetitions; ++i) {
        if (before)
            before();
        if (window)
            ShowChanges();
        Settle();
        QElapsedTimer clock;
        clock.start();
        action();
        if (window)
            ShowChanges();
        if (i > 0)
            total += Seconds(clock);
    }
    return total / Repetitions;
}

// The statements through the C API, each prepared and run as the driver does: the mean seconds.
double CApiSeconds(const QSqlDatabase &database, const QStringList &statements)
{
    return MeanSeconds(nullptr, [&] {
        for (const QString &sql : statements)
            BenchSqlite::RunOnce(database, sql);
    });
}

// The bench's own indexes of the orders it reads, for the least work alone: made in a savepoint
// on the program's connection and rolled back with it.
class LeastWorkIndexes
{
public:
    explicit LeastWorkIndexes(const QSqlDatabase &database) : database_(database)
    {
        for (const char *sql : {"savepoint bench_least_work",
                                "create index bench_newest on CallLog (StartTime DESC, ID)",
                                "create index bench_oldest on CallLog (StartTime, ID)",
                                "create index bench_number on CallLog (CallId, StartTime DESC, ID)"})
            Exec(sql);
    }
    ~LeastWorkIndexes()
    {
        Exec("rollback to bench_least_work");
        Exec("release bench_least_work");
    }
    LeastWorkIndexes(const LeastWorkIndexes &) = delete;
    LeastWorkIndexes &operator=(const LeastWorkIndexes &) = delete;

private:
    void Exec(const char *sql)
    {
        QSqlQuery query(database_);
        if (!query.exec(QString::fromLatin1(sql)))
            std::fprintf(stderr, "%s: %s\n", sql, qPrintable(query.lastError().text()));
    }
    QSqlDatabase database_;
};

// The statements of the least work for a screen of the list as the window selects it.
struct LeastWorkSql
{
    QString select; // the window's select, with no order
    // Its rows in the order, at most `rows` of them.
    QString Rows(const QString &order, int rows) const
    {
        return select + QStringLiteral("\norder by ") + order + QStringLiteral(" limit ") + QString::number(rows);
    }
    // The count of its calls, without its columns.
    QString Count() const
    {
        const QString table = QStringLiteral(" from CallLog");
        return QStringLiteral("select count(*)") + select.mid(select.indexOf(table));
    }
};

// Logs the calls through the shell, one a minute over a year in the order they came (or all at
// one time): every third unrecorded, every fourth without a note, numbers of 40,000 callers.
bool LogCalls(const QString &database, int calls, bool oneTime)
{
    const QString startTime = oneTime ? QStringLiteral("'2025-12-01 00:00:00'")
                                      : QStringLiteral("datetime('2025-12-01', '+' || i || ' minutes')");
    const QString sql = QStringLiteral(
        "with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
        "insert into CallLog (ID, CallId, CallType, State, StartTime, TimeLen, RecFile, NT, UserId, Name, CorpName, ShowRec) "
        "select printf('%032d', i), '13' || printf('%09d', i % 40000), 1 + i % 2, i % 3, "
        "%2, i % 600, "
        "case when i % 3 = 0 then '' else 'D:\\rec\\' || i || '.wav' end, "
        "case when i % 4 = 0 then null else '回电话' || (i % 100) end, 'admin', '客户' || (i % 5000), '公司' || (i % 700), "
        "i % 2 from n;\n")
                            .arg(calls)
                            .arg(startTime);
    return BenchShell::Run(database, sql) >= 0;
}

// The child: the window opened once on the data folder; its peak memory before and after.
int OpenOnce(const QString &folder)
{
    qputenv("PELMARK_HOME", folder.toUtf8());
    TCommon common;
    if (!BenchShell::LogInAdministrator(common))
        return 1;
    const long before = PeakKilobytes();
    auto form = std::make_unique<TCallLogFrm>(common, nullptr);
    form->resize(1280, 800);
    form->show();
    ShowChanges();
    std::printf("%ld %ld %d\n", before, PeakKilobytes(), form->Model()->rowCount());
    return 0;
}

struct ChildPeak
{
    long before = -1;
    long after = -1;
    int rows = -1;
};

ChildPeak PeakOfWindow(const QString &program, const QString &folder)
{
    QProcess child;
    child.start(program, {QStringLiteral("--open"), folder});
    ChildPeak peak;
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "the window's process failed: %s\n", child.readAllStandardError().constData());
        BenchAnchor::Fail();
        return peak;
    }
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    peak.before = figures.value(0).toLong();
    peak.after = figures.value(1).toLong();
    peak.rows = figures.value(2).toInt();
    return peak;
}

SqlPageModel &Pages(TCallLogFrm &form)
{
    return *static_cast<SqlPageModel *>(form.Model());
}

void ClickTitle(TCallLogFrm &form, const QString &field)
{
    const int column = form.Columns().ColumnOf(field);
    form.Grid()->sortByColumn(column, Qt::AscendingOrder);
}

// The rows of the grid's screen.
int ScreenRows(const QTableView &grid)
{
    const int top = grid.rowAt(0);
    const int bottom = grid.rowAt(grid.viewport()->height() - 1);
    return top < 0 ? 0 : (bottom < 0 ? grid.model()->rowCount() - 1 : bottom) - top + 1;
}

void PrintGoal(const char *what, double seconds, double limit, double orSeconds = 0)
{
    const bool met = seconds <= limit || (orSeconds > 0 && seconds <= orSeconds);
    std::printf("%-40s %.1f ms, goal at most %.1f ms%s: %s\n", what, seconds * 1000, limit * 1000,
                orSeconds > 0 ? qPrintable(QStringLiteral(" or %1 ms").arg(orSeconds * 1000, 0, 'f', 0)) : "",
                BenchAnchor::Verdict(met));
}

} // namespace

int main(int argc, char *argv[])
{
    // Offscreen, on one CPU from before the first thread (the children inherit both).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int cpu = BenchShell::StayOnThisCpu();
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.value(1) == QLatin1String("--open"))
        return OpenOnce(arguments.value(2));
    const int calls = arguments.size() > 1 ? arguments[1].toInt() : 500000;
    const bool oneTime = arguments.value(2) == QLatin1String("one-time");

    QTemporaryDir home;
    QTemporaryDir emptyHome;
    BenchShell::UseDataFolder(home);
    TCommon common;
    if (!BenchShell::LogInAdministrator(common))
        return 1;
    const QString database = home.path() + QStringLiteral("/PELMARK.db");
    // The shell's backup holds what the program's connection has written so far (it writes ahead).
    if (BenchShell::Run(database, QStringLiteral(".backup '%1/PELMARK.db'\n").arg(emptyHome.path())) < 0
        || !LogCalls(database, calls, oneTime))
        return 1;
    const QSqlDatabase connection = common.Database();

    // Opened as at start-up: built, loaded and painted.
    std::unique_ptr<TCallLogFrm> form;
    const double open = MeanSeconds(
        nullptr,
        [&] {
            form = std::make_unique<TCallLogFrm>(common, nullptr);
            form->resize(1280, 800);
            form->show();
            ShowChanges();
        },
        [&] { form.reset(); });
    const int rows = form->Model()->rowCount();
    const LeastWorkSql own{Pages(*form).SelectSql()};
    const QString newest = QStringLiteral("[StartTime] DESC, [ID]");

    // One paint of the grid's screen, its rows already read.
    const double repaint = MeanSeconds(form.get(), [&] { form->Grid()->viewport()->repaint(); });

    // Each view from the top of the list: a reload keeps the grid where it stood.
    const auto toTop = [&] { form->Grid()->scrollToTop(); };
    const double reload = MeanSeconds(form.get(), [&] { form->RefreshClick(); }, toTop);

    // The last row, from a list read anew.
    const auto readAnew = [&] {
        form->RefreshClick();
        toTop();
    };
    const double end = MeanSeconds(
        form.get(), [&] { form->Grid()->scrollToBottom(); }, readAnew);
    const int endPages = Pages(*form).PagesRead();
    const int screen = ScreenRows(*form->Grid());

    // Sorts from the list's own order: by the call's time (indexed) and by the name (not).
    const auto sortBy = [&](const QString &field) {
        return MeanSeconds(
            form.get(), [&] { ClickTitle(*form, field); },
            [&] {
                form->Grid()->sortByColumn(-1, Qt::AscendingOrder);
                toTop();
            });
    };
    const double byTime = sortBy(QStringLiteral("StartTime"));
    const double byName = sortBy(QStringLiteral("Name"));
    const QString byNameSql = Pages(*form).PageSql(0);
    form->Grid()->sortByColumn(-1, Qt::AscendingOrder);
    toTop();

    // One caller's calls, from the first row.
    const double number = MeanSeconds(
        form.get(),
        [&] {
            form->Grid()->setCurrentIndex(form->Columns().index(0, 0));
            form->N16Click();
        },
        readAnew);
    const int numberRows = form->Model()->rowCount();
    const LeastWorkSql oneNumber{Pages(*form).SelectSql()};
    const QString countLabel = form->CountLabel()->text();
    form.reset();

    double openSql = 0;
    double endSql = 0;
    double byTimeSql = 0;
    double numberSql = 0;
    {
        const LeastWorkIndexes indexes(connection);
        openSql = CApiSeconds(connection, {own.Count(), own.Rows(newest, SqlPageModel::PageSize)});
        endSql = CApiSeconds(connection, {own.Rows(QStringLiteral("[StartTime], [ID] DESC"), screen)});
        byTimeSql = CApiSeconds(connection, {own.Rows(QStringLiteral("[StartTime], [ID]"), SqlPageModel::PageSize)});
        numberSql = CApiSeconds(connection, {oneNumber.Count(), oneNumber.Rows(newest, SqlPageModel::PageSize)});
    }
    // No index holds the name: the sort's own statement is its least work.
    const double byNameSqlSeconds = CApiSeconds(connection, {byNameSql});

    const ChildPeak withCalls = PeakOfWindow(arguments[0], home.path());
    const ChildPeak empty = PeakOfWindow(arguments[0], emptyHome.path());

    std::printf("%d calls, %s\n", calls, oneTime ? "all at one time" : "one a minute");
    BenchShell::PrintBeside("window opened (count and first page)", rows, open, openSql);
    BenchShell::PrintBeside("reload (刷新)", rows, reload, openSql);
    BenchShell::PrintBeside("scrolled to the last row", rows, end, endSql);
    BenchShell::PrintBeside("sorted by 呼叫时间 (indexed)", rows, byTime, byTimeSql);
    BenchShell::PrintBeside("sorted by 客户姓名", rows, byName, byNameSqlSeconds);
    BenchShell::PrintBeside("only the calls of one number", numberRows, number, numberSql);
    std::printf("the least work above runs through the sqlite3 C API on the program's connection, along the bench's "
                "own indexes of each order; one repaint of the grid: %.1f ms\n",
                repaint * 1000);
    std::printf("count label at the end: %s; pages read to show the last row: %d; its screen: %d rows\n",
                qPrintable(countLabel), endPages, screen);
    PrintGoal("opening the window", open, 3 * openSql);
    PrintGoal("the end of the list", end, 3 * endSql, 0.050);
    PrintGoal("sorted by 呼叫时间", byTime, 3 * (byTimeSql + repaint));
    PrintGoal("one number's calls", number, 3 * (numberSql + repaint));
    const double extraMiB = (withCalls.after - empty.after) / 1024.0;
    std::printf("peak memory of a process opening the window: %.1f MiB with %d calls, %.1f MiB on an empty log "
                "(%.1f and %.1f MiB before the window)\n",
                withCalls.after / 1024.0, withCalls.rows, empty.after / 1024.0, withCalls.before / 1024.0,
                empty.before / 1024.0);
    std::printf("memory over an empty log: %+.1f MiB (goal: at most 20): %s\n", extraMiB,
                BenchAnchor::Verdict(withCalls.after > 0 && empty.after > 0 && extraMiB <= 20));
    std::printf("bench and shell on CPU %d\n", cpu);
    return BenchAnchor::ExitStatus();
}
