// The statement shapes that differ between the backends: the SQL Server text compared as text,
// the SQLite text run on an in-memory database with the SQL Server functions registered.

#include "core/CommonFormats.h"
#include "core/SqlDialect.h"
#include "core/SqlDialectFunctions.h"
#include "core/SqlLiteral.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Both dialects only build statement text here and need no connection. They exist for the whole
// run, so literalsFollowTheConnectionsDialect() can hand out their addresses.
const SqliteDialect Sqlite;
const SqlServerDialect SqlServer;

// Contacts and a recipient queue as the list windows use them.
const char *const DialectFixture[] = {
    "create table addrbook (编号 integer primary key, 姓名 text, 生日 text, 选择 bit default 0, "
    "分组编号 int, userid text)",
    "create table addrbookgroup (编号 integer primary key, 分组名称 text, userid text)",
    "create table sendqueue (id integer primary key, 手机号码 text, userId text)",
    "create table oplog (LinkMan text, LinkManId int, UserId text)",
    "insert into addrbook values (1, '张三', '1988-02-29', 1, 1, 'bob')",
    "insert into addrbook values (2, '李四', '1990-12-25', 0, 1, 'bob')",
    "insert into addrbook values (3, '王五', null, 1, 1, '')",
    "insert into addrbookgroup values (1, '全部联系人', 'bob')",
    "insert into addrbookgroup values (7, '公共', '')",
    "insert into sendqueue values (1, '13800000001', 'bob')",
    "insert into sendqueue values (2, '13800000001', 'bob')",
    "insert into sendqueue values (3, '13800000002', 'bob')",
    "insert into sendqueue values (4, '13800000001', 'bob')",
    "insert into sendqueue values (5, '13800000001', 'amy')",
    "insert into sendqueue values (6, '13800000001', 'amy')",
};

// Works out the anniversary in C++, apart from the SQL under test. "02-29" is no valid date in
// 2026, so the result is 28 February 2026 with a midnight time, the shape that the SQLite date
// functions return.
QString AnniversaryText(const QString &monthDay)
{
    const int year = QDate::currentDate().year();
    QDate date = QDate::fromString(QString::number(year) + QLatin1Char('-') + monthDay, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) // 29 February in a year without it
        date = QDate(year, 2, 28);
    return CommonFormats::DateText(date) + QStringLiteral(" 00:00:00");
}

} // namespace

// Qt Test runs a _data function before init(), so the data functions only build text and must not
// use database_. The test function then runs once per row, each time on a newly filled database,
// so a row may change or drop whatever it likes. Literals made in the data functions have the
// plain form, which holds only while no dialect is registered with SqlLiteral.
class TestSqlDialect : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sqliteStatements_data();
    void sqliteStatements();
    void sqlServerText_data();
    void sqlServerText();
    void dateDiff_data();
    void dateDiff();
    void badArgumentsFailTheStatement();
    void getDateHasTheStoredShape();
    void literals_data();
    void literals();
    void likeLiteralMatchesOnlyItself_data();
    void likeLiteralMatchesOnlyItself();
    void textLiteralsKeepEveryCharacter_data();
    void textLiteralsKeepEveryCharacter();
    void literalsFollowTheConnectionsDialect();
    void numbersOnlyAfterTheyParsed_data();
    void numbersOnlyAfterTheyParsed();

private:
    QSqlDatabase database_;
};

void TestSqlDialect::init()
{
    // The connection has a name so that cleanup() can remove exactly this one and the next init()
    // can add it again.
    database_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dialect"));
    // An in-memory database lasts only as long as its connection, so the tables have to be created
    // anew each time.
    database_.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(database_.open());
    QString error;
    // SQLite keeps registered functions per connection, so datediff, str, getdate and the others
    // must be added after each open and before a statement uses them.
    QVERIFY2(SqlServerFunctions::RegisterOnSqlite(database_, &error), qPrintable(error));
    QSqlQuery query(database_);
    // The fixture texts hold Chinese names as UTF-8 bytes, hence the explicit conversion.
    for (const char *statement : DialectFixture)
        QVERIFY2(query.exec(QString::fromUtf8(statement)), qPrintable(query.lastError().text()));
}

void TestSqlDialect::cleanup()
{
    database_.close();
    // The member must let go of the connection first: removeDatabase() warns that a connection is
    // still in use while a QSqlDatabase refers to it.
    database_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("dialect"));
}

