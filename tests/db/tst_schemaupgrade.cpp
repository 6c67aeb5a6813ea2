// A database of an earlier build brought up to date: steps applied once, in order, each whole or
// not at all, and the steps of both backends kept in pairs.

#include "db/Schema.h"
#include "db/SchemaUpgrade.h"
#include "db/SqlScript.h"

#include <QCryptographicHash>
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
    void earlierDatabaseKeepsItsProductsWhereTheyWere_data();
    void earlierDatabaseKeepsItsProductsWhereTheyWere();
    void productRootStepIsTheSameOnBothBackends();
    void earlierHoldsStayHeldForEveryMessage_data();
    void earlierHoldsStayHeldForEveryMessage();
    void keysOfMessageIdsGoOnEitherRoad_data();
    void keysOfMessageIdsGoOnEitherRoad();
    void releasedStepsStayAsReleased();
    void earlierQueueRowsBelongToNoList();

private:
    // A new embedded database as the build whose last step was lastStep left it; closed with the test.
    QSqlDatabase EarlierDatabase(int lastStep);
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
    if (QSqlDatabase::contains(QStringLiteral("earlier build"))) {
        QSqlDatabase::database(QStringLiteral("earlier build"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("earlier build"));
    }
    m_steps.reset();
}

QSqlDatabase TestSchemaUpgrade::EarlierDatabase(int lastStep)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier build"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QString error;
    if (!db.open() || !Schema::CreateEmbedded(db, kUpgradeAdminMd5, &error, lastStep))
        qWarning("%s", qPrintable(error));
    return db;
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

// A database of the builds before the installed product group: the user's groups may hold any
// ID, 1 too. The group is installed beside them under an ID of its own, the products without a
// group go there, and the user's products stay in his groups. A database the earlier form of the
// step upgraded keeps the group that step installed and gains no second one.
void TestSchemaUpgrade::earlierDatabaseKeepsItsProductsWhereTheyWere_data()
{
    QTest::addColumn<QStringList>("groups"); // "ID/ParentId/Title"
    QTest::addColumn<bool>("earlierStepRan");
    const QStringList fromOne{u"1/0/电器"_qs, u"2/1/电视"_qs, u"3/0/文具"_qs};
    QTest::newRow("the user's groups from ID 1") << fromOne << false;
    QTest::newRow("no groups") << QStringList() << false;
    QTest::newRow("earlier step, ID 1 was free") << QStringList{u"5/0/电器"_qs, u"6/5/电视"_qs} << true;
    QTest::newRow("earlier step, ID 1 was the user's") << fromOne << true;
}

