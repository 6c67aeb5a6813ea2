// The received-SMS box and the status-report window on an embedded database, with a stand-in
// SMS composer: ticks and the counter, the report filter, and what a resend hands the composer.

#include "../core/GridExercise.h"
#include "GridTestSupport.h"
#include "NetCommonTestSupport.h"
#include "QuietReceptionWindows.h"

#include "core/RecipientListQuery.h"
#include "core/WindowOpeners.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QSqlRecord>
#include <QTableView>

namespace {

// Records what the composer was given and the queue it showed.
struct ComposerRecord
{
    // Counts the calls of ShowModal(), so 0 means that the composer was never shown.
    int opened = 0;
    SmsSendSetup setup;
    // One entry per queued row, written as number/user, for example 13800000001/bob.
    QStringList queue;
};

// Stands in for the SMS composer. The code under test gets it from the factory, works on its
// QueueQuery(), passes the setup to Prepare() and calls ShowModal(). What it sees goes into a
// record owned by the test, because the composer itself may be destroyed before the test can look
// at it.
class FakeComposer : public SmsSendWindow
{
public:
    explicit FakeComposer(ComposerRecord &record)
        : record_(record)
    {
    }
    RecipientListQuery &QueueQuery() override { return queue_; }
    void Prepare(const SmsSendSetup &setup) override { record_.setup = setup; }
    bool ShowModal() override
    {
        // The queue is copied at this point because it is what a user would see when the window
        // opens.
        ++record_.opened;
        for (int row = 0; row < queue_.RecordCount(); ++row) {
            // Record numbers start at 1 while the loop counts from 0, hence row + 1.
            queue_.SetRecNo(row + 1);
            record_.queue << queue_.Value(QStringLiteral("手机号码")).toString() + QLatin1Char('/') +
                                 queue_.Value(QStringLiteral("userid")).toString();
        }
        return true;
    }

private:
    ComposerRecord &record_;
    RecipientListQuery queue_{RecipientQueueKind::Sms};
};

// The failure tests compare the start of a message with these prefixes, since the database's own
// error text follows them.
const QString QueryFailed = QStringLiteral("查询失败\r\n原因：");
const QString SaveFailed = QStringLiteral("保存失败，原因：");
const QString DeleteFailed = QStringLiteral("删除失败，原因：");

// Shows the window at a size where every column has room, as a user would see it.
void ShowWindow(QWidget &window)
{
    window.resize(1100, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// Every statement on the table fails from now on.
void DropTable(const QString &table)
{
    // A table name cannot be bound as a parameter, so it is joined into the statement.
    Common->ExecSql(QStringLiteral("drop table ") + table);
}

} // namespace

// Each test fills the tables, builds a quiet window that collects its messages in told, and calls
// the handlers directly. Results are read from three places: the window with its grid, the
// database, and composer_ for what a resend passed on. Windows load their data when built or
// filtered, so rows, the administrator flag and triggers have to be set at the right point before
// or after that.
class TestReceptionWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void invertThreeOfTen();
    void unreadRowsStandOut();
    void filterByBusiness_data();
    void filterByBusiness();
    void resendWapPushQueuesOwnRecipients();
    void resendWithoutLogOpensEmpty();
    void resendVoiceDoesNothing();
    void emptyListTellsTheUser();
    void reportGridShowsCaptions();
    void reportGridSurvivesUse();
    void inboxGridShowsCaptions_data();
    void inboxGridShowsCaptions();
    void inboxGridSurvivesUse();
    void inboxFailuresAreShown_data();
    void inboxFailuresAreShown();
    void rangeTickIsAllOrNothing();
    void reportFailuresAreShown_data();
    void reportFailuresAreShown();
    void failedResendKeepsTheQueue();

private:
    // Resends the newest report of the filter; what the user was told.
    QStringList ResendFirst(int kind);
    void AddReport(int kind, const QString &clientSeq, qint64 opId, const QString &user = QStringLiteral("bob"));
    void AddMessages(int count, const QString &user = QStringLiteral("bob"));
    std::unique_ptr<NetCommonWorld> world_;
    // The factory hands out composers that write into this member through a reference, so it must
    // live longer than they do. init() empties it for each test.
    ComposerRecord composer_;
};

// The factory captures this and gives each new composer a reference to composer_. Resetting
// composer_ here keeps the count of one test out of the next.
void TestReceptionWindows::init()
{
    world_ = std::make_unique<NetCommonWorld>();
    QVERIFY(world_->IsReady());
    composer_ = {};
    WindowOpeners::Factories().SmsSend = [this] { return std::make_unique<FakeComposer>(composer_); };
}

// The factory is global and its lambda points to this object, so it is taken out before the
// database goes.
void TestReceptionWindows::cleanup()
{
    WindowOpeners::Factories().SmsSend = nullptr;
    world_.reset();
}

// The sequence is bound as a 64-bit number, because the resend test uses 3000000000 and a 32-bit
// int ends at 2147483647. All reports carry the same time, so a test that expects the newest first
// relies on the order of insertion.
void TestReceptionWindows::AddReport(int kind, const QString &clientSeq, qint64 opId, const QString &user)
{
    world_->common->ExecSql(QStringLiteral("insert into StatusReport (BSType, Sender, ErrorCode, ErrDesc, AddiCode, "
                                           "ClientSeq, [Time], OpId, UserId) values (?, '13800000001', 0, 'DELIVRD', "
                                           "'01', ?, '2011-03-25 10:11:12', ?, ?)"),
                            {kind, clientSeq.toLongLong(), opId, user});
}

// The values follow from the counter: message 2 is 客户2 with number 13800000002, 内容2 and state 2.
// Odd messages get state 1, which the inbox shows as unread, and even ones state 2.
void TestReceptionWindows::AddMessages(int count, const QString &user)
{
    for (int i = 1; i <= count; ++i)
        world_->common->ExecSql(QStringLiteral("insert into smsreceive (姓名, 单位, 手机号码, 短信内容, 发送时间, 状态, UserId) "
                                               "values (?, '华信', ?, ?, '2011-03-05 14:22:08', ?, ?)"),
                                {QStringLiteral("客户%1").arg(i), QStringLiteral("1380000000%1").arg(i % 10),
                                 QStringLiteral("内容%1").arg(i), i % 2 ? 1 : 2, user});
}

// Filtering loads the list and makes its first record current, and the resend acts on that record.
// The window is gone on return, so callers look at the returned messages and at composer_.
QStringList TestReceptionWindows::ResendFirst(int kind)
{
    QuietStatusReport window;
    window.FilterByBusiness(kind);
    window.ResendReport();
    return window.told;
}

// Three of bob's ten messages are ticked, so inverting leaves 10 - 3 = 7. Alice's message is there
// for the last check, which counts ticks over the whole table: if the inversion reached her row
// too, the result would be 8.
void TestReceptionWindows::invertThreeOfTen()
{
    for (int i = 0; i < 10; ++i)
        world_->common->ExecSql(QStringLiteral("insert into smsreceive (手机号码, 短信内容, UserId) values ('1', 'x', 'bob')"));
    world_->common->ExecSql(QStringLiteral("insert into smsreceive (手机号码, 短信内容, UserId) values ('2', 'y', 'alice')"));
    QuietInbox inbox;
    QCOMPARE(Common->SMSReceiveQue.RecordCount(), 10);
    for (int row : {1, 4, 7}) {
        // ToggleSelection() acts on the current record, so the record has to be set first.
        QVERIFY(Common->SMSReceiveQue.SetRecNo(row));
        inbox.ToggleSelection();
    }
    QCOMPARE(inbox.SelectedCount(), 3);
    inbox.MassTick(SmsInbox::TickChange::Invert);
    QCOMPARE(inbox.SelectedCount(), 7);
    QCOMPARE(inbox.Label5->text(), QStringLiteral("7"));
    QCOMPARE(inbox.Label2->text(), QStringLiteral("共10条"));
    QSqlQuery row = world_->common->ExecSql(QStringLiteral("select count(*) from smsreceive where 选择=1"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toInt(), 7);
}

// Unread messages are drawn in red. The second person was inserted last and is listed first. After
// a double click the message counts as read, so its colour must go, and the current record must
// still be the first one.
void TestReceptionWindows::unreadRowsStandOut()
{
    world_->common->ExecSql(QStringLiteral("insert into smsreceive (姓名, 手机号码, 短信内容, 状态, UserId) values "
                                           "('张三', '1', 'x', 2, 'bob'), ('李四', '2', 'y', 1, 'bob')"));
    QuietInbox inbox;
    const QAbstractItemModel &grid = *inbox.DBGridEh1->model();
    // The column is looked up by field name, so the check does not depend on the order of the
    // fields in the query.
    const int name = Common->SMSReceiveQue.record().indexOf(QStringLiteral("姓名"));
    auto red = [&](int row) { return grid.index(row, name).data(Qt::ForegroundRole) == QVariant(QColor(Qt::red)); };
    QVERIFY(red(0));  // newest first: 李四, unread
    QVERIFY(!red(1));
    QVERIFY(Common->SMSReceiveQue.SetRecNo(1));
    inbox.GridDblClick();
    QVERIFY(!red(0));
    QCOMPARE(Common->SMSReceiveQue.RecNo(), 1);
}

// The index in the combo box is not the business type stored in a report. Index 1 covers types 1
// and 2, index 2 stands for type 4, index 3 for type 3, and index 0 lists everything.
void TestReceptionWindows::filterByBusiness_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("kinds");
    QTest::newRow("SMS and WAP push") << 1 << QList<int>{2, 1};
    QTest::newRow("fax") << 2 << QList<int>{4};
    QTest::newRow("voice") << 3 << QList<int>{3};
    QTest::newRow("all, newest first") << 0 << QList<int>{5, 4, 3, 2, 1};
}

void TestReceptionWindows::filterByBusiness()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, kinds);
    for (int business = 1; business <= 5; ++business)
        AddReport(business, QStringLiteral("1"), 0);
    // Type 4 passes both the fax filter and the filter for all. If the query did not keep to the
    // current user, this report of alice would add a second 4 to either list.
    AddReport(4, QStringLiteral("1"), 0, QStringLiteral("alice"));
    QuietStatusReport window;
    window.FilterByBusiness(kind);
    // The filter is set by a call, not through the combo box, so the box has to be brought in line
    // with it.
    QCOMPARE(window.ComboBox1->currentIndex(), kind);
    QList<int> listed;
    for (int row = 1; row <= window.StatusReportQue.RecordCount(); ++row) {
        window.StatusReportQue.SetRecNo(row);
        listed << window.StatusReportQue.Value(QStringLiteral("BSType")).toInt();
    }
    QCOMPARE(listed, kinds);
}