// Each check has to give one value in its first row, compared as text. Checks over several rows
// fold them with group_concat, mostly from an ordered inner select so that the result is fixed.
void TestSqlDialect::sqliteStatements_data()
{
    QTest::addColumn<QString>("statement"); // run first when not empty
    QTest::addColumn<QString>("check");     // one value
    QTest::addColumn<QString>("expected");

    const QString none;
    // Builds a select of the difference between two date texts. The difference counts the unit
    // boundaries crossed, not the full units elapsed, which is what the rows below pin down.
    auto diff = [](DateUnit unit, const char *a, const char *b) {
        return QStringLiteral("select ")
            + Sqlite.DateDiff(unit, SqlLiteral::Text(QString::fromUtf8(a)), SqlLiteral::Text(QString::fromUtf8(b)));
    };
    // Weeks begin on Sunday: one day from Saturday to Sunday crosses a boundary and gives 1, while
    // the six days from Sunday to Saturday in the next row give 0.
    QTest::newRow("week Saturday to Sunday") << none << diff(DateUnit::Week, "2026-12-19", "2026-12-20") << "1";
    QTest::newRow("week Sunday to Saturday") << none << diff(DateUnit::Week, "2026-12-20", "2026-12-26") << "0";
    // Thursday 31 December and Saturday 2 January lie in the same week, so the change of year adds
    // nothing. The Sunday after it starts the next week.
    QTest::newRow("week across New Year") << none << diff(DateUnit::Week, "2026-12-31", "2027-01-02") << "0";
    QTest::newRow("week New Year to Sunday") << none << diff(DateUnit::Week, "2027-01-02", "2027-01-03") << "1";
    // A single second apart, yet the result is 1, because the year number changes.
    QTest::newRow("year across New Year") << none << diff(DateUnit::Year, "2026-12-31 23:59:59", "2027-01-01") << "1";
    QTest::newRow("month boundary") << none << diff(DateUnit::Month, "2026-01-31", "2026-02-01") << "1";
    QTest::newRow("month same month") << none << diff(DateUnit::Month, "2026-02-01", "2026-02-28") << "0";
    QTest::newRow("day boundary at midnight") << none << diff(DateUnit::Day, "2026-05-01 23:59:59", "2026-05-02 00:00:00")
                                              << "1";
    // An end before the start gives a negative count.
    QTest::newRow("day backwards") << none << diff(DateUnit::Day, "2026-05-02", "2026-05-01") << "-1";
    QTest::newRow("hour boundary") << none << diff(DateUnit::Hour, "2026-05-01 10:59:59", "2026-05-01 11:00:00") << "1";
    // str() pads each piece to ten characters, so the joined date has runs of blanks before its
    // parts. The date reader must accept them: 1 May to 3 May gives 2.
    QTest::newRow("day of str() pieces")
        << none
        << QStringLiteral("select datediff('day', '2026-05-01', ")
               + Sqlite.Concat({QStringLiteral("str(2026)"), QStringLiteral("'-'"), QStringLiteral("str(5)"), QStringLiteral("'-'"),
                                QStringLiteral("str(3)")})
               + QLatin1Char(')')
        << "2";
    // A number used as a date counts days from 1 January 1900, which is day 0, so 3 January is two
    // days on.
    QTest::newRow("day from number zero") << none << QStringLiteral("select datediff('day', 0, '1900-01-03')") << "2";
    // The fraction is the part of the day: 1.75 is 2 January plus three quarters of 24 hours, so
    // 18:00.
    QTest::newRow("number with a time of day") << none << QStringLiteral("select dateadd('day', 0, 1.75)")
                                               << "1900-01-02 18:00:00";
    // A null date gives null and does not fail the statement. coalesce turns it into a visible
    // word, since a null value would read as an empty text.
    QTest::newRow("day with null") << none << QStringLiteral("select coalesce(datediff('day', null, '2026-01-01'), 'null')")
                                   << "null";

    // 31 January plus one month has no 31st to land on and stops at 28 February. The result
    // carries a time even though the argument was a bare date.
    QTest::newRow("dateadd month keeps the month's end")
        << none << QStringLiteral("select ") + Sqlite.DateAdd(DateUnit::Month, QStringLiteral("1"), QStringLiteral("'2026-01-31'"))
        << "2026-02-28 00:00:00";
    // Seven days back from 3 January crosses into the old year, and the time of day is kept.
    QTest::newRow("dateadd week") << none
                                  << QStringLiteral("select ")
                                         + Sqlite.DateAdd(DateUnit::Week, QStringLiteral("-1"), QStringLiteral("'2026-01-03 08:30:00'"))
                                  << "2025-12-27 08:30:00";
    // The condition uses no column, so the count is either all three contacts or none.
    QTest::newRow("day of a date and time") << none
                                            << QStringLiteral("select count(*) from addrbook where ")
                                                   + Sqlite.DayOf(QStringLiteral("'2011-05-03 17:20:00'"))
                                                   + QStringLiteral(" >= '2011-05-03'")
                                            << "3";
    // The parts are weighed into one number: 2026*10000 + 5*100 + 3 = 20260503.
    QTest::newRow("year month day") << none << QStringLiteral("select year('2026-05-03')*10000+month('2026-05-03')*100+day('2026-05-03')")
                                    << "20260503";

    // The default width is ten with the number at the right, so 5 gets nine blanks before it. The
    // angle brackets make the blanks visible in the comparison.
    QTest::newRow("str pads to ten") << none << QStringLiteral("select '<'||") + Sqlite.Str(QStringLiteral("5")) + QStringLiteral("||'>'")
                                     << "<         5>";
    QTest::newRow("str negative") << none << QStringLiteral("select ") + Sqlite.Str(QStringLiteral("-12")) << "       -12";
    // Eleven digits do not fit the width of ten, so the field is filled with asterisks instead of
    // a cut number.
    QTest::newRow("str too wide") << none << QStringLiteral("select ") + Sqlite.Str(QStringLiteral("12345678901")) << "**********";
    // Without a decimals argument the value is rounded to a whole number, so 41.7 becomes 42.
    QTest::newRow("str rounds") << none << QStringLiteral("select str(41.7)") << "        42";
    // Width 6 with 2 decimals: "3.14" takes four characters and gets two blanks in front.
    QTest::newRow("str with decimals") << none << QStringLiteral("select str(3.14159, 6, 2)") << "  3.14";
    QTest::newRow("texts joined") << none << QStringLiteral("select ") + Sqlite.Concat({QStringLiteral("'a'"), QStringLiteral("'-'"), QStringLiteral("'b'")})
                                  << "a-b";

    // The fixture's bits are 1, 0, 1 in order of 编号, so each one must come out reversed.
    QTest::newRow("bit toggled")
        << QStringLiteral("update addrbook set 选择 = ") + Sqlite.ToggleBit(QStringLiteral("选择"))
        << QStringLiteral("select group_concat(选择, ',') from (select 选择 from addrbook order by 编号)") << "0,1,0";

    const QString user = SqlLiteral::Text(QStringLiteral("bob"));
    // Bob's rows 1, 2 and 4 share a number, so 4 stays and 1 and 2 go; row 3 is the only one with
    // its number. Amy's rows 5 and 6 are outside the outer condition. The user test inside the
    // subquery matters as well: without it the highest id would be Amy's 6, and Bob's row 4 would
    // be deleted too.
    QTest::newRow("duplicates deleted keeping the highest id")
        << Sqlite.DeleteJoined(QStringLiteral("sendqueue"), QStringLiteral("a"), QString(),
                               QStringLiteral("a.id<>(select max(id) from sendqueue b where a.手机号码=b.手机号码 and b.userId=")
                                   + user + QStringLiteral(") and a.userId=") + user)
        << QStringLiteral("select group_concat(id, ',') from (select id from sendqueue order by id)") << "3,4,5,6";
    // All three contacts are in group 1, which has the name asked for, but only 1 and 3 are
    // selected, so contact 2 remains.
    QTest::newRow("delete through a join")
        << Sqlite.DeleteJoined(QStringLiteral("addrbook"), QStringLiteral("a"), QStringLiteral("addrbookgroup b"),
                               QStringLiteral("a.分组编号=b.编号 and b.分组名称='全部联系人' and a.选择=1"))
        << QStringLiteral("select group_concat(编号, ',') from addrbook") << "2";

    // Contacts 1 and 3 move to group 7 and take that group's empty userid from the joined table,
    // which shows as nothing after the last colon. Contact 2 is not selected and keeps group 1 and
    // bob.
    QTest::newRow("update with a join")
        << Sqlite.UpdateJoined(QStringLiteral("addrbook"), QStringLiteral("[分组编号]=7, userid=b.userid   "),
                               QStringLiteral("addrbookgroup b"), QStringLiteral("1=1 and 选择=1 and 7=b.编号 "))
        << QStringLiteral("select group_concat(编号||':'||分组编号||':'||userid, ',') from (select * from addrbook order by 编号)")
        << "1:7:,2:1:bob,3:7:";

    // The columns are filled by position, so the alias LinkMain, which is no column of oplog, does
    // no harm. Only the selected contacts 1 and 3 are copied.
    QTest::newRow("insert from a select")
        << Sqlite.InsertSelect(QStringLiteral("oplog"), QStringLiteral("LinkMan,LinkManId,UserId"),
                               QStringLiteral("select 姓名 as LinkMain ,编号 as LinkManId,'bob' as UserId from addrbook where 选择=1"))
        << QStringLiteral("select group_concat(LinkManId, ',') from oplog") << "1,3";
    // SelectTop takes the text that follows the word select, including its order by, and adds the
    // limit in the backend's own form.
    QTest::newRow("top n") << none << QStringLiteral("select count(*) from (")
                                          + Sqlite.SelectTop(2, QStringLiteral("* from sendqueue order by id desc")) + QLatin1Char(')')
                           << "2";
    // The first argument is the number of rows to skip, the second the number to return: from 3,
    // 2, 1 one is skipped and 2, 1 remain.
    QTest::newRow("page") << none << QStringLiteral("select group_concat(编号, ',') from (")
                                         + Sqlite.SelectPage(1, 2, QStringLiteral("编号 from addrbook order by 编号 desc"))
                                         + QLatin1Char(')')
                          << "2,1";
    // The outer select reads the value by its alias, so the row fails if the alias is not set.
    QTest::newRow("select alias") << none
                                  << QStringLiteral("select 名 from (select ")
                                         + Sqlite.SelectAlias(QStringLiteral("名"), QStringLiteral("姓名"))
                                         + QStringLiteral(" from addrbook where 编号=2)")
                                  << "李四";
    QTest::newRow("pinyin initials") << none << QStringLiteral("select ") + Sqlite.PinyinInitials(QStringLiteral("姓名"))
                                                    + QStringLiteral(" from addrbook where 编号=1")
                                     << "ZS";

    QTest::newRow("birthday anniversary of 29 February")
        << none << QStringLiteral("select ") + Sqlite.AnniversaryThisYear(QStringLiteral("生日")) + QStringLiteral(" from addrbook where 编号=1")
        << AnniversaryText(QStringLiteral("02-29"));
    // Counting from a fixed 20 December instead of today makes the outcome independent of the day
    // the test runs. 25 December is 5 days ahead and inside the range, the February birthday lies
    // many days back, and the contact without a birthday yields null, which no comparison accepts.
    const QString december = QString::number(QDate::currentDate().year()) + QStringLiteral("-12-20");
    const QString daysAhead = Sqlite.DateDiff(DateUnit::Day, SqlLiteral::Text(december), Sqlite.AnniversaryThisYear(QStringLiteral("生日")));
    QTest::newRow("birthdays within a week")
        << none
        << QStringLiteral("select group_concat(姓名, ',') from addrbook where ") + daysAhead + QStringLiteral("<=7 and ") + daysAhead
               + QStringLiteral(">=0")
        << "李四";

    // The name contains a closing bracket, so both the added column and the check work only if it
    // is quoted the same way in each. All three existing rows hold null in the new column.
    QTest::newRow("column added")
        << Sqlite.AddColumn(QStringLiteral("addrbook"), QStringLiteral("客户]等级"), CustomColumnType::Text)
        << QStringLiteral("select count(*) from addrbook where ") + Sqlite.Identifier(QStringLiteral("客户]等级"))
               + QStringLiteral(" is null")
        << "3";
    QTest::newRow("column dropped") << Sqlite.DropColumn(QStringLiteral("addrbook"), QStringLiteral("生日"))
                                    << QStringLiteral("select count(*) from pragma_table_info('addrbook') where name='生日'") << "0";
    QTest::newRow("no lock wait") << Sqlite.LockWait(0) << QStringLiteral("pragma busy_timeout") << "0";
    QTest::newRow("usual lock wait") << Sqlite.LockWait(std::nullopt) << QStringLiteral("pragma busy_timeout")
                                     << QString::number(SqliteBusyWaitMilliseconds);
    // pragma synchronous: 2 is FULL, 1 NORMAL.
    QTest::newRow("synced commits") << Sqlite.SyncedCommits(true) << QStringLiteral("pragma synchronous") << "2";
    QTest::newRow("usual commits") << Sqlite.SyncedCommits(false) << QStringLiteral("pragma synchronous") << "1";
}

