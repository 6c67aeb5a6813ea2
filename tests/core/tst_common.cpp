// TCommon on an embedded database in a data folder of the test's own: the connection and its
// failures, the visibility lists, the bound queries, reopening a dataset, the line look-ups, the
// notice version, the telephone replies and the temporary folder.

#include "core/Common.h"
#include "core/ConnectionSettings.h"
#include "core/IniFileRM.h"
#include "core/Md5.h"
#include "core/SqlLiteral.h"
#include "db/SchemaUpgrade.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <QThread>

#include <QHostAddress>
#include <QTcpServer>

#include <atomic>
#include <memory>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The tables TCommon reads, as the schema has them, in a database the test prepares, and those
// the upgrade steps change (the login brings this database of "an earlier build" up to date).
const char *const CommonFixture[] = {
    "create table ProduceGroup (ID integer primary key, ParentId int, Title text)",
    "create table Produce (ID integer primary key, GroupId int)",
    "create table userInfo (userId text collate nocase, UserName text, LineId int, AddrBookUserId text, "
    "OrdersUserId text, WorkListUserId text, ProduceUserId text, KnowlgUserId text, RemindUserId text, "
    "CallLogUserId text)",
    "create table Lines (ID int, ClientIP text)",
    "create table smsreceive (编号 integer primary key, 短信内容 text, userId text)",
    "create table smsoutbox (编号 integer primary key, 短信内容 text, userId text)",
    "create table AddField (编号 integer primary key, 等级 text, 生日 text, UserId text)",
    "insert into userInfo (userId, UserName, LineId, AddrBookUserId, OrdersUserId) values ('bob', 'Bob', 3, 'amy,o''neil', '')",
    "insert into userInfo (userId, UserName, LineId) values ('amy', 'Amy', 9)",
    "insert into Lines values (3, '192.168.1.20')",
};