// A resend starts from one report, finds the recipients logged with the same sequence, queues them
// for the new composer and fills the setup from the send log. The test compares both halves and
// checks that the number listed under 42 is neither shown in the composer nor removed.
void TestReceptionWindows::resendWapPushQueuesOwnRecipients()
{
    world_->common->ExecSql(QStringLiteral("insert into smssendlog (编号, 短信内容, 说明, UserId) values "
                                           "(5, '看新品(WAP网址:http://w.example/a)', 'WapPush', 'bob')"));
    // The sequences stand between bars, and one field may hold several, as in the first row. The
    // fourth row contains the digits 3000000000 within 13000000000, so a search without the bars
    // would wrongly find it. The third row has the right sequence but belongs to alice.
    world_->common->ExecSql(QStringLiteral(
        "insert into SendLogNumbers (短信编号, 手机号码, ClientSeq, UserId) values "
        "(5, '13800000001', '|1||3000000000|', 'bob'), (5, '13800000002', '|3000000000|', 'bob'), "
        "(8, '13800000003', '|3000000000|', 'alice'), (6, '13800000004', '|13000000000|', 'bob')"));
    // Another window of the user lists a number of its own: it stays that window's.
    world_->common->ExecSql(
        QStringLiteral("insert into sendqueue (手机号码, userid, ListId) values ('13900000000', 'bob', 42)"));
    AddReport(2, QStringLiteral("3000000000"), 5);
    QVERIFY(ResendFirst(1).isEmpty());
    QCOMPARE(composer_.opened, 1);
    QCOMPARE(composer_.setup.mode, 2);
    QCOMPARE(composer_.setup.content, QStringLiteral("看新品"));
    QCOMPARE(composer_.setup.wapUrl, QStringLiteral("http://w.example/a"));
    QCOMPARE(composer_.setup.logNote, QStringLiteral("WapPush"));
    QCOMPARE(composer_.queue, (QStringList{QStringLiteral("13800000001/bob"), QStringLiteral("13800000002/bob")}));
    QSqlQuery other = world_->common->ExecSql(QStringLiteral("select 手机号码 from sendqueue where ListId=42"));
    QVERIFY(other.next());
    QCOMPARE(other.value(0).toString(), QStringLiteral("13900000000"));
}