void TestSqlDialect::sqliteStatements()
{
    QFETCH(QString, statement);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    QSqlQuery query(database_);
    // Rows that only select leave the statement empty. Where one is given it must succeed first,
    // since the check reads what it changed.
    if (!statement.isEmpty())
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text() + QStringLiteral(" in ") + statement));
    // The failure message carries the SQL, because the row's name alone does not show what was
    // built.
    QVERIFY2(query.exec(check), qPrintable(query.lastError().text() + QStringLiteral(" in ") + check));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), expected);
}

// No SQL Server is contacted: these rows fix the exact text, down to blanks and letter case, so a
// harmless change of spacing in the dialect also has to be made here.
void TestSqlDialect::sqlServerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString user = SqlLiteral::Text(QStringLiteral("bob"));

    QTest::newRow("top") << SqlServer.SelectTop(1, QStringLiteral("* from addrbook"))
                         << QStringLiteral("select top 1 * from addrbook");
    // The arguments mean the same as for SQLite, rows to skip and then rows to return. The text
    // passed in must bring its own order by, as SQL Server accepts offset only after one.
    QTest::newRow("page") << SqlServer.SelectPage(256, 128, QStringLiteral("* from addrbook order by 编号"))
                          << QStringLiteral("select * from addrbook order by 编号 offset 256 rows fetch next 128 rows only");
    QTest::newRow("datediff") << SqlServer.DateDiff(DateUnit::Week, QStringLiteral("StartTime"), SqlServer.Now())
                              << QStringLiteral("DATEDIFF(week, StartTime, getdate())");
    QTest::newRow("dateadd") << SqlServer.DateAdd(DateUnit::Month, QStringLiteral("1"), QStringLiteral("rDate"))
                             << QStringLiteral("DATEADD(month, 1, rDate)");
    // Counting whole days from day 0 and adding them back to day 0 drops the time of day.
    QTest::newRow("day of") << SqlServer.DayOf(QStringLiteral("[rDate]")) << QStringLiteral("(DateAdd(day,DateDiff(day,0,[rDate]),0))");
    // Adds the difference of the year numbers to the birthday: for 1988 and a current year of 2026
    // that is 38 years. DATEADD moves 29 February to the 28th in a year without it, the result the
    // SQLite row expects as well.
    QTest::newRow("anniversary") << SqlServer.AnniversaryThisYear(QStringLiteral("生日"))
                                 << QStringLiteral("DATEADD(year, year(getdate())-year(生日), 生日)");
    // SQL Server joins texts with +. The year has to go through str() first, as + with a number
    // would add instead of join.
    QTest::newRow("str and +") << SqlServer.Concat({SqlServer.Str(QStringLiteral("year(getDate())")), QStringLiteral("'-'")})
                               << QStringLiteral("str(year(getDate()))+'-'");
    QTest::newRow("bit") << QStringLiteral("Update addrbook Set 选择 = ") + SqlServer.ToggleBit(QStringLiteral("选择"))
                         << QStringLiteral("Update addrbook Set 选择 = ~选择");
    // With no joined table the from clause holds only the aliased target, without a comma. The
    // next row passes a second table, which is appended after one.
    QTest::newRow("duplicate delete")
        << SqlServer.DeleteJoined(QStringLiteral("sendqueue"), QStringLiteral("a"), QString(),
                                  QStringLiteral("a.id<>(select max(id) from sendqueue b where a.手机号码=b.手机号码 and b.userId=")
                                      + user + QStringLiteral(") and a.userId=") + user)
        << QStringLiteral("delete sendqueue from sendqueue a where a.id<>(select max(id) from sendqueue b where "
                          "a.手机号码=b.手机号码 and b.userId='bob') and a.userId='bob'");
    QTest::newRow("delete join") << SqlServer.DeleteJoined(QStringLiteral("knowledgeFile"), QStringLiteral("a"),
                                                           QStringLiteral("knowledge b"), QStringLiteral("a.KlId=b.[Id]"))
                                 << QStringLiteral("delete knowledgeFile from knowledgeFile a, knowledge b where a.KlId=b.[Id]");
    // The target stands in the from clause under its own name, without an alias, so conditions
    // refer to it as addrbook.
    QTest::newRow("update from") << SqlServer.UpdateJoined(QStringLiteral("addrbook"), QStringLiteral("[分组编号]=7, userid=b.userid"),
                                                           QStringLiteral("addrbookgroup b"), QStringLiteral("7=b.编号"))
                                 << QStringLiteral("update addrbook set [分组编号]=7, userid=b.userid from addrbook, addrbookgroup b "
                                                   "where 7=b.编号");
    QTest::newRow("insert") << SqlServer.InsertSelect(QStringLiteral("UserAddrBookOpLog"), QStringLiteral("LinkMan,UserId"),
                                                      QStringLiteral("select 姓名,userid from addrbook"))
                            << QStringLiteral("insert UserAddrBookOpLog (LinkMan,UserId) (select 姓名,userid from addrbook)");
    // Here the alias comes before the expression with an equals sign, a form particular to SQL
    // Server.
    QTest::newRow("alias") << SqlServer.SelectAlias(QStringLiteral("名"), QStringLiteral("姓名")) << QStringLiteral("名 = 姓名");
    QTest::newRow("f_GetPy") << SqlServer.PinyinInitials(QStringLiteral("姓名")) << QStringLiteral("dbo.f_GetPy(姓名)");
    // A closing bracket inside the name is doubled, so 等]级 is written [等]]级] and does not end the
    // identifier early.
    QTest::newRow("add text column") << SqlServer.AddColumn(QStringLiteral("addrbook"), QStringLiteral("等]级"), CustomColumnType::Text)
                                     << QStringLiteral("alter table addrbook ADD  [等]]级] NVarChar(50) NULL");
    QTest::newRow("add date column") << SqlServer.AddColumn(QStringLiteral("AddField"), QStringLiteral("签约"), CustomColumnType::DateTime)
                                     << QStringLiteral("alter table AddField ADD  [签约] DateTime NULL");
    QTest::newRow("add bit column") << SqlServer.AddColumn(QStringLiteral("AddField"), QStringLiteral("VIP"), CustomColumnType::Bool)
                                    << QStringLiteral("alter table AddField ADD  [VIP] bit NULL");
    QTest::newRow("drop column") << SqlServer.DropColumn(QStringLiteral("addrbook"), QStringLiteral("VIP"))
                                 << QStringLiteral("alter table addrbook drop column [VIP]");
    QTest::newRow("no lock wait") << SqlServer.LockWait(0) << QStringLiteral("SET LOCK_TIMEOUT 0");
    // On SQL Server -1 means waiting without a limit, the server's default, whereas the SQLite
    // side returns to a fixed number of milliseconds.
    QTest::newRow("usual lock wait") << SqlServer.LockWait(std::nullopt) << QStringLiteral("SET LOCK_TIMEOUT -1");
    // Its commits are on the disk when they return.
    QTest::newRow("synced commits") << SqlServer.SyncedCommits(true) << QString();
    QTest::newRow("usual commits") << SqlServer.SyncedCommits(false) << QString();
}