void TestSchemaUpgrade::earlierDatabaseKeepsItsProductsWhereTheyWere()
{
    QFETCH(QStringList, groups);
    QFETCH(bool, earlierStepRan);
    // The last step of the build before the installed group was 121.
    constexpr int earlierBuildsLastStep = 121;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    const auto scalar = [&db](const QString &sql) {
        QSqlQuery query(db);
        return query.exec(sql) && query.next() ? query.value(0) : QVariant();
    };
    {
        QString error;
        QVERIFY2(Schema::CreateEmbedded(db, kUpgradeAdminMd5, &error, earlierBuildsLastStep), qPrintable(error));
        QCOMPARE(Schema::SchemaVersionOf(db), earlierBuildsLastStep);
        QSqlQuery query(db);
        QStringList userIds;
        for (const QString &group : groups) {
            const QStringList parts = group.split(u'/');
            userIds << parts.at(0);
            QVERIFY(query.exec(QStringLiteral("insert into ProduceGroup (ID, ParentId, Title) values (%1, %2, '%3')")
                                   .arg(parts.at(0), parts.at(1), parts.at(2))));
            // Two products of the user's in each of his groups.
            QVERIFY(query.exec(QStringLiteral("insert into Produce (PdName, GroupId) values ('own%1', %1), ('own%1', %1)")
                                   .arg(parts.at(0))));
        }
        // Products stored without a group: none, 0, and a group that is gone.
        QVERIFY(query.exec(QStringLiteral("insert into Produce (PdName, GroupId) values "
                                          "('free', NULL), ('free', NULL), ('free', NULL), ('free', 0), ('free', 0), ('free', 99)")));
        if (earlierStepRan) {
            QVERIFY2(Schema::Upgrade(db, Schema::UpgradeStepsIn(QStringLiteral(PELMARK_DB_TEST_DATA_DIR)), &error),
                     qPrintable(error));
            QCOMPARE(Schema::SchemaVersionOf(db), 140);
        }
        const int freeInFirstGroup = scalar(QStringLiteral("select count(*) from Produce where PdName='free' and GroupId=1")).toInt();

        QVERIFY2(Schema::Upgrade(db, Schema::Backend::Sqlite, &error), qPrintable(error));

        // Every step since reached the database, whatever the number it stopped at.
        QCOMPARE(Schema::SchemaVersionOf(db), Schema::UpgradeSteps(Schema::Backend::Sqlite).last().number);
        for (const QString &table : {QStringLiteral("sendqueue"), QStringLiteral("EmailSendQueue")})
            QCOMPARE(scalar(QStringLiteral("select count(*) from pragma_table_info('%1') where name='InFlight'").arg(table)).toInt(), 1);

        // One installed group, top level, with the captions a new group starts with.
        QCOMPARE(scalar(QStringLiteral("select count(*) from ProduceGroup where Title='全部商品'")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from ProduceGroup where IsRoot=1")).toInt(), 1);
        const QString root = scalar(QStringLiteral("select ID from ProduceGroup where IsRoot=1")).toString();
        QCOMPARE(scalar(QStringLiteral("select Title || '/' || ParentId || '/' || Cust1Name || '/' || DateCust5Name "
                                       "from ProduceGroup where IsRoot=1")).toString(),
                 u"全部商品/0/自定义1/日期自定义5"_qs);
        QVERIFY2(!userIds.contains(root), qPrintable(root));
        if (earlierStepRan && !userIds.contains(QStringLiteral("1")))
            QCOMPARE(root, QStringLiteral("1"));
        // The user's groups and products as they were.
        for (const QString &group : groups) {
            const QStringList parts = group.split(u'/');
            QCOMPARE(scalar(QStringLiteral("select Title || '/' || ParentId from ProduceGroup where ID=") + parts.at(0)).toString(),
                     parts.at(2) + u'/' + parts.at(1));
            QCOMPARE(scalar(QStringLiteral("select count(*) from Produce where PdName='own%1' and GroupId=%1").arg(parts.at(0))).toInt(), 2);
        }
        // No product without a group; those without one are in the installed group, but for
        // those the earlier step put into the user's group 1 (they look like his own now).
        QCOMPARE(scalar(QStringLiteral("select count(*) from Produce where GroupId is null or GroupId not in (select ID from ProduceGroup)")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from Produce where PdName='free' and GroupId=") + root).toInt(),
                 root == QLatin1String("1") ? 6 : 6 - freeInFirstGroup);
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));
}

// SQL Server cannot run here: its form of the step says statement by statement what the embedded
// one says (the run above), but for the dialect, and neither takes an ID for the group.
void TestSchemaUpgrade::productRootStepIsTheSameOnBothBackends()
{
    const auto statements = [](Schema::Backend backend) {
        for (const Schema::UpgradeStep &step : Schema::UpgradeSteps(backend)) {
            QFile file(step.path);
            if (step.number == 141 && file.open(QIODevice::ReadOnly))
                return SplitSqlStatements(QString::fromUtf8(file.readAll()));
        }
        return QStringList();
    };
    const QStringList sqlite = statements(Schema::Backend::Sqlite);
    const QStringList mssql = statements(Schema::Backend::SqlServer);
    QCOMPARE(mssql.size(), sqlite.size());
    QVERIFY(!sqlite.isEmpty());
    static const QRegularExpression national(QStringLiteral("\\bN'"));
    static const QRegularExpression addColumn(QStringLiteral("^ALTER TABLE (\\w+) ADD (COLUMN )?(\\w+) "));
    for (qsizetype i = 0; i < sqlite.size(); ++i) {
        QString server = mssql.at(i);
        server.replace(QStringLiteral("dbo."), QString()).replace(national, QStringLiteral("'"));
        const QString embedded = sqlite.at(i).simplified();
        server = server.simplified();
        const QRegularExpressionMatch added = addColumn.match(embedded);
        if (added.hasMatch()) {
            const QRegularExpressionMatch serverAdded = addColumn.match(server);
            QVERIFY2(serverAdded.hasMatch(), qPrintable(server));
            QCOMPARE(serverAdded.captured(1), added.captured(1));
            QCOMPARE(serverAdded.captured(3), added.captured(3));
        } else {
            QCOMPARE(server, embedded);
        }
        QVERIFY2(!server.contains(QLatin1String("IDENTITY_INSERT"), Qt::CaseInsensitive), qPrintable(server));
        QVERIFY2(!server.contains(QLatin1String("(ID,")), qPrintable(server));
    }
}

// Numbers an earlier version held stay held, of unknown result: those of a version before
// message keys, and those held for one message (a later send of any message asks about them
// all). The keys and the table of the runs' messages go.
void TestSchemaUpgrade::earlierHoldsStayHeldForEveryMessage_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("before message keys") << 167;
    QTest::newRow("held for one message") << 168;
}

void TestSchemaUpgrade::earlierHoldsStayHeldForEveryMessage()
{
    QFETCH(int, version);
    QSqlQuery query(m_db);
    QVERIFY(query.exec(QStringLiteral("drop table SendHeldNumbers")));
    QVERIFY(query.exec(QStringLiteral("drop table if exists SendRunMessages")));
    QVERIFY(query.exec(QStringLiteral("CREATE TABLE SendHeldNumbers (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "UserId VARCHAR(20) COLLATE NOCASE NOT NULL, LogTable VARCHAR(40) COLLATE NOCASE NOT NULL, "
                                      "Number NVARCHAR(100) COLLATE NOCASE NOT NULL, LogId INTEGER NOT NULL)")));
    QVERIFY(query.exec(QStringLiteral("insert into SendHeldNumbers (UserId,LogTable,Number,LogId) "
                                      "values ('bob','smssendlog','13900000001',7)")));
    if (version == 168) {
        QVERIFY(query.exec(QStringLiteral("ALTER TABLE SendHeldNumbers ADD COLUMN MessageKey VARCHAR(64) COLLATE NOCASE")));
        QVERIFY(query.exec(QStringLiteral("ALTER TABLE SendHeldNumbers ADD COLUMN Answered BOOLEAN NOT NULL DEFAULT 0")));
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE SendRunMessages (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                          "LogTable VARCHAR(40) NOT NULL, LogId INTEGER NOT NULL, MessageKey VARCHAR(64) NOT NULL)")));
        QVERIFY(query.exec(QStringLiteral("update SendHeldNumbers set MessageKey='ab12'")));
        QVERIFY(query.exec(QStringLiteral("insert into SendRunMessages (LogTable,LogId,MessageKey) values ('smssendlog',7,'ab12')")));
    }
    // The notices as they stood then.
    QVERIFY(query.exec(QStringLiteral("ALTER TABLE SendRunNotice DROP COLUMN RanToEnd")));
    QVERIFY(query.exec(QStringLiteral("ALTER TABLE SendRunNotice DROP COLUMN Told")));
    // The queues as they stood then: no window's list.
    for (const QString &table : {QStringLiteral("sendqueue"), QStringLiteral("EmailSendQueue")}) {
        QVERIFY(query.exec(QStringLiteral("select name from sqlite_master where type='index' and tbl_name='%1' "
                                          "and sql like '%ListId%'").arg(table)));
        QStringList listIndexes;
        while (query.next())
            listIndexes << query.value(0).toString();
        for (const QString &index : std::as_const(listIndexes))
            QVERIFY(query.exec(QStringLiteral("drop index ") + index));
        QVERIFY(query.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN ListId").arg(table)));
    }
    QVERIFY(query.exec(QStringLiteral("update SchemaVersion set Version = %1").arg(version)));
    QString error;
    QVERIFY2(Schema::Upgrade(m_db, Schema::Backend::Sqlite, &error), qPrintable(error));
    QVERIFY(Schema::SchemaVersionOf(m_db) >= 170);
    QCOMPARE(Scalar(QStringLiteral("select count(*) from SendHeldNumbers where Number='13900000001' and Answered=0 "
                                   "and Unconfirmed=0 and Message is null and SentAt is null")).toInt(), 1);
    QVERIFY(!m_db.tables().contains(QStringLiteral("SendRunMessages")));
    QVERIFY(!m_db.record(QStringLiteral("SendHeldNumbers")).contains(QStringLiteral("MessageKey")));
}