// A report without a log entry is no error: nothing is told, and the composer opens with mode 0,
// no content and no recipients.
void TestReceptionWindows::resendWithoutLogOpensEmpty()
{
    AddReport(1, QStringLiteral("77"), 0);
    QVERIFY(ResendFirst(1).isEmpty());
    QCOMPARE(composer_.opened, 1);
    QCOMPARE(composer_.setup.mode, 0);
    QVERIFY(composer_.setup.content.isEmpty());
    QVERIFY(composer_.queue.isEmpty());
}

// A voice report can be listed, but it has no SMS composer to go to, so the resend neither opens a
// window nor shows a message.
void TestReceptionWindows::resendVoiceDoesNothing()
{
    AddReport(3, QStringLiteral("77"), 0);
    QVERIFY(ResendFirst(3).isEmpty());
    QCOMPARE(composer_.opened, 0);
}

void TestReceptionWindows::emptyListTellsTheUser()
{
    QuietStatusReport window;
    // The filter runs first so that the list is loaded and really empty. Both handlers must then
    // report this, in the order of the calls, instead of acting on a missing record.
    window.FilterByBusiness(1);
    window.ResendReport();
    window.Button2Click();
    QCOMPARE(window.told, (QStringList{QStringLiteral("列表为空,无可重发记录"), QStringLiteral("无记录可删除")}));
    QCOMPARE(composer_.opened, 0);
}