void TestSqlDialect::sqlServerText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// These rows call the C++ functions directly, without a database, and cover the abbreviated unit
// names and the reading of date texts.
void TestSqlDialect::dateDiff_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<qint64>("expected");
    // 2 January 2027 is a Saturday, and the Sundays 3 and 10 January are both crossed, so eight
    // days count as two weeks.
    QTest::newRow("wk abbreviation") << "wk" << "2027-01-02" << "2027-01-10" << qint64(2);
    // Crosses the Sundays 27 February and 5 March 2028; they are seven days apart only because the
    // 29th is counted.
    QTest::newRow("week over a leap day") << "week" << "2028-02-26" << "2028-03-05" << qint64(2);
    QTest::newRow("quarter") << "qq" << "2026-03-31" << "2026-04-01" << qint64(1);
    QTest::newRow("minute") << "mi" << "2026-01-01 10:00:59" << "2026-01-01 10:01:00" << qint64(1);
    QTest::newRow("second across a day") << "ss" << "2026-01-01 23:59:59" << "2026-01-02 00:00:01" << qint64(2);
    // Blanks before the month and day are accepted, as str() produces them, and so is a time
    // without seconds.
    QTest::newRow("padded pieces") << "dd" << "  2026-   5-   1" << "2026-05-02 08:00" << qint64(1);
}

