// SMS reception against the fake MobileSDK, the fake vendor library and an embedded database:
// which channel is asked, what is stored and told, item-by-item storage and the automatic reply.

#include "ReceptionTestSupport.h"

#include "messaging/ReceptionStart.h"

#include "core/DataFolder.h"
#include "core/IniFileRM.h"
#include "core/SqlDialect.h"

#include <QSqlError>
#include "messaging/ReceptionList.h"
#include "messaging/SmsReception.h"
#include "messaging/VendorReceptionList.h"

#include <sqlite3.h>

#include <atomic>

namespace {

// Builds one item as the service sends it. The content is escaped, so tests can pass plain text
// with < or &. The three values go into a single arg() call, which fills the places in one pass,
// so a "%1" inside a message would not be replaced by a later value.
QString Item(const QString &sender, const QString &content, const QString &time = QStringLiteral("20110305142208"))
{
    return QStringLiteral("<loop><Sender>%1</Sender><SenderAddiCode></SenderAddiCode><RecvAddiCode></RecvAddiCode>"
                          "<Content>%2</Content><Time>%3</Time></loop>")
        .arg(sender, EscapeXmlText(content), time);
}

// Counts the sleeps of SQLite's busy handler, each a pause in a wait on another connection's lock:
// the default file system layer for the connections opened after Install(), the default one's
// own in all else. A count, where a clock would tell a loaded machine from a waiting store.
class CountedLockWaits
{
public:
    static void Install()
    {
        // A second run must stop here: the default layer would by then be the counting one, base_
        // would point to it, and Sleep() would call itself without end.
        if (base_)
            return;
        base_ = sqlite3_vfs_find(nullptr);
        // Copies the whole function table, so file access behaves as before and the sleep is the
        // one entry that differs.
        counted_ = *base_;
        // SQLite looks layers up by name, so the copy needs one of its own beside the original.
        counted_.zName = "pelmark-counted-lock-waits";
        // The copied link belongs to SQLite's list of layers, and registering sets it anew.
        counted_.pNext = nullptr;
        counted_.xSleep = &Sleep;
        // The 1 makes this the default layer. SQLite keeps the pointer instead of a copy, which is
        // why counted_ is static and has to outlive the connections.
        sqlite3_vfs_register(&counted_, 1);
    }
    // A running total that is not reset. Callers read it before and after the step they measure
    // and compare the difference.
    static int Count() { return sleeps_.load(); }

private:
    static int Sleep(sqlite3_vfs *, int microseconds)
    {
        ++sleeps_;
        // Passes base_ and not the layer received, so the original function gets the structure it
        // was written for. The pause really takes place, so the timing of a wait does not change.
        return base_->xSleep(base_, microseconds);
    }
    // Also serves as the mark that Install() has run.
    static inline sqlite3_vfs *base_ = nullptr;
    static inline sqlite3_vfs counted_{};
    // Atomic because connections on different threads may pause at the same time.
    static inline std::atomic<int> sleeps_{0};
};

} // namespace

// A test prepares the answer of one of the two sources, the fake SDK through world_->sdk or the
// vendor library through FAKE_EUCP_SMS, and starts a reception. It then reads what came out: rows
// in smsreceive, notices, message boxes and status texts. Each test has a world of its own, so the
// call lists and tables start out empty.
class TestSmsReception : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandWithoutAccountSaysWhatToDo();

    void noAccountsDoNothing();
    void secondAccountAsksTheVendorOnly();
    void vendorRunWithoutSmsStoresNothing();
    void threeItemsNamedFromOwnAndSharedContacts();
    void senderNamedWhateverItsCountryPrefix_data();
    void senderNamedWhateverItsCountryPrefix();
    void oneSmsNotice();
    void unreadableItemKeepsTheOthers();
    void controlCharactersArrive();
    void countZeroIsNoNewSms();
    void withoutServerTheServiceIsNotAsked();
    void refusalIsReportedUnlessSilent_data();
    void refusalIsReportedUnlessSilent();
    void vendorFailureCountsZeroAsMinusOne();
    void timerPausedAndRestored();
    void autoReplyOncePerSender();
    void receptionTime_data();
    void receptionTime();
    void lockedDatabaseQueuesUntilNextReception();