void TestReceptionWindows::reportGridShowsCaptions()
{
    AddReport(2, QStringLiteral("7"), 0);
    QuietStatusReport window;
    const QStringList captions{QStringLiteral("业务类型"), QStringLiteral("发送者"), QStringLiteral("错误编码"),
                               QStringLiteral("错误描述"), QStringLiteral("报告时间")};
    // The filter goes to another kind and back, because each change loads the list anew. The
    // report has type 2, which passes the filters 0 and 1, so the same row is expected all three
    // times.
    for (int kind : {0, 1, 0}) {
        window.FilterByBusiness(kind);
        QCOMPARE(ShownCaptions(*window.DBGridEh1), captions);
        QCOMPARE(ShownRow(*window.DBGridEh1, 0),
                 (QStringList{QStringLiteral("WapPush"), QStringLiteral("13800000001"), QStringLiteral("0"),
                              QStringLiteral("DELIVRD"), QStringLiteral("2011-03-25 10:11:12")}));
    }
}

void TestReceptionWindows::reportGridSurvivesUse()
{
    for (int kind = 1; kind <= 5; ++kind)
        AddReport(kind, QString::number(kind), 0);
    QuietStatusReport window;
    window.FilterByBusiness(0);
    ShowWindow(window);
    // The callback filters again during the exercise, so the grid is also tested with its rows
    // being replaced.
    ExerciseGrid(*window.DBGridEh1, {5, true, [&window] { window.FilterByBusiness(0); }});
    QCOMPARE(ShownCaptions(*window.DBGridEh1).size(), 5);
    QCOMPARE(window.StatusReportQue.RecordCount(), 5);
    // The record the handlers act on is the one the grid shows as current, also after a sort.
    window.DBGridEh1->sortByColumn(0, Qt::AscendingOrder);
    window.DBGridEh1->setCurrentIndex(window.DBGridEh1->model()->index(3, 0));
    // Sorted by type in ascending order, row 3 is type 4. In the order of loading, newest first,
    // row 3 would be type 2, so the check fails if the grid and the query disagree about the
    // current record after sorting.
    QCOMPARE(window.StatusReportQue.Value(QStringLiteral("BSType")).toInt(), 4);
    QVERIFY(window.told.isEmpty());
}