// Builds the database file through a connection of its own and closes it again, so that TCommon is
// the one to open it afterwards. A failing check leaves this function only, but still marks the
// test as failed.
void PrepareDatabase(const QString &file)
{
    {
        // The inner block ends the life of the handle and the query before removeDatabase, which
        // warns and leaves queries unusable when the connection is still in use.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        database.setDatabaseName(file);
        QVERIFY(database.open());
        QSqlQuery query(database);
        for (const char *statement : CommonFixture)
            QVERIFY2(query.exec(QString::fromUtf8(statement)), qPrintable(query.lastError().text()));
        // Writes m1 to m7 into an empty table with an integer primary key, so the keys run from 1
        // to 7 and match the record numbers when sorted by key.
        for (int i = 1; i <= 7; ++i)
            QVERIFY(query.exec(QStringLiteral("insert into smsreceive (短信内容, userId) values ('m%1', 'bob')").arg(i)));
        // A database of this build: no upgrade step is due on the tables it leaves out.
        const QList<Schema::UpgradeStep> steps = Schema::UpgradeSteps(Schema::Backend::Sqlite);
        // Records the number of the last upgrade step, or 0 when there are none, so that the login
        // finds nothing left to do.
        QVERIFY(query.exec(QStringLiteral("create table SchemaVersion (Version int NOT NULL)")));
        QVERIFY(query.exec(QStringLiteral("insert into SchemaVersion (Version) values (%1)")
                               .arg(steps.isEmpty() ? 0 : steps.last().number)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

// Counts the questions for the administrator's password and cancels each.
TCommon::Hooks CancellingPasswordHook(int *asked)
{
    // The counter is captured as a pointer and must outlive the TCommon that holds the hooks. The
    // null string returned stands for a cancelled question.
    TCommon::Hooks hooks;
    hooks.AskAdminPassword = [asked] {
        ++*asked;
        return QString();
    };
    return hooks;
}

// Sets only the host in server.dat and leaves the other settings to their defaults. It has to run
// before MakeCommon, because the connection is made while TCommon is being constructed.
void WriteHost(const QString &dataFolder, const QString &host)
{
    TIniFileRM ini(dataFolder + QStringLiteral("/server.dat"));
    ini.WriteString(QStringLiteral("DataServer"), QStringLiteral("Host"), host);
}

} // namespace

// Every test runs between init and cleanup with a new data folder, found through the environment
// variable PELMARK_HOME. Tests that need another server write server.dat first and then build
// their TCommon; the rest use the prepared embedded file.
class TestCommon : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensTheDefaultEmbeddedDatabase();
    void visibleUsers_data();
    void visibleUsers();
    void boundQueriesQuoteTheUser();
    void defaultSortOrders_data();
    void defaultSortOrders();
    void reopenKeepsTheRecordWhenItStillExists_data();
    void reopenKeepsTheRecordWhenItStillExists();
    void lineLookups();
    void execSqlRaisesTheDatabaseError();
    void boundValuesAndTransaction();
    void noticeVersionRoundTrip();
    void ctiRepliesAcrossThreads();
    void tempFolderDeletedAtDestruction();
    void refusedServerGivesTheClearMessage();
    void serverSettingsReachTheServer();
    void emptyHostIsNotSet();
    void newEmbeddedDatabaseWithoutPasswordLeavesNothing();
    void newEmbeddedDatabaseGetsTheSchema();
    void settingsDefaults();
    void odbcValuesAreBraced();

private:
    // Sets the user to bob after construction, so what depends on the user has to be loaded again
    // by a test that changes it, as visibleUsers and boundQueriesQuoteTheUser do.
    std::unique_ptr<TCommon> MakeCommon(TCommon::Hooks hooks = {});

    // Owns the data folder of the running test and deletes it with its contents when reset.
    std::unique_ptr<QTemporaryDir> home_;
};

void TestCommon::init()
{
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    // Set before any TCommon is made, since the paths of the database, the settings and the
    // temporary folder are derived from it.
    qputenv("PELMARK_HOME", home_->path().toUtf8());
    // A password left in the environment of whoever runs the tests would answer in place of the
    // hook and spoil the count of questions.
    qunsetenv(DatabaseConnection::AdminPasswordVariable);
    // This is the file the default host "sqlite:PELMARK.db" names, so a test without server.dat
    // opens it.
    PrepareDatabase(home_->filePath(QStringLiteral("PELMARK.db")));
}

void TestCommon::cleanup()
{
    // Each test's TCommon is a local and is already gone, so nothing of it is still using the
    // folder.
    home_.reset();
}

std::unique_ptr<TCommon> TestCommon::MakeCommon(TCommon::Hooks hooks)
{
    auto common = std::make_unique<TCommon>(std::move(hooks));
    common->CurrentUserId = QStringLiteral("bob");
    return common;
}

void TestCommon::opensTheDefaultEmbeddedDatabase()
{
    auto common = MakeCommon();
    QVERIFY2(common->IsConnected(), qPrintable(common->ConnectionError()));
    // The constructor sets the global pointer Common to the new object, and the destructor clears
    // it again, as the last check shows.
    QCOMPARE(Common, common.get());
    QVERIFY(common->UserInfo.IsOpen());
    // The two rows are bob and amy from the fixture.
    QCOMPARE(common->UserInfo.RecordCount(), 2);
    // The embedded database has no server to name, so the host stays empty here, unlike in the
    // server tests below.
    QVERIFY(common->DbHost.isEmpty());
    QSqlQuery mode = common->ExecSql(QStringLiteral("pragma journal_mode"));
    QVERIFY(mode.next());
    QCOMPARE(mode.value(0).toString(), QStringLiteral("wal"));
    common.reset();
    QCOMPARE(Common, nullptr);
}

void TestCommon::visibleUsers_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("column"); // AddrBookUserId of the user's row; null: no row
    QTest::addColumn<QStringList>("expected");
    // The list starts with the user and then has one SQL literal for each piece between commas. An
    // empty column still counts as one piece, hence the ''.
    QTest::newRow("empty column") << "carl" << "" << QStringList{"'carl'", "''"};
    QTest::newRow("two users") << "carl" << "a,b" << QStringList{"'carl'", "'a'", "'b'"};
    // "a,,b" is three pieces, and the empty one in the middle is kept as ''.
    QTest::newRow("empty piece kept") << "carl" << "a,,b" << QStringList{"'carl'", "'a'", "''", "'b'"};
    // Quotes are doubled both in the user's own name and in the names from the column, so each
    // entry can go into a statement as it is.
    QTest::newRow("quotes doubled") << "o'neil" << "d'arcy" << QStringList{"'o''neil'", "'d''arcy'"};
    // The null string tells the test to insert no row; the result is the same as for an empty
    // column.
    QTest::newRow("no row") << "nobody" << QString() << QStringList{"'nobody'", "''"};
}

void TestCommon::visibleUsers()
{
    QFETCH(QString, user);
    QFETCH(QString, column);
    QFETCH(QStringList, expected);
    auto common = MakeCommon();
    // Tests for null, not for empty: the "empty column" row must still be inserted.
    if (!column.isNull())
        common->ExecSql(QStringLiteral("insert into userInfo (userId, AddrBookUserId) values (?, ?)"), {user, column});
    common->CurrentUserId = user;
    // Has to follow the change of CurrentUserId, as the lists are built for the user set at the
    // time of the call.
    common->LoadVisibleUsers();
    QCOMPARE(common->AddrBookUsers, expected);
    // The other lists read their own columns.
    QCOMPARE(common->CallLogUsers, (QStringList{SqlLiteral::Text(user), "''"}));
}

void TestCommon::boundQueriesQuoteTheUser()
{
    auto common = MakeCommon();
    common->CurrentUserId = QStringLiteral("o'neil");
    // Writes the current user into the statements, so it comes after the user is set. The quote in
    // o'neil must arrive doubled.
    common->BindUserQueries();
    QCOMPARE(common->RemindQue.Sql(), QStringLiteral("select * from Remind where userId='o''neil'"));
    QCOMPARE(common->CallLog.Sql(), QStringLiteral("select * from CallLog where userid='o''neil'"));
    QCOMPARE(common->AccountQue.Sql(), QStringLiteral("select * from account where userid='o''neil'"));
    // This query and the one on NumType carry no user condition: they read the whole table.
    QCOMPARE(common->UserOpLog.Sql(), QStringLiteral("select * from UserAddrBookOpLog"));
    QCOMPARE(common->NumTypeQue.Sql(), QStringLiteral("select * from NumType"));
    // Two columns are marked as hidden and the telephone number is not, which shows that the
    // marking is by name and does not cover everything.
    QVERIFY(common->SendLogReceiver.IsFieldHidden(QStringLiteral("短信编号")));
    QVERIFY(common->SendLogReceiver.IsFieldHidden(QStringLiteral("userid")));
    QVERIFY(!common->SendLogReceiver.IsFieldHidden(QStringLiteral("手机号码")));
}

void TestCommon::defaultSortOrders_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expectedSql");
    QTest::addColumn<QString>("firstContent");
    // The order is added on a line of its own and runs downwards, so the newest message, m7, comes
    // first.
    QTest::newRow("appended") << "select * from smsreceive where userId='bob'"
                              << "select * from smsreceive where userId='bob'\norder by 编号 DESC" << "m7";
    // An order the statement already has is recognised in capitals too and left alone, so m1 stays
    // first.
    QTest::newRow("own order in any case") << "select * from smsreceive ORDER BY 编号"
                                           << "select * from smsreceive ORDER BY 编号" << "m1";
}