private:
    std::unique_ptr<ReceptionWorld> world_;
};

void TestSmsReception::initTestCase()
{
    // Has to run before the first world opens its database, because a connection keeps the layer
    // it was opened with.
    CountedLockWaits::Install();
}

void TestSmsReception::init()
{
    world_ = std::make_unique<ReceptionWorld>();
    // With this account empty, reception goes to the SDK. Tests of the vendor library set it
    // themselves.
    world_->Common().InteractiveAccountId.clear();
    // Environment variables belong to the process and outlive the world, so this one is removed
    // both before and after a test.
    qunsetenv("FAKE_EUCP_SMS");
}

void TestSmsReception::cleanup()
{
    world_.reset();
    qunsetenv("FAKE_EUCP_SMS");
}

void TestSmsReception::noAccountsDoNothing()
{
    // init() has emptied the other account already, so now neither source can be asked.
    world_->Common().ServiceAccountId.clear();
    world_->Gateway().StartSmsReceive(false);
    QVERIFY(!world_->Gateway().SmsReceiveRunning);
    // Gives a fetch that was started by mistake time to show itself before the lists are checked
    // for being empty.
    QTest::qWait(50);
    QVERIFY(world_->sdk.calls.isEmpty());
    QVERIFY(world_->world.VendorCalls().isEmpty());
    QVERIFY(world_->notices.isEmpty());
}

