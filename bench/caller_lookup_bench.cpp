// Times the call windows' caller look-up on the contacts of a CSV file: 10,000 look-ups of known
// and unknown numbers through one CallerLookup (as the dial window runs it at every key), for the
// administrator and for a user, and the incoming-call window's single look-up, prepared anew for
// each call. Beside each, the same SQL through the sqlite3 C API on the program's connection:
// prepared once and run per number, or prepared per number, every column of the found row read.
// Goal: each look-up within twice its C API run. Then a few look-ups with only 移动电话1 indexed,
// as the schema had it before.
// The bench runs on one CPU (BenchShell::StayOnThisCpu).
//
// Usage: caller_lookup_bench CONTACTS_UTF8.csv

#include "BenchShell.h"
#include "BenchSqlite.h"

#include "core/Common.h"
#include "core/SqlDialect.h"
#include "telephony/CallerLookup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr int LookupCount = 10000;
constexpr int UnindexedCount = 200;

// The contacts of the CSV into addrbook, shared (empty owner), through the sqlite3 shell.
bool ImportContacts(const QString &database, const QString &csv)
{
    return BenchShell::Run(database,
                           QStringLiteral(".import --csv %1 contacts_csv\n"
                                          "insert into addrbook (姓名, 单位, 移动电话1, 移动电话2, 固定电话1, 传真, 分组编号, UserId) "
                                          "select 姓名, 单位, 移动电话1, 移动电话2, 固定电话1, 传真, 1, '' from contacts_csv;\n"
                                          "drop table contacts_csv;\n")
                               .arg(csv),
                           QStringLiteral("/dev/null"), QFileInfo(csv).size())
           >= 0;
}

// Numbers of every column the look-up compares, spread over the table, and numbers of nobody.
QStringList NumbersToLookUp(TCommon &common, int count)
{
    QSqlQuery rows = common.ExecSql(QStringLiteral("select 移动电话1, 移动电话2, 固定电话1 from addrbook order by 编号"));
    QList<QStringList> all;
    while (rows.next())
        all.append({rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString()});
    QStringList numbers;
    const qsizetype step = qMax<qsizetype>(1, all.size() / count);
    for (int i = 0; numbers.size() < count; ++i) {
        const QString known = all.value((i * step) % all.size()).value(i % 3);
        numbers.append(i % 4 == 3 || known.isEmpty() ? QStringLiteral("199%1").arg(i, 8, 10, QLatin1Char('0')) : known);
    }
    return numbers;
}

// Microseconds per look-up.
double Time(const QStringList &numbers, const std::function<void(const QString &)> &lookUp)
{
    QElapsedTimer clock;
    clock.start();
    for (const QString &number : numbers)
        lookUp(number);
    return clock.nsecsElapsed() / 1e3 / numbers.size();
}

} // namespace