void TestCommon::defaultSortOrders()
{
    QFETCH(QString, sql);
    QFETCH(QString, expectedSql);
    QFETCH(QString, firstContent);
    auto common = MakeCommon();
    common->SMSReceiveQue.SetSql(sql);
    common->SMSReceiveQue.Open();
    // Read after Open, when the default order has been added to the statement.
    QCOMPARE(common->SMSReceiveQue.Sql(), expectedSql);
    QCOMPARE(common->SMSReceiveQue.Value(QStringLiteral("短信内容")).toString(), firstContent);

    // The pending box sorts on its own side and leaves its text alone.
    common->ExecSql(QStringLiteral("insert into smsoutbox (短信内容) values ('first'), ('second')"));
    common->SmsAwait.SetSql(QStringLiteral("select * from smsoutbox"));
    common->SmsAwait.Open();
    QCOMPARE(common->SmsAwait.Sql(), QStringLiteral("select * from smsoutbox"));
    // The rows get keys 1 and 2, and the later one comes first although the statement names no
    // order.
    QCOMPARE(common->SmsAwait.Value(QStringLiteral("短信内容")).toString(), QStringLiteral("second"));
}

void TestCommon::reopenKeepsTheRecordWhenItStillExists_data()
{
    QTest::addColumn<int>("recNo");
    QTest::addColumn<int>("rowsLeft");
    QTest::addColumn<int>("expectedRecNo");
    // Record 3 is still there after the deletion, so the position is kept.
    QTest::newRow("record 3 of 5") << 3 << 5 << 3;
    // Seven records shrink to five, so record 7 no longer exists and the set falls back to record
    // 1.
    QTest::newRow("record 7 of 5") << 7 << 5 << 1;
    // The limit itself: record 5 of 5 still exists and must be kept.
    QTest::newRow("record 5 of 5") << 5 << 5 << 5;
}

