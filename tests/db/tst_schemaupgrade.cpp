// A database of an earlier build brought up to date: steps applied once, in order, each whole or
// not at all, and the steps of both backends kept in pairs.

#include "db/Schema.h"
#include "db/SchemaUpgrade.h"
#include "db/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kUpgradeAdminMd5 = QStringLiteral("0123456789abcdef0123456789abcdef");

QStringList StepNumbersIn(const QString &folder)
{
    QStringList numbers;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        numbers.append(name.section(u'_', 0, 0));
    return numbers;
}

} // namespace

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newDatabaseHasEveryStep();
    void oldDatabaseGainsStepsOnce();
    void failedStepLeavesTheStepBefore();
    void backendsHaveTheSameSteps();
    void stepFilesAreNumbered();
    void serverStepsNeedNoSqlcmd();

private:
    void WriteStep(const QString &name, const QString &sql);
    QVariant Scalar(const QString &sql);
    bool HasColumn(const QString &table, const QString &column);

    QSqlDatabase m_db;
    std::unique_ptr<QTemporaryDir> m_steps;
};

void TestSchemaUpgrade::init()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("upgrade"));
    m_db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(m_db.open());
    QString error;
    QVERIFY2(Schema::CreateEmbedded(m_db, kUpgradeAdminMd5, &error), qPrintable(error));
    m_steps = std::make_unique<QTemporaryDir>();
}

void TestSchemaUpgrade::cleanup()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("upgrade"));
    m_steps.reset();
}