void TestSqlDialect::dateDiff()
{
    QFETCH(QString, unit);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(qint64, expected);
    // The unit may be unknown, so the optional is checked before it is dereferenced; QVERIFY
    // leaves the function when the check fails.
    const std::optional<DateUnit> parsed = SqlServerFunctions::ParseDateUnit(unit);
    QVERIFY(parsed);
    const QDateTime a = CommonFormats::ParseDateTime(start);
    const QDateTime b = CommonFormats::ParseDateTime(end);
    QVERIFY(a.isValid() && b.isValid());
    QCOMPARE(SqlServerFunctions::DateDiff(*parsed, a, b), expected);
}

void TestSqlDialect::badArgumentsFailTheStatement()
{
    // As on SQL Server: a text that is no date fails the statement instead of giving a number.
    QSqlQuery query(database_);
    // Three ways to fail: a day that does not exist, an unknown unit name, and a call without
    // arguments. In each, exec() itself must return false.
    QVERIFY(!query.exec(QStringLiteral("select datediff('day', '2026-02-30', '2026-03-01')")));
    QVERIFY(!query.exec(QStringLiteral("select datediff('fortnight', '2026-02-01', '2026-03-01')")));
    QVERIFY(!query.exec(QStringLiteral("select str()")));
}

void TestSqlDialect::getDateHasTheStoredShape()
{
    QSqlQuery query(database_);
    QVERIFY(query.exec(QStringLiteral("select getdate()")));
    QVERIFY(query.next());
    // Parsing is strict about the format, so a valid result shows that getdate() writes the same
    // shape as CommonFormats::DateTimeFormat.
    const QDateTime now = QDateTime::fromString(query.value(0).toString(), CommonFormats::DateTimeFormat);
    QVERIFY(now.isValid());
    // The clock moves on between the query and this comparison, so a few seconds of difference are
    // allowed.
    QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) < 5);
}

