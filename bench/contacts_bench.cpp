// Inserts the contacts of a CSV file into addrbook in one transaction through TCommon, CSV parsing
// included, and reads them back as the contact list does; beside it the sqlite3 shell imports
// the same contacts into a copy of the program's own empty database (same schema, same indexes,
// same journal settings), its CSV parsing included too.
//
// Usage: contacts_bench CONTACTS_GBK.csv CONTACTS_UTF8.csv

#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/Gbk.h"
#include "core/SqlLiteral.h"
#include "core/Utils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// The CSV's columns, all of them columns of addrbook.
const QStringList CsvColumns = {
    QStringLiteral("姓名"),   QStringLiteral("性别"),     QStringLiteral("单位"), QStringLiteral("部门"),
    QStringLiteral("职务"),   QStringLiteral("移动电话1"), QStringLiteral("移动电话2"), QStringLiteral("固定电话1"),
    QStringLiteral("传真"),   QStringLiteral("电子邮件地址"), QStringLiteral("地址"), QStringLiteral("邮编"),
    QStringLiteral("生日"),   QStringLiteral("备注"),
};
const int BirthdayColumn = 12;

struct Timed
{
    qint64 rows = 0;
    double seconds = 0;
    double RowsPerSecond() const { return seconds > 0 ? rows / seconds : 0; }
};

void Print(const char *what, const Timed &timed)
{
    std::printf("%-38s %8lld rows %8.3f s %12.0f rows/s\n", what, static_cast<long long>(timed.rows), timed.seconds,
                timed.RowsPerSecond());
}

QList<QStringList> ReadContacts(const QString &path, Timed *timed)
{
    QElapsedTimer clock;
    clock.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    ParseCsvText(Gbk::Decode(file.readAll()), int(CsvColumns.size()), lines);
    if (lines.isEmpty())
        return {};
    lines.removeFirst(); // header
    QList<QStringList> contacts;
    contacts.reserve(lines.size());
    for (const QString &line : lines)
        contacts << FromCommaText(line);
    timed->rows = contacts.size();
    timed->seconds = clock.nsecsElapsed() / 1e9;
    return contacts;
}

Timed InsertContacts(TCommon &common, const QList<QStringList> &contacts)
{
    QElapsedTimer clock;
    clock.start();
    // The values every row shares are literals, as the import writes the owner; the contact's
    // own texts are bound.
    const QString placeholders = QStringList(CsvColumns.size(), QStringLiteral("?")).join(QLatin1Char(','));
    const QString shared = QStringLiteral(",1,") + SqlLiteral::Text(common.CurrentUserId) + QLatin1Char(',')
        + SqlLiteral::DateTime(QDateTime::currentDateTime());
    SqlTransaction transaction(common);
    QSqlQuery insert = common.PrepareSql(QStringLiteral("insert into addrbook (") + CsvColumns.join(QLatin1Char(','))
                                         + QStringLiteral(",分组编号,UserId,客户记录日期) values (") + placeholders + shared
                                         + QLatin1Char(')'));
    for (const QStringList &contact : contacts) {
        for (int i = 0; i < contact.size(); ++i) {
            const bool missingBirthday = i == BirthdayColumn && contact[i].isEmpty();
            insert.bindValue(i, missingBirthday ? QVariant() : QVariant(contact[i]));
        }
        TCommon::ExecPrepared(insert);
    }
    transaction.Commit();
    return {contacts.size(), clock.nsecsElapsed() / 1e9};
}

Timed ReadBack(TCommon &common)
{
    QElapsedTimer clock;
    clock.start();
    SqlDataSet contacts(common.ConnectionName());
    contacts.SetSql(QStringLiteral("select addrbook.*, addrbookgroup.分组名称 from addrbook left join addrbookgroup on "
                                   "addrbook.分组编号 = addrbookgroup.编号  where 1=1  and (addrbook.userid in ('admin','') "
                                   "or addrbook.userid='')"));
    contacts.Open();
    // Every cell of the columns a list shows, as a view would ask for them.
    const int shown = qMin(contacts.columnCount(), 12);
    for (int row = 0; row < contacts.rowCount(); ++row) {
        for (int column = 0; column < shown; ++column)
            contacts.data(contacts.index(row, column));
    }
    const Timed timed{contacts.rowCount(), clock.nsecsElapsed() / 1e9};
    contacts.Close();
    return timed;
}

// The shell's statements that fill addrbook from the CSV, with the values the program's insert
// writes beside the contact's own: the same group, owner and record date, no birthday for an
// empty one.
QString ShellImportCommands(const QString &utf8Csv)
{
    const QString columns = CsvColumns.join(QLatin1Char(','));
    QString values = columns;
    values.replace(QStringLiteral("生日"), QStringLiteral("nullif(生日,'')"));
    return QStringLiteral("pragma journal_mode=WAL;\npragma synchronous=NORMAL;\nbegin;\n"
                          ".import --csv %1 contacts_csv\n"
                          "insert into addrbook (%2,分组编号,UserId,客户记录日期) select %3,1,'admin',%4 from contacts_csv;\n"
                          "drop table contacts_csv;\ncommit;\n")
        .arg(utf8Csv, columns, values, SqlLiteral::DateTime(QDateTime::currentDateTime()));
}

// Runs the shell on the database with the commands on its input; the seconds it took, -1 on failure.
double RunShell(const QString &database, const QString &commands)
{
    QElapsedTimer clock;
    clock.start();
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), database});
    shell.write(commands.toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(600000) || shell.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 shell failed: %s\n", shell.readAllStandardError().constData());
        return -1;
    }
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: contacts_bench CONTACTS_GBK.csv CONTACTS_UTF8.csv\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("PELMARK_HOME", home.path().toUtf8());
    qputenv(DatabaseConnection::AdminPasswordVariable, "bench");

    Timed parsed;
    const QList<QStringList> contacts = ReadContacts(arguments[1], &parsed);
    if (contacts.isEmpty()) {
        std::fprintf(stderr, "no contacts in %s\n", qPrintable(arguments[1]));
        return 1;
    }
    TCommon common;
    if (!common.IsConnected()) {
        std::fprintf(stderr, "%s\n", qPrintable(common.ConnectionError()));
        return 1;
    }
    common.CurrentUserId = QStringLiteral("admin");
    // The shell's database: the program's new database as it is before the insert.
    const QString shellDatabase = home.path() + QStringLiteral("/shell.db");
    if (RunShell(home.path() + QStringLiteral("/PELMARK.db"), QStringLiteral("vacuum into '%1';\n").arg(shellDatabase)) < 0)
        return 1;
    try {
        const Timed inserted = InsertContacts(common, contacts);
        const Timed read = ReadBack(common);
        const Timed shell{contacts.size(), RunShell(shellDatabase, ShellImportCommands(arguments[2]))};
        const Timed parsedAndInserted{contacts.size(), parsed.seconds + inserted.seconds};
        Print("CSV read and parsed (GBK)", parsed);
        Print("inserted through TCommon", inserted);
        Print("CSV parse and insert together", parsedAndInserted);
        Print("read back as the contact list", read);
        Print("sqlite3 .import into addrbook (UTF-8)", shell);
        if (shell.seconds <= 0)
            return 1;
        std::printf("CSV parse and insert take %.2fx the shell's import into the same schema\n",
                    parsedAndInserted.seconds / shell.seconds);
    } catch (const SqlError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Text()));
        return 1;
    }
    return 0;
}