void TestCommon::reopenKeepsTheRecordWhenItStillExists()
{
    QFETCH(int, recNo);
    QFETCH(int, rowsLeft);
    QFETCH(int, expectedRecNo);
    auto common = MakeCommon();
    SqlDataSet &dataSet = common->SMSReceiveQue;
    dataSet.SetSql(QStringLiteral("select * from smsreceive order by 编号"));
    common->ReopenDataSet(dataSet); // closed: just opened
    QVERIFY(dataSet.IsOpen());
    QCOMPARE(dataSet.RecordCount(), 7);
    // Moves to the record whose position the second ReopenDataSet has to remember.
    QVERIFY(dataSet.SetRecNo(recNo));
    // Keys and record numbers agree in this fixture, so deleting the keys above rowsLeft leaves
    // exactly that many records.
    common->ExecSql(QStringLiteral("delete from smsreceive where 编号 > ?"), {rowsLeft});
    common->ReopenDataSet(dataSet);
    QCOMPARE(dataSet.RecordCount(), rowsLeft);
    QCOMPARE(dataSet.RecNo(), expectedRecNo);
}

void TestCommon::lineLookups()
{
    auto common = MakeCommon();
    QCOMPARE(common->UserLineId(QStringLiteral("bob")), 3);
    QCOMPARE(common->UserLineClientIp(QStringLiteral("bob")), QStringLiteral("192.168.1.20"));
    QCOMPARE(common->UserLineId(QStringLiteral("BOB")), 3); // user ids compare without case
    QCOMPARE(common->UserLineClientIp(QStringLiteral("amy")), QString()); // line 9 does not exist
    // An unknown user gives -1. The text with the quote must be treated as one odd name; pasted
    // into the statement as it stands, its condition would match every user.
    QCOMPARE(common->UserLineId(QStringLiteral("x' or '1'='1")), -1);
    // With no such user there is no line either, and the address is empty rather than an error.
    QCOMPARE(common->UserLineClientIp(QStringLiteral("unknown")), QString());
}

void TestCommon::execSqlRaisesTheDatabaseError()
{
    auto common = MakeCommon();
    try {
        common->ExecSql(QStringLiteral("select * from nosuchtable"));
        // Reached only when ExecSql raised nothing.
        QFAIL("no error raised");
    } catch (const SqlError &error) {
        QVERIFY2(error.Text().contains(QStringLiteral("nosuchtable")), qPrintable(error.Text()));
    }
}

void TestCommon::boundValuesAndTransaction()
{
    auto common = MakeCommon();
    {
        // The guard begins a transaction and rolls it back in its destructor unless Commit was
        // called, so leaving the block early undoes the work.
        SqlTransaction transaction(*common);
        common->ExecSql(QStringLiteral("insert into Lines values (?, ?)"), {20, QStringLiteral("10.0.0.1")});
        // Not committed: rolled back when the guard goes.
    }
    QVERIFY(!common->ExecSql(QStringLiteral("select * from Lines where ID=20")).next());
    {
        SqlTransaction transaction(*common);
        // Prepared once and run twice: binding replaces the values at positions 0 and 1 before
        // each run.
        QSqlQuery insert = common->PrepareSql(QStringLiteral("insert into Lines values (?, ?)"));
        for (int id : {21, 22}) {
            insert.bindValue(0, id);
            insert.bindValue(1, QStringLiteral("10.0.0.%1").arg(id));
            TCommon::ExecPrepared(insert);
        }
        transaction.Commit();
    }
    QSqlQuery count = common->ExecSql(QStringLiteral("select count(*) from Lines where ID in (21, 22)"));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 2);

    // Dates reach the embedded database in the stored shape.
    common->ExecSql(QStringLiteral("insert into Lines values (?, ?)"),
                    {23, QDateTime(QDate(2026, 5, 3), QTime(7, 8, 9, 120))});
    QSqlQuery stored = common->ExecSql(QStringLiteral("select ClientIP from Lines where ID=23"));
    QVERIFY(stored.next());
    // The 120 milliseconds are dropped, and a space rather than a T parts date and time. The text
    // column ClientIP just serves to show the stored text.
    QCOMPARE(stored.value(0).toString(), QStringLiteral("2026-05-03 07:08:09"));
}