// The expected texts are the plain forms without N, which hold because no dialect is in use when
// the literals are built.
void TestSqlDialect::literals_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("expected");
    // Every quote is doubled on its own, even two in a row: the single one becomes two and the
    // pair becomes four.
    QTest::newRow("text") << SqlLiteral::Text(QStringLiteral("O'Brien''s")) << "'O''Brien''''s'";
    QTest::newRow("empty text") << SqlLiteral::Text(QString()) << "''";
    QTest::newRow("text list") << SqlLiteral::TextList({QStringLiteral("a"), QStringLiteral("b'c")}) << "'a','b''c'";
    QTest::newRow("identifier") << SqlLiteral::Identifier(QStringLiteral("a]b")) << "[a]]b]";
    QTest::newRow("quoted identifier") << SqlLiteral::QuotedIdentifier(QStringLiteral("a\"b")) << "\"a\"\"b\"";
    QTest::newRow("date") << SqlLiteral::Date(QDate(2026, 5, 3)) << "'2026-05-03'";
    QTest::newRow("date and time") << SqlLiteral::DateTime(QDateTime(QDate(2026, 5, 3), QTime(7, 8, 9))) << "'2026-05-03 07:08:09'";
    QTest::newRow("number") << SqlLiteral::Number(qint64(-42)) << "-42";
    // 4000000000 is beyond the range of a signed 32-bit integer, so the list must carry 64-bit
    // values.
    QTest::newRow("number list") << SqlLiteral::NumberList({3, 4000000000LL}) << "3,4000000000";
    // The fraction is written in its short form, not with the long digits of its binary value.
    QTest::newRow("fraction") << SqlLiteral::Number(0.1) << "0.1";
}