void TestSmsReception::secondAccountAsksTheVendorOnly()
{
    // Setting this account is enough to switch the source: the service account is not cleared
    // here, and still RecvMO must not be called.
    world_->Common().InteractiveAccountId = QStringLiteral("0SDK200");
    // Sender, text and time are separated by the byte 0x1f. The literals are split on purpose: a
    // hex escape takes in as many hex digits as follow, so "\x1f" written together with "a" or "2"
    // would become a different character.
    qputenv("FAKE_EUCP_SMS", QByteArray("13800000001\x1f") + "a<b&c" + "\x1f" + "20110305142208");
    QVERIFY(world_->ReceiveSms(true));
    QCOMPARE(world_->world.VendorCalls(), QStringList{QStringLiteral("ReceiveSMS")});
    QCOMPARE(world_->world.LastVendorArguments().value(0), QByteArray("0SDK200"));
    QVERIFY(!world_->sdk.Methods().contains(QStringLiteral("RecvMO")));
    QSqlQuery row = world_->Common().ExecSql(QStringLiteral("select 手机号码, 短信内容, 发送时间, 状态, UserId from smsreceive"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("13800000001"));
    // The text holds markup characters and must come through the item list unchanged.
    QCOMPARE(row.value(1).toString(), QStringLiteral("a<b&c"));
    QCOMPARE(row.value(2).toString(), QStringLiteral("2011-03-05 14:22:08"));
    QCOMPARE(row.value(3).toInt(), 1);
    QCOMPARE(row.value(4).toString(), QStringLiteral("bob"));
    QVERIFY(!row.next());
}

void TestSmsReception::vendorRunWithoutSmsStoresNothing()
{
    world_->Common().InteractiveAccountId = QStringLiteral("0SDK200");
    qputenv("FAKE_EUCP_SMS", QByteArray("13800000001\x1f") + "hi" + "\x1f" + "20110305142208");
    QVERIFY(world_->ReceiveSms(false));
    // From here on the library has nothing to deliver. The first run's notices are cleared as
    // well, so the ones checked below come from the second run.
    qunsetenv("FAKE_EUCP_SMS");
    world_->notices.clear();
    QVERIFY(world_->ReceiveSms(false));
    // The one row is from the first run: the second must neither add an empty message nor store
    // the earlier one again.
    QCOMPARE(world_->Count(QStringLiteral("select count(*) from smsreceive")), 1);
    QCOMPARE(world_->notices.size(), 1);
    QCOMPARE(world_->notices.first().text, QStringLiteral("无新短消息"));
    QCOMPARE(world_->statusTexts.last(), QStringLiteral("无新短消息"));
}

void TestSmsReception::threeItemsNamedFromOwnAndSharedContacts()
{
    TCommon &common = world_->Common();
    // One contact of bob's, one shared through its empty owner and one of alice's. The third must
    // not be used to name a sender for bob.
    common.ExecSql(QStringLiteral("insert into addrbook (姓名, 单位, 移动电话1, UserId) values "
                                  "('张三', '甲公司', '13800000001', 'bob'), "
                                  "('李四', '乙公司', '13800000002', ''), "
                                  "('王五', '丙公司', '13800000003', 'alice')"));
    world_->sdk.receivedList = ReceptionListOf({Item(QStringLiteral("13800000001"), QStringLiteral("一")),
                                     Item(QStringLiteral("13800000002"), QStringLiteral("二")),
                                     Item(QStringLiteral("13800000003"), QStringLiteral("三"))});
    world_->sdk.receivedCount = 3;
    world_->sdk.results = {1}; // more waiting: stored all the same
    QVERIFY(world_->ReceiveSms(true));
    // The SDK is asked with the number and password of the service account, and with the library
    // lock held during the call.
    QCOMPARE(world_->sdk.calls.first().arguments, (QStringList{QStringLiteral("SN100"), QStringLiteral("pw100")}));
    QVERIFY(world_->sdk.calls.first().lockHeld);

    QSqlQuery rows = common.ExecSql(QStringLiteral("select 姓名, 单位 from smsreceive order by 编号"));
    QStringList names;
    while (rows.next())
        names << rows.value(0).toString() + QLatin1Char('/') + rows.value(1).toString();
    // The third sender matches alice's contact alone, so name and unit stay empty and just the
    // slash is left.
    QCOMPARE(names, (QStringList{QStringLiteral("张三/甲公司"), QStringLiteral("李四/乙公司"), QStringLiteral("/")}));
    QCOMPARE(world_->notices.size(), 1);
    QCOMPARE(world_->notices.first().title, QStringLiteral("收到3条新短信"));
    // Where the stored name is empty the notice shows the number instead. With several messages it
    // lists the senders and not the texts.
    QCOMPARE(world_->notices.first().text, QStringLiteral("短信发送者:\r\n张三\n李四\n13800000003"));
    QCOMPARE(world_->statusTexts.first(), QStringLiteral("正在接收短信..."));
    QCOMPARE(world_->statusTexts.last(), QStringLiteral("短信接收完毕(共有3条新短信)"));
}

// A sender is the contact whose mobile is the same number, with or without China's country prefix
// on either side; the message keeps the number as it came.
void TestSmsReception::senderNamedWhateverItsCountryPrefix_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("name");
    QTest::newRow("+86 sender") << "移动电话1" << "13912345678" << "+8613912345678" << "张三";
    QTest::newRow("0086 sender") << "移动电话1" << "13912345678" << "008613912345678" << "张三";
    QTest::newRow("86 sender") << "移动电话1" << "13912345678" << "8613912345678" << "张三";
    QTest::newRow("+86 sender, second mobile") << "移动电话2" << "13912345678" << "+8613912345678" << "张三";
    QTest::newRow("stored with +86") << "移动电话1" << "+8613912345678" << "13912345678" << "张三";
    // Both sides carry a prefix, and different ones, so stripping it from the sender alone would
    // not find the contact.
    QTest::newRow("stored with 0086, sent with +86") << "移动电话2" << "008613912345678" << "+8613912345678"
                                                    << "张三";
    QTest::newRow("as stored") << "移动电话1" << "13912345678" << "13912345678" << "张三";
    // Differs from the contact in the last digit, so a match on part of the number would be caught
    // here.
    QTest::newRow("another number") << "移动电话1" << "13912345678" << "+8613912345679" << "";
    // Cutting the leading 86 off 8695555 would leave 95555 and name the wrong sender. The prefix
    // may therefore be dropped only where a mobile number remains.
    QTest::newRow("a service number is no local number") << "移动电话1" << "8695555" << "95555" << "";
}