void TestCommon::noticeVersionRoundTrip()
{
    // The data folder has no save.dat yet, and a missing version reads as 0.
    QCOMPARE(TCommon::ReadNoticeVersion(), 0);
    TCommon::WriteNoticeVersion(17);
    QCOMPARE(TCommon::ReadNoticeVersion(), 17);
    // Stored scrambled, not as plain text.
    QFile file(home_->filePath(QStringLiteral("save.dat")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Searches the raw bytes of the file for a word that must not be readable in it.
    QVERIFY(!file.readAll().contains("Notify"));
}

void TestCommon::ctiRepliesAcrossThreads()
{
    auto common = MakeCommon();
    // Written by the waiting thread and read here only after that thread has ended, so it needs no
    // lock. givenUp changes while the thread runs and is therefore atomic.
    std::optional<QString> taken;
    std::atomic_bool givenUp = false;
    // Looks until the reply is there; only a failed test gives up on it.
    QThread *waiter = QThread::create([&] {
        // Take returns no value while the reply is missing, so the loop asks again every 10 ms
        // until it has one or is told to give up.
        while (!taken && !givenUp) {
            taken = common->CtiReplies.Take(QStringLiteral("42"));
            QThread::msleep(10);
        }
    });
    waiter->start();
    // The reply for 41 arrives first, so Take must choose by key and not by age.
    common->CtiReplies.Add(QStringLiteral("41"), QStringLiteral("1"));
    common->CtiReplies.Add(QStringLiteral("42"), QStringLiteral("0"));
    // Returns false if the thread has not ended in time; the result is kept and checked only after
    // the thread has been cleaned up.
    const bool found = waiter->wait(PelmarkTryTimeoutMs);
    givenUp = true;
    // Waits without a limit, which givenUp makes short. The thread uses locals of this test by
    // reference and must have ended before it is deleted and before a failing check leaves the
    // function.
    waiter->wait();
    delete waiter;
    QVERIFY(found);
    QCOMPARE(taken.value_or(QStringLiteral("none")), QStringLiteral("0"));
    // The reply for 41, which nobody asked for, remains, while taking 42 removed it, so asking
    // again finds nothing.
    QCOMPARE(common->CtiReplies.Count(), 1);
    QVERIFY(!common->CtiReplies.Take(QStringLiteral("42")));
}

void TestCommon::tempFolderDeletedAtDestruction()
{
    auto common = MakeCommon();
    const QString temp = common->TempFolder;
    QCOMPARE(temp, home_->filePath(QStringLiteral("temp")));
    QVERIFY(QFileInfo(temp).isDir());
    // Neither the group nor others may read the folder.
    QCOMPARE(QFileInfo(temp).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QFile recording(temp + QStringLiteral("/123.wav"));
    QVERIFY(recording.open(QIODevice::WriteOnly));
    recording.close();
    // Names beginning with "." do not keep the program's own folder.
    QFile hidden(temp + QStringLiteral("/.~lock.123.wav#"));
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    // A hidden folder inside a hidden folder: the deletion has to reach nested names that begin
    // with a dot as well.
    QVERIFY(QDir(temp).mkpath(QStringLiteral(".parts/.x")));
    // Destroying TCommon is what deletes the folder, with everything made in it above.
    common.reset();
    QVERIFY(!QFileInfo::exists(temp));
}

void TestCommon::refusedServerGivesTheClearMessage()
{
    // Nothing listens on port 1 of the loopback: FreeTDS is refused at once.
    WriteHost(home_->path(), QStringLiteral("127.0.0.1,1"));
    QStringList shown;
    TCommon::Hooks hooks;
    // The hook takes the place of the error box and collects the text; shown is declared before
    // common and so outlives it.
    hooks.ShowError = [&](const QString &text) { shown << text; };
    auto common = MakeCommon(hooks);
    QVERIFY(!common->IsConnected());
    // The failure is told exactly once, with the same text that ConnectionError keeps.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first(), common->ConnectionError());
    QVERIFY2(shown.first().startsWith(QStringLiteral("数据库连接失败\r\n 原因：")), qPrintable(shown.first()));
    QVERIFY(shown.first().endsWith(QStringLiteral("\r\n\r\n请正确设置服务器连接参数")));
    QCOMPARE(common->DbHost, QStringLiteral("127.0.0.1,1"));
    QVERIFY(QSqlDatabase::connectionNames().isEmpty()); // nothing half-open
    // Without a connection a statement raises SqlError, so callers meet the same kind of error as
    // for a failed statement.
    QVERIFY_THROWS_EXCEPTION(SqlError, common->ExecSql(QStringLiteral("select 1")));
    QCOMPARE(common->CtiReplies.Count(), 0); // the lists exist all the same
}

void TestCommon::serverSettingsReachTheServer()
{
    // A loopback listener that hangs up at once: the braced host and the port of "host,port"
    // reach FreeTDS, which connects there and then fails the login.
    QTcpServer listener;
    // No port is given, so the system picks a free one, which is written into the host setting
    // below.
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    std::atomic<int> accepted = 0;
    std::atomic<bool> stop = false;
    // The constructor of TCommon blocks this thread and no event loop runs, so QTcpServer would
    // not accept anything itself. The helper thread therefore works on the bare descriptor.
    const int descriptor = int(listener.socketDescriptor());
    std::thread hangUp([&] {
        while (!stop) {
            pollfd waiting{descriptor, POLLIN, 0};
            // Waits at most 50 ms at a time, so the loop notices stop soon even when no one
            // connects.
            if (::poll(&waiting, 1, 50) > 0) {
                const int peer = ::accept(descriptor, nullptr, nullptr);
                if (peer >= 0) {
                    ++accepted;
                    ::close(peer);
                }
            }
        }
    });
    WriteHost(home_->path(), QStringLiteral("127.0.0.1,%1").arg(listener.serverPort()));
    auto common = MakeCommon();
    // The thread is stopped and joined before the first check: a failing check returns at once,
    // and destroying a std::thread that was not joined ends the program.
    stop = true;
    hangUp.join();
    QVERIFY(!common->IsConnected());
    // At least one connection must have come; the count is left open, as the driver may try more
    // than once.
    QVERIFY(accepted >= 1);
    QVERIFY(common->ConnectionError().startsWith(QStringLiteral("数据库连接失败")));
}

void TestCommon::emptyHostIsNotSet()
{
    // The key is present but empty, which is not the same as a missing server.dat: that would
    // select the default embedded database.
    WriteHost(home_->path(), QString());
    auto common = MakeCommon();
    QVERIFY(!common->IsConnected());
    QVERIFY(common->ConnectionError().contains(QStringLiteral("数据库服务器未设置")));
}

void TestCommon::newEmbeddedDatabaseWithoutPasswordLeavesNothing()
{
    WriteHost(home_->path(), QStringLiteral("sqlite:new/office.db"));
    // The folder is made beforehand, so a missing folder cannot be the reason why no database file
    // appears.
    QDir(home_->path()).mkpath(QStringLiteral("new"));
    int asked = 0;
    auto common = MakeCommon(CancellingPasswordHook(&asked));
    // The question is put once, and its cancelling ends the attempt without a second try.
    QCOMPARE(asked, 1);
    QVERIFY(!common->IsConnected());
    // Neither the database file nor an open connection may remain, so that the next start finds a
    // new database again.
    QVERIFY(!QFileInfo::exists(home_->filePath(QStringLiteral("new/office.db"))));
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
}

void TestCommon::newEmbeddedDatabaseGetsTheSchema()
{
    WriteHost(home_->path(), QStringLiteral("sqlite:fresh.db"));
    // With the variable set the password is taken from it and the hook is not called. The quote at
    // its end checks that the value reaches the database whole.
    qputenv(DatabaseConnection::AdminPasswordVariable, "s3cret'");
    int asked = 0;
    auto common = MakeCommon(CancellingPasswordHook(&asked));
    // Taken back before the first check, which may leave the test early and would then leave the
    // variable set.
    qunsetenv(DatabaseConnection::AdminPasswordVariable);
    QVERIFY2(common->IsConnected(), qPrintable(common->ConnectionError()));
    QCOMPARE(asked, 0);
    QSqlQuery admin = common->ExecSql(QStringLiteral("select Password from userInfo where userId='admin'"));
    QVERIFY(admin.next());
    // The table holds the MD5 of the password in hex, not the password itself, and the quote is
    // part of what is hashed.
    QCOMPARE(admin.value(0).toString(), Md5Hex(QStringLiteral("s3cret'")));
    // The registered functions answer inside the new database.
    QSqlQuery birthday = common->ExecSql(
        QStringLiteral("select ") + common->Dialect().DateDiff(DateUnit::Day, QStringLiteral("'2026-01-01'"), common->Dialect().Now())
        + QStringLiteral(" > 0"));
    QVERIFY(birthday.next());
    // The statement counts the days from a fixed day to now and compares them with 0, so it gives
    // 1 as long as the machine's clock is past that day.
    QCOMPARE(birthday.value(0).toInt(), 1);
    const QFileInfo file(home_->filePath(QStringLiteral("fresh.db")));
    // The newly made database file may not be readable by the group or by others.
    QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

void TestCommon::settingsDefaults()
{
    // The file does not exist, so every value read here is a default.
    const ConnectionSettings missing = ConnectionSettings::Read(home_->filePath(QStringLiteral("nothing.dat")));
    QCOMPARE(missing.host, QStringLiteral("sqlite:PELMARK.db"));
    QCOMPARE(missing.user, QStringLiteral("sa"));
    QCOMPARE(missing.password, QString());
    QCOMPARE(missing.databaseName, QStringLiteral("PELMARK"));
    QVERIFY(missing.IsEmbedded());
    // The relative name after "sqlite:" is resolved against the data folder, not against the
    // working directory.
    QCOMPARE(missing.EmbeddedFile(), home_->filePath(QStringLiteral("PELMARK.db")));

    WriteHost(home_->path(), QStringLiteral("dbserver"));
    const ConnectionSettings server = ConnectionSettings::ReadDefault();
    QCOMPARE(server.host, QStringLiteral("dbserver"));
    // server.dat has a host but no user, so the default still applies to the user alone.
    QCOMPARE(server.user, QStringLiteral("sa"));
    QVERIFY(!server.IsEmbedded());
}

void TestCommon::odbcValuesAreBraced()
{
    ConnectionSettings settings;
    // The comma parts host and port: " 1444" loses its blank and becomes PORT=1444. What stands
    // before the comma goes into braces, where its semicolon no longer begins a new setting.
    settings.host = QStringLiteral("db.office;DRIVER=evil, 1444");
    settings.user = QStringLiteral("sa");
    // A closing brace would end the braced value early, so it is doubled: p}w;UID=x becomes
    // {p}}w;UID=x}.
    settings.password = QStringLiteral("p}w;UID=x");
    settings.databaseName = QStringLiteral("PELMARK");
    const std::optional<QString> text = settings.OdbcConnectionString();
    QVERIFY(text);
    QCOMPARE(*text, QStringLiteral("DRIVER={FreeTDS};SERVER={db.office;DRIVER=evil};PORT=1444;DATABASE={PELMARK};"
                                   "UID={sa};PWD={p}}w;UID=x};TDS_Version=7.4;ClientCharset=UTF-8"));
    // "port" is not a number, so no string is returned and the reason is put into error.
    settings.host = QStringLiteral("db,port");
    QString error;
    QVERIFY(!settings.OdbcConnectionString(&error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
