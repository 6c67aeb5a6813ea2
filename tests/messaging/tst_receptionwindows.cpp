// The received-SMS box and the status-report window on an embedded database, with a stand-in
// SMS composer: ticks and the counter, the report filter, and what a resend hands the composer.

#include "NetCommonTestSupport.h"

#include "core/CommonDataSet.h"
#include "core/WindowOpeners.h"
#include "messaging/SmsInboxForm.h"
#include "messaging/StatusReportWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QSqlRecord>
#include <QTableView>

namespace {

// Records what the composer was given and the queue it showed.
struct ComposerRecord
{
    int opened = 0;
    SmsSendSetup setup;
    QStringList queue;
};

class FakeComposer : public SmsSendWindow
{
public:
    explicit FakeComposer(ComposerRecord &record)
        : record_(record)
    {
    }
    SqlDataSet &QueueQuery() override { return queue_; }
    void Prepare(const SmsSendSetup &setup) override { record_.setup = setup; }
    bool ShowModal() override
    {
        ++record_.opened;
        for (int row = 0; row < queue_.RecordCount(); ++row) {
            queue_.SetRecNo(row + 1);
            record_.queue << queue_.Value(QStringLiteral("手机号码")).toString() + QLatin1Char('/') +
                                 queue_.Value(QStringLiteral("userid")).toString();
        }
        return true;
    }

private:
    ComposerRecord &record_;
    SqlDataSet queue_;
};

class QuietStatusReport : public TStatusReport
{
public:
    QStringList told;

protected:
    void Inform(const QString &text) override { told << text; }
    bool Confirm(const QString &) override { return true; }
};

class QuietInbox : public TSmsRecBoxForm
{
protected:
    void Inform(const QString &) override {}
    bool Confirm(const QString &) override { return true; }
};

} // namespace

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

private:
    // Resends the newest report of the filter; what the user was told.
    QStringList ResendFirst(int kind);
    void AddReport(int kind, const QString &clientSeq, qint64 opId, const QString &user = QStringLiteral("bob"));
    std::unique_ptr<NetCommonWorld> world_;
    ComposerRecord composer_;
};

void TestReceptionWindows::init()
{
    world_ = std::make_unique<NetCommonWorld>();
    QVERIFY(world_->IsReady());
    composer_ = {};
    WindowOpeners::Factories().SmsSend = [this] { return std::make_unique<FakeComposer>(composer_); };
}

void TestReceptionWindows::cleanup()
{
    WindowOpeners::Factories().SmsSend = nullptr;
    world_.reset();
}

void TestReceptionWindows::AddReport(int kind, const QString &clientSeq, qint64 opId, const QString &user)
{
    world_->common->ExecSql(QStringLiteral("insert into StatusReport (BSType, Sender, ClientSeq, OpId, UserId) "
                                           "values (?, '13800000001', ?, ?, ?)"),
                            {kind, clientSeq.toLongLong(), opId, user});
}

QStringList TestReceptionWindows::ResendFirst(int kind)
{
    QuietStatusReport window;
    window.FilterByBusiness(kind);
    window.ResendReport();
    return window.told;
}