void TestSmsReception::senderNamedWhateverItsCountryPrefix()
{
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, sender);
    QFETCH(QString, name);
    TCommon &common = world_->Common();
    // A column name cannot be bound as a parameter, so it is put into the statement's text, while
    // the number is bound.
    common.ExecSql(QStringLiteral("insert into addrbook (姓名, 单位, %1, UserId) values ('张三', '甲公司', ?, 'bob')").arg(column),
                   {stored});
    // Stores directly, without the gateway and its fetch, so the naming rule is tested by itself.
    const SmsStoreResult result = StoreReceivedSms(common, ReceptionListOf({Item(sender, QStringLiteral("你好"))}));
    QCOMPARE(result.stored.size(), 1);
    // The returned name falls back to the sender's number for display, while the name column
    // checked below stays empty.
    QCOMPARE(result.stored.first().shownName, name.isEmpty() ? sender : name);
    QSqlQuery row = common.ExecSql(QStringLiteral("select 姓名, 手机号码 from smsreceive"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), name);
    QCOMPARE(row.value(1).toString(), sender);
}

void TestSmsReception::oneSmsNotice()
{
    world_->Common().ExecSql(
        QStringLiteral("insert into addrbook (姓名, 移动电话2, UserId) values ('张三', '13800000001', 'bob')"));
    world_->sdk.receivedList = ReceptionListOf({Item(QStringLiteral("13800000001"), QStringLiteral("你好"))});
    world_->sdk.receivedCount = 1;
    // Off unless set here, so that the single sound counted below can be traced to this reception.
    world_->Gateway().PlayReceiveSound = true;
    world_->Gateway().StartSmsReceive(true);
    // Waits by running the event loop, which the result of the fetch needs to get back to this
    // thread.
    QVERIFY(QTest::qWaitFor([this] { return !world_->gateway->SmsReceiveRunning; }, 10000));
    QCOMPARE(world_->notices.size(), 1);
    QCOMPARE(world_->notices.first().title, QStringLiteral("收到1条新短信"));
    // A single message is shown with its text, unlike several, which are listed by sender.
    QCOMPARE(world_->notices.first().text, QStringLiteral("[张三]说:\r\n你好"));
    QCOMPARE(world_->sounds.size(), 1);
    QVERIFY(world_->sounds.first().endsWith(QStringLiteral("sound/MsgReceive.wav")));
}

void TestSmsReception::unreadableItemKeepsTheOthers()
{
    // Written by hand because Item() would escape the "<" in the content, and that bare "<" is
    // what makes the item unreadable.
    const QString broken = QStringLiteral("<loop><Sender>13800000002</Sender><Content>a < b</Content></loop>");
    world_->sdk.receivedList = ReceptionListOf({Item(QStringLiteral("13800000001"), QStringLiteral("a")), broken,
                                                Item(QStringLiteral("13800000003"), QStringLiteral("c"))});
    world_->sdk.receivedCount = 3;
    QVERIFY(world_->ReceiveSms(true));
    QCOMPARE(world_->Count(QStringLiteral("select count(*) from smsreceive")), 2);
    // The item after the broken one is stored too, so reading goes on past the failure instead of
    // ending there.
    QCOMPARE(world_->Count(QStringLiteral("select count(*) from smsreceive where 手机号码='13800000003'")), 1);
    // The service has handed it over: its text is kept and the user told where.
    QVERIFY(world_->ReceptionLogText().contains(broken));
    // The user gets two notices, first for the two stored messages and then for the lost one. The
    // status line ends on the failure and not on the success.
    QCOMPARE(world_->notices.size(), 2);
    QCOMPARE(world_->notices.first().title, QStringLiteral("收到2条新短信"));
    QCOMPARE(world_->notices.last().title, QStringLiteral("有1条短信未能保存"));
    QVERIFY(world_->notices.last().text.contains(QStringLiteral("reception.log")));
    QCOMPARE(world_->statusTexts.last(), QStringLiteral("有1条短信未能保存"));
}