int main(int argc, char *argv[])
{
    const int cpu = BenchShell::StayOnThisCpu();
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: caller_lookup_bench CONTACTS_UTF8.csv\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("PELMARK_HOME", home.path().toUtf8());
    qputenv(DatabaseConnection::AdminPasswordVariable, "bench");
    TCommon common;
    if (!common.IsConnected()) {
        std::fprintf(stderr, "%s\n", qPrintable(common.ConnectionError()));
        return 1;
    }
    if (!ImportContacts(home.path() + QStringLiteral("/PELMARK.db"), arguments[1]))
        return 1;
    try {
        QSqlQuery counted = common.ExecSql(QStringLiteral("select count(*) from addrbook"));
        counted.next();
        const qint64 contacts = counted.value(0).toLongLong();
        counted.finish();
        const QStringList numbers = NumbersToLookUp(common, LookupCount);
        int found = 0;
        CallerLookup adminLookup(common, CallerScope::AdminSeesAll);
        CallerLookup userLookup(common, CallerScope::OwnOnly);
        const auto lookUpWith = [&found](CallerLookup &lookup) {
            return [&found, &lookup](const QString &number) { found += lookup.Find(number).has_value(); };
        };
        const auto singleLookUp = [&common](const QString &number) {
            LookupCaller(common, number, CallerScope::AdminSeesAll);
        };

        // The same statements through the C API: the number's spellings, worked out before the
        // clock runs, bound to the number marks, and the user.
        const QSqlDatabase connection = common.Database();
        const QString adminSql = CallerLookupSql(false, common.Dialect());
        const QString userSql = CallerLookupSql(true, common.Dialect());
        QHash<QString, QList<QByteArray>> spellings;
        for (const QString &number : numbers) {
            QList<QByteArray> &texts = spellings[number];
            for (const QVariant &spelling : CallerLookupNumbers(number))
                texts << spelling.toString().toUtf8();
        }
        const auto boundTexts = [&spellings](const QString &number, const QString &user) {
            QList<QByteArray> texts = spellings.value(number);
            if (!user.isEmpty())
                texts << user.toUtf8();
            return texts;
        };
        BenchSqlite::Statement adminStatement(connection, adminSql);
        BenchSqlite::Statement userStatement(connection, userSql);
        int foundRaw = 0;
        const auto rawLookUp = [&](BenchSqlite::Statement &statement, const QString &user) {
            return [&, user](const QString &number) { foundRaw += statement.Run(boundTexts(number, user)); };
        };
        const auto rawSingleLookUp = [&](const QString &number) {
            BenchSqlite::RunOnce(connection, adminSql, boundTexts(number, QString()));
        };

        common.CurrentUserId = QStringLiteral("admin");
        common.IsAdmin = true;
        // Each side once untimed, so both find the pages they read in the cache.
        Time(numbers, rawLookUp(adminStatement, QString()));
        Time(numbers, lookUpWith(adminLookup));
        foundRaw = 0;
        found = 0;
        const double rawMicros = Time(numbers, rawLookUp(adminStatement, QString()));
        const int foundByRaw = foundRaw;
        const double adminMicros = Time(numbers, lookUpWith(adminLookup));
        const int foundByAdmin = found;
        const double rawSingleMicros = Time(numbers, rawSingleLookUp);
        const double singleMicros = Time(numbers, singleLookUp);
        common.CurrentUserId = QStringLiteral("bob");
        common.IsAdmin = false;
        const double rawUserMicros = Time(numbers, rawLookUp(userStatement, QStringLiteral("bob")));
        const double userMicros = Time(numbers, lookUpWith(userLookup));
        common.IsAdmin = true;

        for (const char *column : {"移动电话2", "固定电话1", "固定电话2"})
            common.ExecSql(QStringLiteral("drop index ix_addrbook_") + QString::fromUtf8(column));
        const double unindexedMicros = Time(numbers.mid(0, UnindexedCount), singleLookUp);

        std::printf("%lld contacts, %d look-ups (%d found; the C API found %d)\n", static_cast<long long>(contacts),
                    LookupCount, foundByAdmin, foundByRaw);
        std::printf("%-48s %8.1f us   C API %8.1f us   %.2fx\n", "dial window, administrator", adminMicros, rawMicros,
                    adminMicros / rawMicros);
        std::printf("%-48s %8.1f us   C API %8.1f us   %.2fx\n", "dial window, user (own and shared)", userMicros,
                    rawUserMicros, userMicros / rawUserMicros);
        std::printf("%-48s %8.1f us   C API %8.1f us   %.2fx\n", "incoming call (prepared for the call)", singleMicros,
                    rawSingleMicros, singleMicros / rawSingleMicros);
        std::printf("%-48s %8.1f us   %.0fx the indexed one (%d look-ups)\n", "incoming call, only 移动电话1 indexed",
                    unindexedMicros, unindexedMicros / singleMicros, UnindexedCount);
        const double worst =
            qMax(qMax(adminMicros / rawMicros, userMicros / rawUserMicros), singleMicros / rawSingleMicros);
        std::printf("caller look-up takes at most %.2fx the same SQL through the C API (goal: within 2x): %s\n", worst,
                    BenchAnchor::Verdict(worst <= 2.0));
        std::printf("bench on CPU %d\n", cpu);
    } catch (const SqlError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Text()));
        return 1;
    }
    return BenchAnchor::ExitStatus();
}