void TestSchemaUpgrade::WriteStep(const QString &name, const QString &sql)
{
    QFile file(m_steps->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(sql.toUtf8());
}

QVariant TestSchemaUpgrade::Scalar(const QString &sql)
{
    QSqlQuery query(m_db);
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

bool TestSchemaUpgrade::HasColumn(const QString &table, const QString &column)
{
    return m_db.record(table).indexOf(column) >= 0;
}

void TestSchemaUpgrade::newDatabaseHasEveryStep()
{
    const QList<Schema::UpgradeStep> steps = Schema::UpgradeSteps(Schema::Backend::Sqlite);
    QCOMPARE(Schema::SchemaVersionOf(m_db), steps.isEmpty() ? 0 : steps.last().number);
    QString error;
    QVERIFY2(Schema::Upgrade(m_db, Schema::Backend::Sqlite, &error), qPrintable(error));
    QCOMPARE(Scalar(QStringLiteral("select count(*) from SchemaVersion")).toInt(), 1);
}

// A database from before the version table: it gets the table, then each step once. A second
// login runs nothing again (the "add column" would fail if it did).
void TestSchemaUpgrade::oldDatabaseGainsStepsOnce()
{
    QSqlQuery query(m_db);
    QVERIFY(query.exec(QStringLiteral("drop table SchemaVersion")));
    QCOMPARE(Schema::SchemaVersionOf(m_db), 0);
    WriteStep(QStringLiteral("007_memo_flag.sql"), QStringLiteral("ALTER TABLE Remind ADD COLUMN Flag int;\n"
                                                                  "CREATE INDEX ix_Remind_Flag ON Remind (Flag);"));
    WriteStep(QStringLiteral("012_second.sql"), QStringLiteral("-- a comment; with a semicolon\n"
                                                               "CREATE TABLE UpgradeProbe (Id int);"));
    const QList<Schema::UpgradeStep> steps = Schema::UpgradeStepsIn(m_steps->path());
    QCOMPARE(steps.size(), 2);
    QCOMPARE(steps.first().number, 7);

    QString error;
    QVERIFY2(Schema::Upgrade(m_db, steps, &error), qPrintable(error));
    QCOMPARE(Schema::SchemaVersionOf(m_db), 12);
    QVERIFY(HasColumn(QStringLiteral("Remind"), QStringLiteral("Flag")));
    QVERIFY(m_db.tables().contains(QStringLiteral("UpgradeProbe")));
    QCOMPARE(Scalar(QStringLiteral("select count(*) from sqlite_master where name = 'ix_Remind_Flag'")).toInt(), 1);

    QVERIFY2(Schema::Upgrade(m_db, steps, &error), qPrintable(error));
    QCOMPARE(Schema::SchemaVersionOf(m_db), 12);
    QCOMPARE(Scalar(QStringLiteral("select count(*) from SchemaVersion")).toInt(), 1);
}

// The second step fails at its second statement: its first statement is undone, the first step
// stays, and the version names the first step; a mended step runs at the next login.
void TestSchemaUpgrade::failedStepLeavesTheStepBefore()
{
    WriteStep(QStringLiteral("001_good.sql"), QStringLiteral("ALTER TABLE Remind ADD COLUMN Good int;"));
    WriteStep(QStringLiteral("002_bad.sql"), QStringLiteral("ALTER TABLE Remind ADD COLUMN Half int;\n"
                                                            "ALTER TABLE NoSuchTable ADD COLUMN X int;"));
    QSqlQuery query(m_db);
    QVERIFY(query.exec(QStringLiteral("update SchemaVersion set Version = 0")));

    QString error;
    QVERIFY(!Schema::Upgrade(m_db, Schema::UpgradeStepsIn(m_steps->path()), &error));
    QVERIFY2(error.contains(QLatin1String("002_bad.sql")), qPrintable(error));
    QCOMPARE(Schema::SchemaVersionOf(m_db), 1);
    QVERIFY(HasColumn(QStringLiteral("Remind"), QStringLiteral("Good")));
    QVERIFY(!HasColumn(QStringLiteral("Remind"), QStringLiteral("Half")));

    WriteStep(QStringLiteral("002_bad.sql"), QStringLiteral("ALTER TABLE Remind ADD COLUMN Half int;"));
    QVERIFY2(Schema::Upgrade(m_db, Schema::UpgradeStepsIn(m_steps->path()), &error), qPrintable(error));
    QCOMPARE(Schema::SchemaVersionOf(m_db), 2);
    QVERIFY(HasColumn(QStringLiteral("Remind"), QStringLiteral("Half")));
}

// Every step exists for both backends under the same number: an office on SQL Server gets what
// a PC on the embedded database gets.
void TestSchemaUpgrade::backendsHaveTheSameSteps()
{
    const QString source = QStringLiteral(PELMARK_DB_SOURCE_DIR);
    QCOMPARE(StepNumbersIn(source + QStringLiteral("/mssql/upgrade")),
             StepNumbersIn(source + QStringLiteral("/sqlite/upgrade")));
    QStringList built;
    for (const Schema::UpgradeStep &step : Schema::UpgradeSteps(Schema::Backend::SqlServer))
        built.append(step.name.section(u'_', 0, 0));
    QCOMPARE(built, StepNumbersIn(source + QStringLiteral("/mssql/upgrade")));
}

void TestSchemaUpgrade::stepFilesAreNumbered()
{
    const QString source = QStringLiteral(PELMARK_DB_SOURCE_DIR);
    for (const QString &folder : {QStringLiteral("/sqlite/upgrade"), QStringLiteral("/mssql/upgrade")}) {
        QStringList numbers = StepNumbersIn(source + folder);
        for (const QString &number : numbers) {
            bool ok = false;
            QVERIFY2(number.toInt(&ok) > 0 && ok, qPrintable(folder + u' ' + number));
        }
        const qsizetype count = numbers.size();
        numbers.removeDuplicates();
        QCOMPARE(numbers.size(), count);
    }
}

// The program runs the SQL Server steps itself, statement by statement: a batch separator or a
// sqlcmd command would reach the server as SQL and fail every login.
void TestSchemaUpgrade::serverStepsNeedNoSqlcmd()
{
    static const QRegularExpression sqlcmdOnly(QStringLiteral("^\\s*(GO|:on error|USE \\[)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    for (const Schema::UpgradeStep &step : Schema::UpgradeSteps(Schema::Backend::SqlServer)) {
        QFile file(step.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        for (const QString &statement : SplitSqlStatements(QString::fromUtf8(file.readAll()))) {
            for (const QString &line : statement.split(u'\n'))
                QVERIFY2(!sqlcmdOnly.match(line).hasMatch(), qPrintable(step.name + QStringLiteral(": ") + line));
        }
    }
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