void TestSqlDialect::literals()
{
    QFETCH(QString, literal);
    QFETCH(QString, expected);
    QCOMPARE(literal, expected);
}

void TestSqlDialect::likeLiteralMatchesOnlyItself_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("other"); // what the text would match as a pattern
    QTest::newRow("underscore") << "/f/a_c.tif" << "/f/abc.tif";
    QTest::newRow("percent") << "/f/100%.tif" << "/f/100 percent.tif";
    // The exclamation mark is the escape character itself. Left as it is, "!a" would be read as a
    // plain "a" and match the other path, so it has to be escaped too.
    QTest::newRow("escape character") << "/f/!a.tif" << "/f/a.tif";
    // SQL Server reads [1] in a pattern as a set of characters that matches a single 1. SQLite
    // gives brackets no meaning, so this row mainly shows that the escaped bracket still matches
    // itself there.
    QTest::newRow("bracket") << "/f/报价[1].pdf" << "/f/报价1.pdf";
}

void TestSqlDialect::likeLiteralMatchesOnlyItself()
{
    QFETCH(QString, text);
    QFETCH(QString, other);
    // Gives false for a failed query as well as for no match. The positive check below uses the
    // same pattern first, so a statement that cannot run is noticed there.
    const auto matches = [this](const QString &value, const QString &pattern) {
        QSqlQuery query(database_);
        query.prepare(QStringLiteral("select ? like ? escape '!'"));
        query.addBindValue(value);
        // The bars tie the pattern to a whole entry of a bar-separated list, while the percent
        // signs allow other entries around it.
        query.addBindValue(QStringLiteral("%|") + pattern + QStringLiteral("|%"));
        return query.exec() && query.next() && query.value(0).toInt() == 1;
    };
    QVERIFY(matches(QStringLiteral("|") + text + QStringLiteral("|"), SqlDialect::LikeLiteral(text)));
    QVERIFY(!matches(QStringLiteral("|") + other + QStringLiteral("|"), SqlDialect::LikeLiteral(text)));
}

// SQL Server reads '…' in the database's code page, so its literals carry N; SQLite's stay plain
// and read back every character. A NUL, which would end the statement's text, is left out.
void TestSqlDialect::textLiteralsKeepEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sqlServer");
    QTest::addColumn<QString>("sqlite");
    QTest::newRow("quote") << "O'Brien" << "N'O''Brien'" << "'O''Brien'";
    QTest::newRow("empty") << "" << "N''" << "''";
    // The emoji lies outside the 16-bit range and takes two QChars; both must reach the literal
    // unchanged.
    QTest::newRow("emoji") << "笑\U0001F600" << "N'笑\U0001F600'" << "'笑\U0001F600'";
    QTest::newRow("Ext-B name") << "\U00020000字号商行" << "N'\U00020000字号商行'" << "'\U00020000字号商行'";
    // The text is put together with QChar(0) because a C string literal would end at the NUL. The
    // quote after it shows that the rest is still kept and escaped.
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b'") << "N'ab'''" << "'ab'''";
}