void TestReceptionWindows::inboxGridShowsCaptions_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QStringList>("captions");
    const QStringList own{QStringLiteral("选择"), QStringLiteral("姓名"), QStringLiteral("单位"),
                          QStringLiteral("手机号码"), QStringLiteral("短信内容"), QStringLiteral("发送时间")};
    QTest::newRow("user") << false << own;
    QTest::newRow("administrator") << true << own + QStringList{QStringLiteral("所属用户")};
}

// The tick must appear in the grid after ToggleSelection() and be gone after a refresh, while the
// captions and the other cells stay the same. The administrator also sees the owner, shown by the
// name from userInfo and not by the user id.
void TestReceptionWindows::inboxGridShowsCaptions()
{
    QFETCH(bool, admin);
    QFETCH(QStringList, captions);
    TCommon &common = *world_->common;
    common.ExecSql(QStringLiteral("insert into userInfo (UserId, UserName) values ('bob', '鲍勃')"));
    // The flag is set before the inbox is built, so that the window starts with the columns of the
    // right kind of user.
    common.IsAdmin = admin;
    AddMessages(2);
    QuietInbox inbox;
    const QString owner = QStringLiteral("鲍勃");
    // The message inserted last is listed first, so row 0 shows the values of message 2. The empty
    // first cell is the tick, which check() replaces.
    const QStringList first{QString(), QStringLiteral("客户2"), QStringLiteral("华信"), QStringLiteral("13800000002"),
                            QStringLiteral("内容2"), QStringLiteral("2011-03-05 14:22:08")};
    auto check = [&](const QString &tick) {
        QCOMPARE(inbox.Label2->text(), QStringLiteral("共2条"));
        QCOMPARE(ShownCaptions(*inbox.DBGridEh1), captions);
        QStringList row = first;
        row[0] = tick;
        if (admin)
            row << owner;
        QCOMPARE(ShownRow(*inbox.DBGridEh1, 0), row);
    };
    check(QString());
    inbox.ToggleSelection();
    check(QStringLiteral("√"));
    inbox.RefreshClick();
    check(QString());
    if (admin) {
        inbox.UserChoiceChange(0);
        check(QString());
    }
}

