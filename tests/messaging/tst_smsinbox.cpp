// The received-SMS box's rules on an embedded database: filter texts, tick updates and the
// counter, reply numbers and the CSV export.

#include "NetCommonTestSupport.h"

#include "core/Gbk.h"
#include "messaging/SmsInbox.h"

using SmsInbox::TickChange;

// The text rules (filters, counter, file names) are checked as plain functions from data tables.
// The rest runs the generated SQL on a database that init() builds anew for each test, so row
// numbers start again at 1 and no test sees another's messages.
class TestSmsInbox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void whereClause_data();
    void whereClause();
    void tickedCondition_data();
    void tickedCondition();
    void massTicks_data();
    void massTicks();
    void counter_data();
    void counter();
    void replyNumbersOncePerSender();
    void csvFileName_data();
    void csvFileName();
    void csvExport();
    void csvExportInterrupted();

private:
    void AddMessages(int count);
    int Ticked();
    std::unique_ptr<NetCommonWorld> world_;
};

void TestSmsInbox::init()
{
    world_ = std::make_unique<NetCommonWorld>();
    QVERIFY(world_->IsReady());
}

void TestSmsInbox::cleanup()
{
    world_.reset();
}

// Odd numbers go to bob and even ones to alice, so 20 messages give ten to each. The last digit of
// the mobile is i % 10, so numbers repeat from the eleventh message on.
void TestSmsInbox::AddMessages(int count)
{
    for (int i = 1; i <= count; ++i)
        world_->common->ExecSql(QStringLiteral("insert into smsreceive (姓名, 手机号码, 短信内容, 发送时间, UserId) "
                                               "values (?, ?, ?, '2011-03-05 14:22:08', ?)"),
                                {QStringLiteral("n%1").arg(i), QStringLiteral("1380000000%1").arg(i % 10),
                                 QStringLiteral("text %1").arg(i), i % 2 ? QStringLiteral("bob") : QStringLiteral("alice")});
}

// Counts the ticks of all users, not just bob's. Without a result row it gives -1, which cannot be
// mistaken for a real count.
int TestSmsInbox::Ticked()
{
    QSqlQuery row = world_->common->ExecSql(QStringLiteral("select count(*) from smsreceive where 选择=1"));
    return row.next() ? row.value(0).toInt() : -1;
}

void TestSmsInbox::whereClause_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "" << "" << "";
    QTest::newRow("user") << " userId='bob'" << "" << " where  ( userId='bob') ";
    QTest::newRow("search") << "" << "姓名 like '%a%'" << " where  (姓名 like '%a%') ";
    // The brackets matter: "and" binds tighter than "or", so without them the search x=1 or y=2
    // would let through other users' messages with y=2. The blanks are part of the expected text,
    // because callers glue the clause straight onto a statement.
    QTest::newRow("both") << " userId='bob'" << "x=1 or y=2" << " where  ( userId='bob')  and  (x=1 or y=2) ";
}

void TestSmsInbox::whereClause()
{
    QFETCH(QString, user);
    QFETCH(QString, search);
    QFETCH(QString, expected);
    QCOMPARE(SmsInbox::BuildWhereClause(user, search), expected);
}

void TestSmsInbox::tickedCondition_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("expected");
    // Without a filter the condition has to open its own "where"; with one it is joined on by
    // "and".
    QTest::newRow("no filter") << "" << " where 选择=1";
    QTest::newRow("filter") << " where  (a) " << " where  (a)  and 选择=1";
}

void TestSmsInbox::tickedCondition()
{
    QFETCH(QString, where);
    QFETCH(QString, expected);
    QCOMPARE(SmsInbox::TickedCondition(where), expected);
}

void TestSmsInbox::massTicks_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("tickedAfter");
    QTest::newRow("all") << int(TickChange::All) << 10;
    QTest::newRow("none") << int(TickChange::None) << 0;
    // Three of bob's ten messages start out ticked, so inverting leaves 10 - 3 = 7.
    QTest::newRow("invert 3 of 10") << int(TickChange::Invert) << 7;
}

void TestSmsInbox::massTicks()
{
    QFETCH(int, change);
    QFETCH(int, tickedAfter);
    AddMessages(20);
    // Three of bob's ten ticked, and one of alice's, which bob's filter must leave alone.
    world_->common->ExecSql(QStringLiteral("update smsreceive set 选择=1 where 编号 in (1, 3, 5, 2)"));
    // Built once and used for both the update and the count, so the two statements speak of the
    // same ten messages.
    const QString where = SmsInbox::BuildWhereClause(SmsInbox::UserCondition(QStringLiteral("bob")), QString());
    world_->common->ExecSql(SmsInbox::MassTickSql(world_->common->Dialect(), TickChange(change), where));
    QSqlQuery row = world_->common->ExecSql(QStringLiteral("select count(*) from smsreceive") +
                                            SmsInbox::TickedCondition(where));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toInt(), tickedAfter);
    // The counter is worked out from the total and the old count without asking the database, and
    // must agree with what the update really did, for instance 10 - 3 = 7 for Invert.
    QCOMPARE(SmsInbox::CounterAfter(TickChange(change), 10, 3), tickedAfter);
    // Ticked() ignores the filter, so what is left after taking off bob's ticks is alice's message
    // 2, still ticked.
    QCOMPARE(Ticked() - tickedAfter, 1);
}