// Step 162 removed the keys "mid:" as released; one later release ran a form of it that kept
// them. A database of either road, brought up to date, holds the same keys as one that never
// held any: the keys of unique ids and of whole texts, no key of a Message-ID.
void TestSchemaUpgrade::keysOfMessageIdsGoOnEitherRoad_data()
{
    QTest::addColumn<bool>("rewrittenStepRan");
    QTest::newRow("step 162 as released") << false;
    QTest::newRow("step 162 as one release rewrote it") << true;
}

void TestSchemaUpgrade::keysOfMessageIdsGoOnEitherRoad()
{
    QFETCH(bool, rewrittenStepRan);
    constexpr int lastStepBefore = 161;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("keys"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    {
        QString error;
        QVERIFY2(Schema::CreateEmbedded(db, kUpgradeAdminMd5, &error, lastStepBefore), qPrintable(error));
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("insert into EmailReceiveUidl (MailboxId, Uidl, UserId) values "
                                          "(1, 'mid:0a1b', 'bob'), (1, 'MID:0c', 'bob'), (1, 'sum:0a1b', 'bob'), "
                                          "(1, '6d69643a', 'bob'), (2, 'mid:0a1b', 'ann')")));
        if (rewrittenStepRan) {
            QVERIFY2(Schema::Upgrade(db, Schema::UpgradeStepsIn(QStringLiteral(PELMARK_DB_TEST_DATA_DIR "/162-as-rewritten")),
                                     &error),
                     qPrintable(error));
            QCOMPARE(Schema::SchemaVersionOf(db), 162);
            // That form kept them.
            QVERIFY(query.exec(QStringLiteral("select count(*) from EmailReceiveUidl")));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 5);
            query.finish();
        }
        QVERIFY2(Schema::Upgrade(db, Schema::Backend::Sqlite, &error), qPrintable(error));
        QCOMPARE(Schema::SchemaVersionOf(db), Schema::UpgradeSteps(Schema::Backend::Sqlite).last().number);
        QVERIFY(query.exec(QStringLiteral("select group_concat(MailboxId || ' ' || Uidl, ', ') "
                                          "from (select MailboxId, Uidl from EmailReceiveUidl order by ID)")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("1 sum:0a1b, 1 6d69643a"));
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("keys"));
}