void TestSqlDialect::textLiteralsKeepEveryCharacter()
{
    QFETCH(QString, text);
    QFETCH(QString, sqlServer);
    QFETCH(QString, sqlite);
    QCOMPARE(SqlServer.TextLiteral(text), sqlServer);
    QCOMPARE(Sqlite.TextLiteral(text), sqlite);
    QSqlQuery query(database_);
    // Besides comparing the text, the SQLite literal is executed and read back, which proves that
    // the database sees the same characters.
    QVERIFY2(query.exec(QStringLiteral("select ") + Sqlite.TextLiteral(text)), qPrintable(query.lastError().text()));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString(text).remove(QChar(0)));
}

// Every literal pasted into a statement (texts, lists, dates, patterns) is written as the open
// connection's backend reads it; with none open, in the plain form.
void TestSqlDialect::literalsFollowTheConnectionsDialect()
{
    // The first character is outside the 16-bit range, so the same name also shows that neither
    // form damages it.
    const QString name = QStringLiteral("\U00020000商行");
    QCOMPARE(SqlLiteral::Text(name), QStringLiteral("'\U00020000商行'"));
    // The dialect in use is state shared by the whole program. Every UseDialect() here is paired
    // with a ForgetDialect(), since a dialect left in use would change the literals of the tests
    // that follow.
    SqlLiteral::UseDialect(&SqlServer);
    QCOMPARE(SqlLiteral::Text(name), QStringLiteral("N'\U00020000商行'"));
    QCOMPARE(SqlLiteral::TextList({QStringLiteral("a"), name}), QStringLiteral("N'a',N'\U00020000商行'"));
    QCOMPARE(SqlLiteral::Date(QDate(2026, 5, 3)), QStringLiteral("N'2026-05-03'"));
    // The opening bracket, the percent sign and the underscore get the escape character, the
    // closing bracket does not: [5%]_ becomes ![5!%]!_ between the outer percent signs.
    QCOMPARE(SqlLiteral::LikeContains(QStringLiteral("[5%]_")), QStringLiteral("N'%![5!%]!_%' escape '!'"));
    // A check connection opened and closed meanwhile leaves the program's connection's form in use.
    const SqlServerDialect check;
    SqlLiteral::UseDialect(&check);
    // The latest dialect in use decides the form, so literals are plain again although two SQL
    // Server dialects were registered before it.
    SqlLiteral::UseDialect(&Sqlite);
    QCOMPARE(SqlLiteral::Text(name), QStringLiteral("'\U00020000商行'"));
    SqlLiteral::ForgetDialect(&Sqlite);
    // Must be forgotten before the function ends, as the object is local and its address would no
    // longer be valid.
    SqlLiteral::ForgetDialect(&check);
    QCOMPARE(SqlLiteral::Text(name), QStringLiteral("N'\U00020000商行'"));
    // With the last dialect forgotten the plain form is back, which is also the state that other
    // tests start from.
    SqlLiteral::ForgetDialect(&SqlServer);
    QCOMPARE(SqlLiteral::LikeContains(QStringLiteral("a'b")), QStringLiteral("'%a''b%' escape '!'"));
}

void TestSqlDialect::numbersOnlyAfterTheyParsed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: refused
    // Blanks around the number are accepted and do not reach the statement.
    QTest::newRow("integer with blanks") << " 42 " << "42";
    // The trailing zero disappears, so the result is written anew from the parsed value and is not
    // a copy of the input.
    QTest::newRow("decimal") << "3.50" << "3.5";
    // The whole text must be a number. This one is refused entirely, not shortened to the leading
    // 1, and so is "12abc" in the next row.
    QTest::newRow("injection") << "1; delete from addrbook" << "";
    QTest::newRow("trailing text") << "12abc" << "";
    QTest::newRow("empty") << "" << "";
}

void TestSqlDialect::numbersOnlyAfterTheyParsed()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // A refusal comes back as nullopt; turning it into an empty text lets one column state both
    // outcomes.
    const std::optional<QString> number = SqlLiteral::ParseNumber(text);
    QCOMPARE(number.value_or(QString()), expected);
}

// No window is needed, so the tests run on a QCoreApplication. The moc output is included after it
// because the test class is declared in this source file.
QTEST_GUILESS_MAIN(TestSqlDialect)
#include "tst_sqldialect.moc"