void TestReceptionWindows::inboxGridSurvivesUse()
{
    world_->common->IsAdmin = true;
    AddMessages(6);
    QuietInbox inbox;
    inbox.UserChoiceChange(0);
    ShowWindow(inbox);
    ExerciseGrid(*inbox.DBGridEh1, {5, true, [&inbox] { inbox.RefreshClick(); }});
    QCOMPARE(ShownCaptions(*inbox.DBGridEh1).size(), 7);
    QVERIFY(inbox.told.isEmpty());
    // A tick reaches the row the grid shows, also after a sort.
    inbox.RefreshClick();
    // A header position is turned into a model column here, because the two differ once columns
    // have been moved.
    inbox.DBGridEh1->sortByColumn(inbox.DBGridEh1->horizontalHeader()->logicalIndex(1), Qt::AscendingOrder);
    inbox.DBGridEh1->setCurrentIndex(inbox.DBGridEh1->model()->index(0, 1));
    // Ascending by name puts 客户1 first, while the order of loading would put 客户6 there. The tick
    // below must therefore reach 客户1, and no other row may be ticked.
    QCOMPARE(inbox.DBGridEh1->currentIndex().data().toString(), QStringLiteral("客户1"));
    inbox.ToggleSelection();
    QSqlQuery ticked = world_->common->ExecSql(QStringLiteral("select 姓名 from smsreceive where 选择=1"));
    QVERIFY(ticked.next());
    QCOMPARE(ticked.value(0).toString(), QStringLiteral("客户1"));
    QVERIFY(!ticked.next());
}

// The numbers are indices into the handlers array of the test and must follow its order. Refresh
// expects the text for a failed save because it also clears the ticks, which is a write.
void TestReceptionWindows::inboxFailuresAreShown_data()
{
    QTest::addColumn<int>("handler");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("refresh") << 0 << SaveFailed;
    QTest::newRow("tick") << 1 << SaveFailed;
    QTest::newRow("tick all") << 2 << SaveFailed;
    QTest::newRow("mark read") << 3 << SaveFailed;
    QTest::newRow("delete") << 4 << DeleteFailed;
    QTest::newRow("reply") << 5 << QueryFailed;
    QTest::newRow("double click") << 6 << SaveFailed;
    QTest::newRow("tick range") << 7 << SaveFailed;
}

// The inbox is loaded, one row is ticked and all rows are selected while the table still exists,
// so each handler has something to work on and fails at the database. The count must stay at 1
// afterwards: a tick that was not saved may not be counted.
void TestReceptionWindows::inboxFailuresAreShown()
{
    QFETCH(int, handler);
    QFETCH(QString, prefix);
    AddMessages(3);
    QuietInbox inbox;
    inbox.ToggleSelection();
    inbox.DBGridEh1->selectAll();
    SmsInbox::ReplyInComposer() = [](const QStringList &, const QString &) { return false; };
    DropTable(QStringLiteral("smsreceive"));
    const std::function<void()> handlers[] = {
        [&] { inbox.RefreshClick(); },
        [&] { inbox.ToggleSelection(); },
        [&] { inbox.MassTick(SmsInbox::TickChange::All); },
        [&] { inbox.ReadClick(); },
        [&] { inbox.DeleteClick(); },
        [&] { inbox.ReplyClick(); },
        [&] { inbox.GridDblClick(); },
        [&] { inbox.RangeTick(SmsInbox::TickChange::Invert); },
    };
    handlers[handler]();
    // The hook is removed before the checks, because a failing check leaves the function at once
    // and init() does not reset this hook.
    SmsInbox::ReplyInComposer() = nullptr;
    QVERIFY(!inbox.told.isEmpty());
    QVERIFY2(inbox.told.first().startsWith(prefix), qPrintable(inbox.told.first()));
    QVERIFY(inbox.told.first().contains(QStringLiteral("smsreceive"), Qt::CaseInsensitive));
    QCOMPARE(inbox.SelectedCount(), 1);
}