// A step once released is never changed, or databases it upgraded would differ from those it
// upgrades now: the steps listed with their SHA-256 (each release adds its new steps) are as
// they were released.
void TestSchemaUpgrade::releasedStepsStayAsReleased()
{
    QFile list(QStringLiteral(PELMARK_DB_TEST_DATA_DIR "/released-steps.sha256"));
    QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
    int checked = 0;
    for (const QByteArray &line : list.readAll().split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        QCOMPARE(fields.size(), 2);
        QFile step(QStringLiteral(PELMARK_DB_SOURCE_DIR "/") + QString::fromUtf8(fields.at(1)));
        QVERIFY2(step.open(QIODevice::ReadOnly), qPrintable(step.fileName()));
        QVERIFY2(QCryptographicHash::hash(step.readAll(), QCryptographicHash::Sha256).toHex() == fields.at(0),
                 qPrintable(QStringLiteral("%1 differs from the step as released").arg(step.fileName())));
        ++checked;
    }
    QVERIFY(checked > 0);
}

// Queue rows an earlier version left belong to no window's list (the user's first window takes
// them); the lists' indexes take the place of the user's, so that a window's select, clear and
// duplicate removal seek its own rows.
void TestSchemaUpgrade::earlierQueueRowsBelongToNoList()
{
    QSqlDatabase db = EarlierDatabase(174);
    QVERIFY(Schema::SchemaVersionOf(db) >= 168 && Schema::SchemaVersionOf(db) <= 174);
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("insert into sendqueue (手机号码,userid) values ('13900000001','bob')")));
    QVERIFY(query.exec(QStringLiteral("insert into EmailSendQueue (Email,UserId) values ('a@example.cn','bob')")));
    QString error;
    QVERIFY2(Schema::Upgrade(db, Schema::Backend::Sqlite, &error), qPrintable(error));
    QVERIFY(Schema::SchemaVersionOf(db) >= 175);
    for (const QString &table : {QStringLiteral("sendqueue"), QStringLiteral("EmailSendQueue")}) {
        QVERIFY(query.exec(QStringLiteral("select count(*) from %1 where ListId is null").arg(table)));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 1);
    }
    const auto indexes = [&query](const QString &table) {
        QStringList names;
        if (query.exec(QStringLiteral("select name from sqlite_master where type='index' and tbl_name='%1' "
                                      "and name like 'ix_%' order by name").arg(table)))
            while (query.next())
                names << query.value(0).toString();
        return names;
    };
    QCOMPARE(indexes(QStringLiteral("sendqueue")),
             (QStringList{"ix_sendqueue_InFlight", "ix_sendqueue_list", "ix_sendqueue_list_number",
                          "ix_sendqueue_userid_InFlight"}));
    QCOMPARE(indexes(QStringLiteral("EmailSendQueue")),
             (QStringList{"ix_EmailSendQueue_InFlight", "ix_EmailSendQueue_List", "ix_EmailSendQueue_List_Email",
                          "ix_EmailSendQueue_UserId_InFlight"}));
    // A window's list is read through its index in the order its rows came, with no sort.
    QVERIFY(query.exec(QStringLiteral("explain query plan select ID,编号,发送,姓名,手机号码,单位,userid from sendqueue "
                                      "where userId='bob' and ListId=7 and InFlight is null order by ID")));
    QStringList plan;
    while (query.next())
        plan << query.value(3).toString();
    QCOMPARE(plan, QStringList{"SEARCH sendqueue USING INDEX ix_sendqueue_list (userid=? AND ListId=? AND InFlight=?)"});
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