void TestReceptionWindows::invertThreeOfTen()
{
    for (int i = 0; i < 10; ++i)
        world_->common->ExecSql(QStringLiteral("insert into smsreceive (手机号码, 短信内容, UserId) values ('1', 'x', 'bob')"));
    world_->common->ExecSql(QStringLiteral("insert into smsreceive (手机号码, 短信内容, UserId) values ('2', 'y', 'alice')"));
    QuietInbox inbox;
    QCOMPARE(Common->SMSReceiveQue.RecordCount(), 10);
    for (int row : {1, 4, 7}) {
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

void TestReceptionWindows::unreadRowsStandOut()
{
    world_->common->ExecSql(QStringLiteral("insert into smsreceive (姓名, 手机号码, 短信内容, 状态, UserId) values "
                                           "('张三', '1', 'x', 2, 'bob'), ('李四', '2', 'y', 1, 'bob')"));
    QuietInbox inbox;
    const QAbstractItemModel &grid = *inbox.DBGridEh1->model();
    const int name = Common->SMSReceiveQue.record().indexOf(QStringLiteral("姓名"));
    auto red = [&](int row) { return grid.index(row, name).data(Qt::ForegroundRole) == QVariant(QColor(Qt::red)); };
    QVERIFY(red(0));  // newest first: 李四, unread
    QVERIFY(!red(1));
    QVERIFY(Common->SMSReceiveQue.SetRecNo(1));
    inbox.GridDblClick();
    QVERIFY(!red(0));
    QCOMPARE(Common->SMSReceiveQue.RecNo(), 1);
}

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
    AddReport(4, QStringLiteral("1"), 0, QStringLiteral("alice"));
    QuietStatusReport window;
    window.FilterByBusiness(kind);
    QCOMPARE(window.ComboBox1->currentIndex(), kind);
    QList<int> listed;
    for (int row = 1; row <= window.StatusReportQue.RecordCount(); ++row) {
        window.StatusReportQue.SetRecNo(row);
        listed << window.StatusReportQue.Value(QStringLiteral("BSType")).toInt();
    }
    QCOMPARE(listed, kinds);
}

void TestReceptionWindows::resendWapPushQueuesOwnRecipients()
{
    world_->common->ExecSql(QStringLiteral("insert into smssendlog (编号, 短信内容, 说明, UserId) values "
                                           "(5, '看新品(WAP网址:http://w.example/a)', 'WapPush', 'bob')"));
    world_->common->ExecSql(QStringLiteral(
        "insert into SendLogNumbers (短信编号, 手机号码, ClientSeq, UserId) values "
        "(5, '13800000001', '|1||3000000000|', 'bob'), (5, '13800000002', '|3000000000|', 'bob'), "
        "(8, '13800000003', '|3000000000|', 'alice'), (6, '13800000004', '|13000000000|', 'bob')"));
    world_->common->ExecSql(QStringLiteral("insert into sendqueue (手机号码, userid) values ('13900000000', 'bob')"));
    AddReport(2, QStringLiteral("3000000000"), 5);
    QVERIFY(ResendFirst(1).isEmpty());
    QCOMPARE(composer_.opened, 1);
    QCOMPARE(composer_.setup.mode, 2);
    QCOMPARE(composer_.setup.content, QStringLiteral("看新品"));
    QCOMPARE(composer_.setup.wapUrl, QStringLiteral("http://w.example/a"));
    QCOMPARE(composer_.setup.logNote, QStringLiteral("WapPush"));
    QCOMPARE(composer_.queue, (QStringList{QStringLiteral("13800000001/bob"), QStringLiteral("13800000002/bob")}));
}

void TestReceptionWindows::resendWithoutLogOpensEmpty()
{
    AddReport(1, QStringLiteral("77"), 0);
    QVERIFY(ResendFirst(1).isEmpty());
    QCOMPARE(composer_.opened, 1);
    QCOMPARE(composer_.setup.mode, 0);
    QVERIFY(composer_.setup.content.isEmpty());
    QVERIFY(composer_.queue.isEmpty());
}

void TestReceptionWindows::resendVoiceDoesNothing()
{
    AddReport(3, QStringLiteral("77"), 0);
    QVERIFY(ResendFirst(3).isEmpty());
    QCOMPARE(composer_.opened, 0);
}

void TestReceptionWindows::emptyListTellsTheUser()
{
    QuietStatusReport window;
    window.FilterByBusiness(1);
    window.ResendReport();
    window.Button2Click();
    QCOMPARE(window.told, (QStringList{QStringLiteral("列表为空,无可重发记录"), QStringLiteral("无记录可删除")}));
    QCOMPARE(composer_.opened, 0);
}

QTEST_MAIN(TestReceptionWindows)
#include "tst_receptionwindows.moc"