void TestSmsReception::controlCharactersArrive()
{
    // Holds an escape and a bell character, which XML 1.0 does not allow even as references, and a
    // CR LF, which an XML parser would turn into a single LF. The message must be stored with its
    // characters as sent.
    const QString content = QStringLiteral("\x1b[1m粗体\x1b[0m & <b>\r\n\x07");
    world_->sdk.receivedList = ReceptionListOf({Item(QStringLiteral("13800000001"), content)});
    world_->sdk.receivedCount = 1;
    QVERIFY(world_->ReceiveSms(true));
    QSqlQuery row = world_->Common().ExecSql(QStringLiteral("select 短信内容 from smsreceive"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), content);
    // An empty log shows that the item was read as a normal one and not put aside as unreadable.
    QVERIFY(world_->ReceptionLogText().isEmpty());
}

void TestSmsReception::countZeroIsNoNewSms()
{
    // The list holds an item although the count says zero. The count decides, so nothing is
    // stored.
    world_->sdk.receivedList = ReceptionListOf({Item(QStringLiteral("13800000001"), QStringLiteral("a"))});
    world_->sdk.receivedCount = 0;
    QVERIFY(world_->ReceiveSms(false));
    QCOMPARE(world_->Count(QStringLiteral("select count(*) from smsreceive")), 0);
    QCOMPARE(world_->notices.size(), 1);
    QCOMPARE(world_->notices.first().text, QStringLiteral("无新短消息"));
}

void TestSmsReception::withoutServerTheServiceIsNotAsked()
{
    TNetCommon &gateway = world_->Gateway();
    // The SDK refuses the server, which leaves the gateway without one.
    world_->sdk.results = {-101};
    QCOMPARE(gateway.SetServer(QString(), 0), -101);
    // Removes the call made by SetServer(), so that the empty list below speaks of the reception
    // alone.
    world_->sdk.calls.clear();
    QVERIFY(world_->ReceiveSms(false));
    QVERIFY(world_->sdk.calls.isEmpty());
    QCOMPARE(world_->boxes, QStringList{QStringLiteral("短信接收失败。原因:") + gateway.ErrorText(NoServerSet)});
    QCOMPARE(world_->statusTexts.last(), QStringLiteral("短信接收失败"));
}

void TestSmsReception::refusalIsReportedUnlessSilent_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("interactive") << false;
    QTest::newRow("silent") << true;
}

void TestSmsReception::refusalIsReportedUnlessSilent()
{
    QFETCH(bool, silent);
    // A list and a count are supplied along with the refusal, so the empty table proves that they
    // are ignored when the result is negative.
    world_->sdk.results = {-5};
    world_->sdk.receivedList = ReceptionListOf({Item(QStringLiteral("13800000001"), QStringLiteral("a"))});
    world_->sdk.receivedCount = 1;
    QVERIFY(world_->ReceiveSms(silent));
    QCOMPARE(world_->Count(QStringLiteral("select count(*) from smsreceive")), 0);
    QCOMPARE(world_->statusTexts.last(), QStringLiteral("短信接收失败"));
    // Silent suppresses the message box alone. The status text reports the failure in both cases.
    QCOMPARE(world_->boxes, silent ? QStringList() : QStringList{QStringLiteral("短信接收失败。原因:错误-5")});
}

void TestSmsReception::vendorFailureCountsZeroAsMinusOne()
{
    world_->Common().InteractiveAccountId = QStringLiteral("0SDK200");
    // For the vendor library a result of 0 is a failure, although a message is waiting. It is
    // reported as -1, since an error number 0 would tell the user nothing.
    qputenv("FAKE_EUCP_RESULT", "0");
    qputenv("FAKE_EUCP_SMS", QByteArray("13800000001\x1f") + "hi" + "\x1f" + "20110305142208");
    // The result is kept and checked later, because a failing QVERIFY leaves the method at once
    // and would leave FAKE_EUCP_RESULT set for the tests that follow. cleanup() does not remove
    // that variable.
    const bool ended = world_->ReceiveSms(false);
    qunsetenv("FAKE_EUCP_RESULT");
    QVERIFY(ended);
    QCOMPARE(world_->Count(QStringLiteral("select count(*) from smsreceive")), 0);
    QCOMPARE(world_->boxes, QStringList{QStringLiteral("短信接收失败。原因:错误-1")});
    QCOMPARE(world_->statusTexts.last(), QStringLiteral("短信接收失败"));
}