// The trigger refuses the change for message 3 alone, while the other three could be ticked. The
// range has to be undone as a whole, so both the table and the counter end at 0, and the user gets
// one message instead of one per row.
void TestReceptionWindows::rangeTickIsAllOrNothing()
{
    AddMessages(4);
    TCommon &common = *world_->common;
    QuietInbox inbox;
    // The trigger is limited to updates of the tick column, and its text comes back as the
    // database error, which makes the whole beginning of the message predictable.
    common.ExecSql(QStringLiteral("create trigger refuse_third before update of 选择 on smsreceive when old.编号=3 "
                                  "begin select raise(abort, '第三条不能修改'); end"));
    inbox.DBGridEh1->selectAll();
    inbox.RangeTick(SmsInbox::TickChange::All);
    QCOMPARE(inbox.told.size(), 1);
    QVERIFY2(inbox.told.first().startsWith(SaveFailed + QStringLiteral("第三条不能修改")), qPrintable(inbox.told.first()));
    QSqlQuery ticked = common.ExecSql(QStringLiteral("select count(*) from smsreceive where 选择=1"));
    QVERIFY(ticked.next());
    QCOMPARE(ticked.value(0).toInt(), 0);
    QCOMPARE(inbox.SelectedCount(), 0);
}

void TestReceptionWindows::reportFailuresAreShown_data()
{
    QTest::addColumn<int>("handler");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("filter") << 0 << "StatusReport" << QueryFailed;
    QTest::newRow("delete") << 1 << "StatusReport" << DeleteFailed;
    QTest::newRow("resend") << 2 << "SendLogNumbers" << QueryFailed;
}

// The list is loaded before the table is dropped. Without a current record, delete and resend
// would report an empty list and never reach the failing statement.
void TestReceptionWindows::reportFailuresAreShown()
{
    QFETCH(int, handler);
    QFETCH(QString, table);
    QFETCH(QString, prefix);
    AddReport(1, QStringLiteral("7"), 0);
    QuietStatusReport window;
    window.FilterByBusiness(0);
    DropTable(table);
    const std::function<void()> handlers[] = {
        [&] { window.ComboBox1Change(1); },
        [&] { window.Button2Click(); },
        [&] { window.ResendReport(); },
    };
    handlers[handler]();
    QVERIFY(!window.told.isEmpty());
    QVERIFY2(window.told.first().startsWith(prefix), qPrintable(window.told.first()));
    QVERIFY(window.told.first().contains(table, Qt::CaseInsensitive));
    // In the resend row the recipients cannot be looked up, and then the composer must not open at
    // all.
    QCOMPARE(composer_.opened, 0);
}

// The report finds its recipient through the sequence 7, but the trigger refuses to queue it. The
// number queued earlier must still be there, so whatever the resend changed in the queue before
// the refusal has to be undone.
void TestReceptionWindows::failedResendKeepsTheQueue()
{
    TCommon &common = *world_->common;
    common.ExecSql(QStringLiteral("insert into SendLogNumbers (短信编号, 手机号码, ClientSeq, UserId) values "
                                  "(5, '13800000001', '|7|', 'bob')"));
    common.ExecSql(QStringLiteral("insert into sendqueue (手机号码, userid) values ('13900000000', 'bob')"));
    // The trigger is created after the row above is inserted, since it refuses every later insert
    // into the queue.
    common.ExecSql(QStringLiteral("create trigger refuse_queue before insert on sendqueue "
                                  "begin select raise(abort, '队列已满'); end"));
    AddReport(1, QStringLiteral("7"), 5);
    const QStringList told = ResendFirst(1);
    QCOMPARE(told.size(), 1);
    QVERIFY(told.first().startsWith(QueryFailed + QStringLiteral("队列已满")));
    QCOMPARE(composer_.opened, 0);
    QSqlQuery queue = common.ExecSql(QStringLiteral("select 手机号码 from sendqueue"));
    QVERIFY(queue.next());
    QCOMPARE(queue.value(0).toString(), QStringLiteral("13900000000"));
}

QTEST_MAIN(TestReceptionWindows)
#include "tst_receptionwindows.moc"