void TestSmsInbox::counter_data()
{
    QTest::addColumn<int>("counter");
    QTest::addColumn<int>("n");
    QTest::addColumn<char>("op");
    QTest::addColumn<int>("expected");
    QTest::newRow("add") << 3 << 1 << '+' << 4;
    QTest::newRow("subtract") << 3 << 1 << '-' << 2;
    // The '!' replaces the counter instead of changing it: 3 with 9 gives 9, not 12.
    QTest::newRow("set") << 3 << 9 << '!' << 9;
}

void TestSmsInbox::counter()
{
    QFETCH(int, counter);
    QFETCH(int, n);
    QFETCH(char, op);
    QFETCH(int, expected);
    QCOMPARE(SmsInbox::AdjustCounter(counter, n, op), expected);
}

void TestSmsInbox::replyNumbersOncePerSender()
{
    AddMessages(4);
    // First all four messages share one number and are ticked, then message 4 gets a number of its
    // own. Four ticked messages thus come from two senders.
    world_->common->ExecSql(QStringLiteral("update smsreceive set 手机号码='13900000000', 选择=1"));
    world_->common->ExecSql(QStringLiteral("update smsreceive set 手机号码='13700000000' where 编号=4"));
    const QStringList numbers = SmsInbox::ReplyNumbers(*world_->common, QString());
    // Compared as a list, so the order counts too: the number held by message 4 alone comes before
    // the one shared by the other three.
    QCOMPARE(numbers, (QStringList{QStringLiteral("13700000000"), QStringLiteral("13900000000")}));
}

void TestSmsInbox::csvFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lower") << "/t/a.csv" << "/t/a.csv";
    // The ending is recognised in either case and the name is left as typed. A different ending is
    // not replaced but gets .CSV added after it, as a.txt.CSV shows.
    QTest::newRow("mixed") << "/t/a.Csv" << "/t/a.Csv";
    QTest::newRow("other") << "/t/a.txt" << "/t/a.txt.CSV";
    QTest::newRow("none") << "/t/a" << "/t/a.CSV";
}

void TestSmsInbox::csvFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(SmsInbox::CsvFileName(name), expected);
}

void TestSmsInbox::csvExport()
{
    // The first message has quotes, a comma and an empty unit, the second is not ticked, and the
    // third has an apostrophe, an empty text and a null time.
    world_->common->ExecSql(
        QStringLiteral("insert into smsreceive (选择, 姓名, 单位, 手机号码, 短信内容, 发送时间, 状态, UserId) values "
                       "(1, '张三', '', '13800000001', '他说\"你好\",再见', '2011-03-05 14:22:08', 1, 'bob'), "
                       "(0, '李四', '乙', '13800000002', 'skipped', '2011-03-06 00:00:00', 1, 'bob'), "
                       "(1, 'O''Neil', '乙', '13800000003', '', null, 2, 'bob')"));
    // The path has no ending, so the export must write to "export.CSV", the name opened below.
    const QString path = world_->home.filePath(QStringLiteral("export"));
    const SmsInbox::CsvOutcome outcome =
        SmsInbox::ExportTickedCsv(*world_->common, SmsInbox::BuildWhereClause(SmsInbox::UserCondition(QStringLiteral("bob")), QString()),
                                  {path, {}});
    QCOMPARE(outcome, SmsInbox::CsvOutcome::Done);
    QFile file(path + QStringLiteral(".CSV"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes are GBK and are decoded before comparing. Filled texts are quoted with inner
    // quotes doubled, empty or null values leave nothing between the commas, and the time is cut
    // down to its date and stays unquoted.
    QCOMPARE(Gbk::Decode(file.readAll()),
             QStringLiteral("姓名,单位,手机号码,短信内容,发送时间\r\n"
                            "\"张三\",,\"13800000001\",\"他说\"\"你好\"\",再见\",2011-03-05\r\n"
                            "\"O'Neil\",\"乙\",\"13800000003\",,\r\n"));
}

void TestSmsInbox::csvExportInterrupted()
{
    AddMessages(5);
    world_->common->ExecSql(QStringLiteral("update smsreceive set 选择=1"));
    const QString path = world_->home.filePath(QStringLiteral("cut.csv"));
    // Positions count from one and are asked about before the row is written: 1 and 2 go on, 3
    // returns false, so the third message is not in the file. What was written before the stop is
    // kept.
    const SmsInbox::CsvOutcome outcome =
        SmsInbox::ExportTickedCsv(*world_->common, QString(), {path, [](int position, int) { return position < 3; }});
    QCOMPARE(outcome, SmsInbox::CsvOutcome::Interrupted);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count("\r\n"), 3); // the header and the two rows before the stop
}

QTEST_MAIN(TestSmsInbox)
#include "tst_smsinbox.moc"