void TestSmsReception::timerPausedAndRestored()
{
    TNetCommon &gateway = world_->Gateway();
    gateway.Timer1.start();
    TNetCommon::LibraryLock().lock(); // holds the fetch until the checks are done
    // Returns while the fetch is still waiting for the lock, so the running flag and the stopped
    // timer can be seen in the middle of a reception.
    gateway.StartSmsReceive(true);
    QVERIFY(gateway.SmsReceiveRunning);
    QVERIFY(!gateway.Timer1.isActive());
    gateway.StartSmsReceive(true); // a second start while running changes nothing
    TNetCommon::LibraryLock().unlock();
    QVERIFY(QTest::qWaitFor([&] { return !gateway.SmsReceiveRunning; }, 10000));
    QVERIFY(gateway.Timer1.isActive());
    // A single call shows that the second start was dropped and not kept for later.
    QCOMPARE(world_->sdk.Methods(), QStringList{QStringLiteral("RecvMO")});
}

void TestSmsReception::autoReplyOncePerSender()
{
    TIniFileRM saveDat(world_->world.home.filePath(QStringLiteral("save.dat")));
    // The automatic reply is switched on through the settings file alone, and no reply text is
    // written, so the default one has to be sent.
    saveDat.WriteBool(QStringLiteral("SMS"), QStringLiteral("AutoRevert"), true);
    // Three messages from one sender in one reception must lead to one reply.
    world_->sdk.receivedList = ReceptionListOf({Item(QStringLiteral("13800000001"), QStringLiteral("a")),
                                     Item(QStringLiteral("13800000001"), QStringLiteral("b")),
                                     Item(QStringLiteral("13800000001"), QStringLiteral("c"))});
    world_->sdk.receivedCount = 3;
    QVERIFY(world_->ReceiveSms(true));
    QStringList sends;
    // Picks out the sends, as the list also holds the reception's own call. Argument 4 is the
    // number and argument 2 the text.
    for (const FakeMobileSdk::Call &call : world_->sdk.calls)
        if (call.method == QLatin1String("SendSMS"))
            sends << call.arguments.value(4) + QLatin1Char(':') + call.arguments.value(2);
    QCOMPARE(sends, QStringList{QStringLiteral("13800000001:") + QString::fromUtf8(DefaultAutoReplyText)});
    // The automatic reply is sent without an entry in the log of sent messages.
    QCOMPARE(world_->Count(QStringLiteral("select count(*) from smssendlog")), 0);
}

