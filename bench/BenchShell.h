#pragma once
// What the contact benchmarks share: the data folder and the administrator of a run, the sqlite3
// shell run on a database with commands on its input, and the import of a generated contacts CSV
// into addrbook through it.

#include "BenchAnchor.h"

#include "core/Common.h"
#include "db/PinyinInitials.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

#include <sched.h>

namespace BenchShell {

// Keeps this process, its threads and the shells it starts on the one CPU it runs on now; the
// CPU, -1 when it cannot. The CPUs of a shared virtual machine can differ in speed by half (seen:
// the same count 2.2 ms on some, 4.3 ms on others, for the shell as for the program), so figures
// of a few milliseconds from two processes compare the work only when both ran on one CPU. Call
// first in main, before any thread is started.
inline int StayOnThisCpu()
{
    const int cpu = sched_getcpu();
    if (cpu < 0)
        return -1;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0 ? cpu : -1;
}

// One line of a comparison with the sqlite3 shell: the program's time, the shell's and their ratio.
inline void PrintBeside(const char *what, int rows, double seconds, double shellSeconds)
{
    if (shellSeconds < 0)
        BenchAnchor::Fail();
    std::printf("%-40s %8d rows %9.4f s   sqlite3 %9.4f s   %.2fx\n", what, rows, seconds, shellSeconds,
                shellSeconds > 0 ? seconds / shellSeconds : 0.0);
}

inline double Seconds(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e9;
}

// How long the shell may take: five minutes, and two seconds more for each MiB of the database and
// of the files it reads, so that the limit grows with the work (a million contacts through the
// shell took more than five minutes on a loaded machine).
inline int ShellLimitMilliseconds(const QString &database, qint64 inputBytes)
{
    const qint64 mebibytes = (QFileInfo(database).size() + inputBytes) / (1024 * 1024);
    return int(std::min<qint64>(300000 + 2000 * mebibytes, std::numeric_limits<int>::max()));
}

// Runs the shell on the database with the commands on its input, which read inputBytes from
// files; the seconds it took, -1 on failure.
inline double Run(const QString &database, const QString &commands,
                  const QString &outputFile = QStringLiteral("/dev/null"), qint64 inputBytes = 0)
{
    QElapsedTimer clock;
    clock.start();
    QProcess shell;
    shell.setStandardOutputFile(outputFile);
    shell.start(QStringLiteral("sqlite3"), {database});
    shell.write(commands.toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(ShellLimitMilliseconds(database, inputBytes)) || shell.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", shell.readAllStandardError().constData());
        BenchAnchor::Fail();
        return -1;
    }
    return Seconds(clock);
}

// The shell's own seconds for the statements, without its start: the statements run in one
// shell, once to read the schema and then `rounds` times, each statement timed by the shell's
// .timer; the mean total of a round, -1 on failure. A process start varies by tens of
// milliseconds on a loaded machine, more than the work of a page and a count; the .timer counts
// whole milliseconds, which the mean over the rounds evens out.
inline double StatementSeconds(const QString &database, const QStringList &statements, int rounds,
                               const QString &timesFile)
{
    QString commands = QStringLiteral(".timer on\n.output /dev/null\n");
    for (int round = 0; round <= rounds; ++round)
        commands += statements.join(QStringLiteral(";\n")) + QStringLiteral(";\n");
    if (Run(database, commands, timesFile) < 0)
        return -1;
    QFile file(timesFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QList<double> times;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Run Time: real "))
            times << line.split(' ').value(3).toDouble();
    }
    if (times.size() != (rounds + 1) * statements.size()) {
        BenchAnchor::Fail();
        return -1;
    }
    double total = 0;
    for (qsizetype i = statements.size(); i < times.size(); ++i)
        total += times[i];
    return total / rounds;
}

// The contacts of make_contacts.py's UTF-8 CSV into group 3 of the administrator.
inline double ImportContacts(const QString &database, const QString &csv)
{
    const QString columns = QStringLiteral("姓名,性别,单位,部门,职务,移动电话1,移动电话2,固定电话1,传真,电子邮件地址,地址,邮编,生日,备注");
    return Run(database,
               QStringLiteral(".import --csv %1 contacts_csv\ninsert into addrbook (%2,分组编号,UserId,选择,客户记录日期) "
                              "select %3,3,'admin',0,'2026-01-02 10:00:00' from contacts_csv;\ndrop table contacts_csv;\n")
                   .arg(csv, columns, QString(columns).replace(QStringLiteral("生日"), QStringLiteral("nullif(生日,'')"))),
               QStringLiteral("/dev/null"), QFileInfo(csv).size());
}

// The data folder of the run and the administrator's password of its new database; before the
// TCommon of the run is created.
inline void UseDataFolder(const QTemporaryDir &home)
{
    qputenv("PELMARK_HOME", home.path().toUtf8());
    qputenv(DatabaseConnection::AdminPasswordVariable, "bench");
}

// The administrator logged in; false (the reason printed) without a connection.
inline bool LogInAdministrator(TCommon &common)
{
    if (!common.IsConnected()) {
        std::fprintf(stderr, "%s\n", qPrintable(common.ConnectionError()));
        return false;
    }
    common.CurrentUserId = QStringLiteral("admin");
    common.IsAdmin = true;
    common.LoadVisibleUsers();
    return true;
}

// The administrator logged in on the run's new database with the contacts of make_contacts.py's
// UTF-8 CSV imported; with initials, also the names' stored initials the program keeps on import
// (the shell knows no f_GetPy). The database's path, empty (the reason printed) on failure.
inline QString LogInWithContacts(TCommon &common, const QTemporaryDir &home, const QString &csv, bool withInitials)
{
    const QString database = home.path() + QStringLiteral("/PELMARK.db");
    if (!LogInAdministrator(common) || ImportContacts(database, csv) < 0)
        return QString();
    if (withInitials)
        common.ExecSql(QStringLiteral("update addrbook set ") + NamePinyinColumn + QStringLiteral("=f_GetPy(姓名)"));
    return database;
}

} // namespace BenchShell
