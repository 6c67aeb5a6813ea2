// How the work of the queue's daily roads grows with the queue: a composer's fill from ticked
// contacts, and the check for rows left by ended sends that runs before every opener, fill and
// send. The work is counted in SQLite's virtual-machine steps of every statement run, not timed.
#include "SmsTestDatabase.h"

#include "core/RecipientListQuery.h"
#include "core/RecipientQueue.h"
#include "core/SendRecovery.h"
#include "core/SqliteBoundStatement.h"
#include "messaging/SmsSendLogStore.h"

#include <sqlite3.h>

namespace {

// The virtual-machine steps of every statement the connection finishes while the counter lives.
class VmStepCounter
{
public:
    explicit VmStepCounter(TCommon &common)
        : connection_(SqliteConnectionOf(common.Database()))
    {
        sqlite3_trace_v2(connection_, SQLITE_TRACE_PROFILE, &VmStepCounter::Finished, this);
    }
    ~VmStepCounter() { sqlite3_trace_v2(connection_, 0, nullptr, nullptr); }
    VmStepCounter(const VmStepCounter &) = delete;
    VmStepCounter &operator=(const VmStepCounter &) = delete;

    qint64 Steps() const { return steps_; }

private:
    static int Finished(unsigned, void *context, void *statement, void *)
    {
        static_cast<VmStepCounter *>(context)->steps_ +=
            sqlite3_stmt_status(static_cast<sqlite3_stmt *>(statement), SQLITE_STMTSTATUS_VM_STEP, 1);
        return 0;
    }

    sqlite3 *connection_ = nullptr;
    qint64 steps_ = 0;
};

} // namespace

class TestSendQueueWork : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fillGrowsLinearly_data();
    void fillGrowsLinearly();
    void endedSendCheckReadsOnlyMarkedRows();

private:
    // Contacts 1..count of the user, each with two mobiles, one of them shared with the next contact.
    void AddContacts(int count);
    qint64 FillSteps(RecipientQueueKind kind, int ticked);
    qint64 CheckSteps(int queued);

    std::unique_ptr<SmsTestDatabase> db_;
};

void TestSendQueueWork::init()
{
    db_ = std::make_unique<SmsTestDatabase>();
    db_->Common().IsAdmin = false;
    SendRecovery::Register(SmsSendLogStore::RunKind());
}

void TestSendQueueWork::cleanup()
{
    db_.reset();
}

void TestSendQueueWork::AddContacts(int count)
{
    db_->Common().ExecSql(
        QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
                       "insert into addrbook (姓名,单位,移动电话1,移动电话2,传真,电子邮件地址,userId,选择) "
                       "select '客户'||i,'华信',printf('139%08d',i),printf('139%08d',i+1),printf('0105%07d',i/2),printf('k%d@example.com',i/2),"
                       "'bob',0 from n"),
        {count});
}

qint64 TestSendQueueWork::FillSteps(RecipientQueueKind kind, int ticked)
{
    TCommon &common = db_->Common();
    common.ExecSql(QStringLiteral("delete from sendqueue"));
    common.ExecSql(QStringLiteral("delete from EmailSendQueue"));
    common.ExecSql(QStringLiteral("update addrbook set 选择=(编号 in (select 编号 from addrbook order by 编号 limit ?))"),
                   {ticked});
    RecipientListQuery queue(kind);
    VmStepCounter counter(common);
    const QString marked = RecipientQueue::MarkedOnly(QString());
    if (kind == RecipientQueueKind::Fax)
        common.FillFaxSendQueue(queue, marked);
    else if (kind == RecipientQueueKind::Email)
        common.FillEmailSendQueue(queue, marked);
    else
        common.FillSmsSendQueue(queue, marked);
    while (queue.canFetchMore())
        queue.fetchMore();
    queue.Close();
    return counter.Steps();
}

qint64 TestSendQueueWork::CheckSteps(int queued)
{
    TCommon &common = db_->Common();
    common.ExecSql(QStringLiteral("delete from sendqueue"));
    db_->QueueNumbers(MobileNumbers(queued));
    VmStepCounter counter(common);
    SendRecovery::RecoverEndedRuns(common, common.CurrentUserId);
    return counter.Steps();
}

void TestSendQueueWork::fillGrowsLinearly_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("sms") << int(RecipientQueueKind::Sms);
    QTest::newRow("fax") << int(RecipientQueueKind::Fax);
    QTest::newRow("email") << int(RecipientQueueKind::Email);
}

void TestSendQueueWork::fillGrowsLinearly()
{
    QFETCH(int, kind);
    AddContacts(4000);
    const qint64 small = FillSteps(RecipientQueueKind(kind), 1000);
    const qint64 large = FillSteps(RecipientQueueKind(kind), 4000);
    QVERIFY(small > 0);
    // Four times the contacts do about four times the work (a look-up per row costs a little
    // more in a larger index); comparing every row with every other would be sixteen.
    QVERIFY2(large <= 5 * small, qPrintable(QStringLiteral("%1 steps for 1,000 ticked, %2 for 4,000").arg(small).arg(large)));
}

void TestSendQueueWork::endedSendCheckReadsOnlyMarkedRows()
{
    const qint64 one = CheckSteps(1);
    const qint64 many = CheckSteps(20000);
    QVERIFY(one > 0);
    QVERIFY2(many <= 3 * one, qPrintable(QStringLiteral("%1 steps with one queued row, %2 with 20,000").arg(one).arg(many)));
}

QTEST_GUILESS_MAIN(TestSendQueueWork)
#include "tst_sendqueuework.moc"