// Another connection holds the database's write lock while two SMS arrive: the window does not
// wait out the lock for each of them, they are queued, and the next reception stores them with
// its own SMS, each once.
void TestSmsReception::lockedDatabaseQueuesUntilNextReception()
{
    // Fetched before the lock is taken, so that nothing its first use needs from the database can
    // run into the lock.
    world_->Gateway();
    const QString connection = QStringLiteral("locker");
    {
        // The block ends the life of the query and the connection object before removeDatabase(),
        // which needs both to be gone. The query is declared second and so is destroyed first.
        QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // The same file the program works on, opened a second time, since a lock is felt only
        // between connections.
        locker.setDatabaseName(DataFolder::FilePath(QStringLiteral("PELMARK.db")));
        QVERIFY(locker.open());
        QSqlQuery lock(locker);
        // Takes the lock at once. A plain "begin" would not lock the file until the first
        // statement that needs it.
        QVERIFY2(lock.exec(QStringLiteral("begin exclusive")), qPrintable(lock.lastError().text()));

        world_->sdk.receivedList = ReceptionListOf({Item(QStringLiteral("13800000001"), QStringLiteral("一")),
                                                    Item(QStringLiteral("13800000002"), QStringLiteral("二"))});
        world_->sdk.receivedCount = 2;
        const int waitsBefore = CountedLockWaits::Count();
        QVERIFY(world_->ReceiveSms(true));
        // Not one pause waiting for the lock; the old store waited it out once per SMS.
        QCOMPARE(CountedLockWaits::Count() - waitsBefore, 0);
        QCOMPARE(world_->notices.last().title, QStringLiteral("有2条短信未能保存"));
        // The notice differs from the one for an unreadable item: these messages are not lost but
        // wait for the next reception or start.
        QVERIFY(world_->notices.last().text.contains(QStringLiteral("下次接收或启动时再保存")));
        QCOMPARE(QueuedReceivedSms().size(), 2);
        // Gives the lock back without having changed anything.
        QVERIFY(lock.exec(QStringLiteral("rollback")));
        locker.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // Releasing the lock does not store the messages by itself. They stay queued until something
    // asks for them.
    QCOMPARE(world_->Count(QStringLiteral("select count(*) from smsreceive")), 0);

    world_->sdk.receivedList = ReceptionListOf({Item(QStringLiteral("13800000003"), QStringLiteral("三"))});
    world_->sdk.receivedCount = 1;
    QVERIFY(world_->ReceiveSms(true));
    // Two from the queue and the one just received make three.
    QCOMPARE(world_->Count(QStringLiteral("select count(*) from smsreceive")), 3);
    QCOMPARE(world_->Count(QStringLiteral("select count(*) from smsreceive where 短信内容='二'")), 1);
    // The messages from the queue are announced together with the new one, since the user has not
    // been told of their arrival yet.
    QCOMPARE(world_->notices.last().title, QStringLiteral("收到3条新短信"));
    QVERIFY(QueuedReceivedSms().isEmpty());
    // An emptied queue leaves no file behind.
    QVERIFY(!QFile::exists(SmsReceptionQueuePath()));

    // Stored once: a later reception (and the start) finds nothing waiting.
    world_->sdk.receivedList.clear();
    world_->sdk.receivedCount = 0;
    QVERIFY(world_->ReceiveSms(true));
    StoreQueuedReceivedSms(world_->Gateway());
    QCOMPARE(world_->Count(QStringLiteral("select count(*) from smsreceive")), 3);
}

void TestSmsReception::receptionTime_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("expected");
    QTest::newRow("14 digits") << "20110305142208" << "2011-03-05 14:22:08";
    // Blanks around the digits are tolerated, but a time without seconds is not completed and
    // gives no time.
    QTest::newRow("blanks around") << " 20110305142208 " << "2011-03-05 14:22:08";
    QTest::newRow("12 digits") << "201103051422" << "";
    // February has no 30th day: fourteen digits are not enough, they must also form a real date.
    QTest::newRow("no such day") << "20110230142208" << "";
    QTest::newRow("letters") << "2011030514220x" << "";
}

void TestSmsReception::receptionTime()
{
    QFETCH(QString, digits);
    QFETCH(QString, expected);
    const QDateTime time = ReceptionTime(digits);
    // An invalid time is turned into an empty text, so the data table can expect it like another
    // value.
    QCOMPARE(time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(), expected);
}

void TestSmsReception::commandWithoutAccountSaysWhatToDo()
{
    world_->Common().ServiceAccountId.clear();
    world_->Common().InteractiveAccountId.clear();
    TNetCommon &gateway = world_->Gateway();
    // The command tells the user that no account is set, whereas StartSmsReceive() in
    // noAccountsDoNothing() stays quiet in the same situation. In both cases the service is not
    // asked.
    ReceiveSmsCommand();
    QCOMPARE(world_->boxes, QStringList{QStringLiteral("短信接收失败。原因:") + gateway.ErrorText(NoAccountSet)});
    QVERIFY(!world_->sdk.Methods().contains(QStringLiteral("RecvMO")));
}

QTEST_MAIN(TestSmsReception)
#include "tst_smsreception.moc"
