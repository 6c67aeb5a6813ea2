// The fax and voice send run against a fake gateway and an embedded database: batches and their
// same-block flags, the retry question, what is logged and what stays queued.
#include "MediaTestSupport.h"

#include "media-messages/MediaSendLoop.h"

namespace {
struct LoopRun
{
    FakeMediaGateway gateway;
    QList<bool> answers;
    QStringList questions;
    QStringList typedSent;
    bool abort = false;
    int stopAtProgress = 0; // the progress step that reads a waiting 取消
    bool stopInQuestion = false; // the retry question's box reads it
    QStringList events;

    MediaSendOutcome Run(TCommon &common, const MediaSendJob &job)
    {
        MediaSendLog log(common, job.kind, QStringLiteral("bob"));
        MediaSendLoop::Host host;
        host.askRetry = [this](const QString &question) {
            questions << question;
            if (stopInQuestion)
                abort = true;
            return answers.isEmpty() ? false : answers.takeFirst();
        };
        host.typedNumberSent = [this](const QString &number) { typedSent << number; };
        host.progress = [this](int position, int) {
            events << QStringLiteral("progress");
            if (position == stopAtProgress)
                abort = true;
        };
        MediaSendLoop loop(gateway, log, host, abort);
        return loop.Run(job, QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
    }
};

// The user's queue rows as recipients, in queue order.
QList<MediaRecipient> QueuedRecipients(SmsTestDatabase &db)
{
    return QueueRecipients(db.Common());
}

MediaSendJob FaxJob(const QList<MediaRecipient> &recipients)
{
    MediaSendJob job;
    job.recipients = recipients;
    job.title = QStringLiteral("报价");
    job.content = QStringLiteral("请查收");
    job.senderName = QStringLiteral("王");
    job.receiverName = QStringLiteral("李");
    job.file = QStringLiteral("/docs/报价.doc");
    return job;
}
} // namespace

class TestMediaSendLoop : public QObject
{
    Q_OBJECT
private slots:
    void batches_data();
    void batches();
    void voiceNeverFlags();
    void retryAnsweredYesThenSuccess();
    void stopAtSecondOfThree();
    void paceBeforeTheProgressStep();
    void logFailureSaysSentOnlyWhenSomethingWent();
    void stopReadBeforeTheNextCall_data();
    void stopReadBeforeTheNextCall();
    void nothingAcceptedLeavesNoRow();
    void typedNumbersOnly();
    void cleanupLeavesOtherRunsAlone();
    void acceptedBatchLeavesTheQueue_data();
    void acceptedBatchLeavesTheQueue();
};

void TestMediaSendLoop::batches_data()
{
    QTest::addColumn<int>("recipients");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QList<bool>>("flags");
    QTest::newRow("100") << 100 << QList<int>{100} << QList<bool>{false};
    QTest::newRow("101") << 101 << QList<int>{100, 1} << QList<bool>{false, true};
    QTest::newRow("200") << 200 << QList<int>{100, 100} << QList<bool>{false, false};
    QTest::newRow("250") << 250 << QList<int>{100, 100, 50} << QList<bool>{false, false, true};
}

void TestMediaSendLoop::batches()
{
    QFETCH(int, recipients);
    QFETCH(QList<int>, sizes);
    QFETCH(QList<bool>, flags);
    SmsTestDatabase db;
    db.QueueNumbers(MobileNumbers(recipients, 1080000000LL));
    LoopRun run;
    const MediaSendOutcome outcome = run.Run(db.Common(), FaxJob(QueuedRecipients(db)));
    QVERIFY(outcome.sentAnything);
    QVERIFY(!outcome.failureSeen);
    QCOMPARE(run.gateway.calls.size(), sizes.size());
    for (int i = 0; i < sizes.size(); ++i) {
        QCOMPARE(run.gateway.calls.at(i).numbers.size(), sizes.at(i));
        QCOMPARE(run.gateway.calls.at(i).sameBlock, flags.at(i));
        QCOMPARE(run.gateway.calls.at(i).file, QStringLiteral("/docs/报价.doc"));
    }
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 0);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLogNumbers where ClientSeq is not null and 单位='单位'")), recipients);
    QCOMPARE(db.Count(QStringLiteral("(select distinct ClientSeq from FaxSendLogNumbers) t")), int(sizes.size()));
    // The row holds the document that went out, no other.
    QCOMPARE(db.Count(QStringLiteral("FaxSendLog where 状态=1 and 标题='报价' and 发件人='王' and 收件人='李' and "
                                     "传真文档='|/docs/报价.doc|' and 发送时间='2026-12-16 09:30:00'")),
             1);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLog")), 1);
}

void TestMediaSendLoop::voiceNeverFlags()
{
    QCOMPARE(PlanMediaBatches(101, false).last().sameBlock, false);
    QCOMPARE(PlanMediaBatches(0, true).size(), 0);
    SmsTestDatabase db;
    db.QueueNumbers(MobileNumbers(150));
    LoopRun run;
    MediaSendJob job = FaxJob(QueuedRecipients(db));
    job.kind = MediaKind::Voice;
    QVERIFY(run.Run(db.Common(), job).sentAnything);
    QCOMPARE(run.gateway.calls.size(), 2);
    QCOMPARE(run.gateway.calls.at(1).kind, QStringLiteral("voice"));
    QVERIFY(!run.gateway.calls.at(1).sameBlock);
    QCOMPARE(db.Count(QStringLiteral("VoiceSendLog where 状态=1 and 语音标题='报价' and 文本内容='请查收'")), 1);
    QCOMPARE(db.Count(QStringLiteral("VoiceSendLogNumbers")), 150);
}

void TestMediaSendLoop::retryAnsweredYesThenSuccess()
{
    SmsTestDatabase db;
    db.QueueNumbers(MobileNumbers(150));
    LoopRun run;
    run.gateway.results = {-17};
    run.answers = {true};
    const MediaSendOutcome outcome = run.Run(db.Common(), FaxJob(QueuedRecipients(db)));
    QCOMPARE(run.questions,
             QStringList{QStringLiteral("第1件传真发送失败。原因：错误-17(-17)\r\n是否继续重发该条?选择'是'继续发送，选择'否'结束发送")});
    QVERIFY(outcome.failureSeen);
    QVERIFY(!outcome.aborted);
    QCOMPARE(run.gateway.calls.size(), 3);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLogNumbers")), 150);
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 0);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLog where 状态=1")), 1);
}

void TestMediaSendLoop::stopAtSecondOfThree()
{
    SmsTestDatabase db;
    db.QueueNumbers(MobileNumbers(250));
    LoopRun run;
    run.gateway.results = {0, 8};
    const MediaSendOutcome outcome = run.Run(db.Common(), FaxJob(QueuedRecipients(db)));
    QVERIFY(outcome.aborted);
    QCOMPARE(run.questions.size(), 1);
    QVERIFY(run.questions.first().startsWith(QStringLiteral("第2件传真发送失败。")));
    QCOMPARE(run.gateway.calls.size(), 2);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLogNumbers")), 100);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLog where 状态=1")), 1);
    // The recipients of batches two and three stay queued.
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 150);
    QCOMPARE(db.Count(QStringLiteral("sendqueue where 手机号码='13900000100'")), 1);
}

// The send pace is waited for before the progress step, not inside the next call, so that a
// 取消 clicked during the pause is read before that call; a retry waits for it as well.
void TestMediaSendLoop::paceBeforeTheProgressStep()
{
    SmsTestDatabase db;
    db.QueueNumbers(MobileNumbers(150));
    LoopRun run;
    run.gateway.results = {0, 8};
    run.answers = {true};
    run.gateway.onAwaitPace = [&run] { run.events << QStringLiteral("pace"); };
    run.gateway.duringCall = [&run] { run.events << QStringLiteral("call"); };
    run.Run(db.Common(), FaxJob(QueuedRecipients(db)));
    QCOMPARE(run.events, QStringList({"pace", "progress", "call", "pace", "progress", "call", "pace", "call"}));
}

void TestMediaSendLoop::logFailureSaysSentOnlyWhenSomethingWent()
{
    const QString sent = QStringLiteral("传真已发出，但发送记录保存失败，原因：");
    MediaSendOutcome outcome;
    outcome.logError = QStringLiteral("disk I/O error");
    QCOMPARE(LogFailureMessage(sent, outcome), QStringLiteral("保存失败，原因：disk I/O error"));
    outcome.sentAnything = true;
    QCOMPARE(LogFailureMessage(sent, outcome), sent + QStringLiteral("disk I/O error"));
}

// 取消 waits in the event queue while a call is in flight; the run reads it in its progress step,
// or while the retry question is open, and no call starts after that.
void TestMediaSendLoop::stopReadBeforeTheNextCall_data()
{
    QTest::addColumn<int>("stopAtProgress");
    QTest::addColumn<bool>("stopInQuestion");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("logged");
    QTest::newRow("progress step of batch 2") << 2 << false << 1 << 100;
    QTest::newRow("retry question of batch 1") << 0 << true << 1 << 0;
}

void TestMediaSendLoop::stopReadBeforeTheNextCall()
{
    QFETCH(int, stopAtProgress);
    QFETCH(bool, stopInQuestion);
    QFETCH(int, calls);
    QFETCH(int, logged);
    SmsTestDatabase db;
    db.QueueNumbers(MobileNumbers(250));
    LoopRun run;
    run.stopAtProgress = stopAtProgress;
    run.stopInQuestion = stopInQuestion;
    if (stopInQuestion) {
        // The first call is refused; the user clicks 取消 and then answers Yes.
        run.gateway.results = {8};
        run.answers = {true};
    }
    const MediaSendOutcome outcome = run.Run(db.Common(), FaxJob(QueuedRecipients(db)));
    QCOMPARE(run.gateway.calls.size(), calls);
    QVERIFY(outcome.aborted);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLogNumbers")), logged);
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 250 - logged);
}

void TestMediaSendLoop::nothingAcceptedLeavesNoRow()
{
    SmsTestDatabase db;
    db.QueueNumbers(MobileNumbers(3));
    LoopRun run;
    run.gateway.results = {5};
    const MediaSendOutcome outcome = run.Run(db.Common(), FaxJob(QueuedRecipients(db)));
    QVERIFY(!outcome.sentAnything);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLog")), 0);
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 3);
}

void TestMediaSendLoop::typedNumbersOnly()
{
    SmsTestDatabase db;
    LoopRun run;
    const QList<MediaRecipient> typed{{QStringLiteral("01088886666"), QString(), QStringLiteral("新传真号码"), 0},
                                      {QStringLiteral("02188886666"), QString(), QStringLiteral("新传真号码"), 0}};
    QVERIFY(run.Run(db.Common(), FaxJob(typed)).sentAnything);
    QCOMPARE(run.typedSent, QStringList({QStringLiteral("01088886666"), QStringLiteral("02188886666")}));
    QCOMPARE(db.Count(QStringLiteral("FaxSendLogNumbers where 姓名='' and 单位='新传真号码' and ClientSeq=3000000001 "
                                     "and UserId='bob'")),
             2);
}

// Another PC's run of the same user has its own running row: the end of this run leaves it.
void TestMediaSendLoop::cleanupLeavesOtherRunsAlone()
{
    SmsTestDatabase db;
    db.Common().ExecSql(QStringLiteral("insert into FaxSendLog (状态,UserId) values (3,'bob')"));
    db.QueueNumbers(MobileNumbers(2));
    LoopRun run;
    QVERIFY(run.Run(db.Common(), FaxJob(QueuedRecipients(db))).sentAnything);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLog where 状态=3")), 1);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLog where 状态=1")), 1);
}

// A statement of the run fails on a full disk (a trigger stands for it). The numbers of a batch
// that cannot be written down before its call do not go out. An accepted batch stands in the log
// from before its call: when its sequence number or the deletion of its queue rows fails, the
// numbers leave the typed list all the same and the run stops, telling why, and ends as a killed
// run: recovery names and holds every number it sent.
void TestMediaSendLoop::acceptedBatchLeavesTheQueue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("trigger"); // %1: the numbers table
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("logged");
    QTest::addColumn<int>("withSequence");
    QTest::addColumn<int>("queued");
    for (const MediaKind kind : {MediaKind::Fax, MediaKind::Voice}) {
        const QByteArray name = kind == MediaKind::Fax ? "fax" : "voice";
        QTest::newRow(name + ", numbers not written ahead") << int(kind) << "before insert on %1" << 0 << 0 << 0 << 150;
        QTest::newRow(name + ", sequence not written") << int(kind) << "before update on %1" << 1 << 100 << 0 << 52;
        QTest::newRow(name + ", queue rows not deleted") << int(kind) << "before delete on sendqueue" << 1 << 100 << 100 << 150;
    }
}

void TestMediaSendLoop::acceptedBatchLeavesTheQueue()
{
    QFETCH(int, kind);
    QFETCH(QString, trigger);
    QFETCH(int, calls);
    QFETCH(int, logged);
    QFETCH(int, withSequence);
    QFETCH(int, queued);
    const MediaLogTables &tables = LogTablesOf(MediaKind(kind));
    SmsTestDatabase db;
    db.QueueNumbers(MobileNumbers(150));
    db.Common().ExecSql(QStringLiteral("create trigger disk_full %1 begin select raise(abort, 'disk I/O error'); end")
                            .arg(trigger.arg(tables.numbers)));
    QList<MediaRecipient> recipients{{QStringLiteral("01088886666"), QString(), tables.typedUnit, 0},
                                     {QStringLiteral("02188886666"), QString(), tables.typedUnit, 0}};
    recipients << QueuedRecipients(db);
    MediaSendJob job = FaxJob(recipients);
    job.kind = MediaKind(kind);
    LoopRun run;
    const MediaSendOutcome outcome = run.Run(db.Common(), job);

    QCOMPARE(run.gateway.calls.size(), calls);
    QVERIFY(outcome.aborted);
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), queued);
    QCOMPARE(db.Count(tables.numbers), logged);
    QCOMPARE(db.Count(tables.numbers + QStringLiteral(" where ClientSeq=3000000001")), withSequence);
    QCOMPARE(db.Count(tables.log + QStringLiteral(" where 状态=3")), logged == 0 ? 0 : 1);
    const QString told = LogFailureMessage(QStringLiteral("保存失败："), outcome) + RunNoticeText(outcome);
    QVERIFY2(told.contains(QStringLiteral("disk I/O error")), qPrintable(told));
    if (logged == 0) {
        QCOMPARE(run.typedSent, QStringList());
        QCOMPARE(db.Count(tables.log), 0);
        return;
    }
    QCOMPARE(run.typedSent, QStringList({QStringLiteral("01088886666"), QStringLiteral("02188886666")}));
    QCOMPARE(db.Count(tables.numbers + QStringLiteral(" where 单位='%1' and 姓名=''").arg(tables.typedUnit)), 2);
    QCOMPARE(db.Count(tables.numbers + QStringLiteral(" where 姓名='姓名%1'").arg(recipients.at(2).number.right(3))), 1);

    // The disk has room again. Before the next send, recovery completes the run's row, takes the
    // queue rows still marked out, and names and holds every number the run sent; the send over
    // what the queue holds sends none of what went.
    db.Common().ExecSql(QStringLiteral("drop trigger disk_full"));
    RegisterMediaSendKinds();
    SendRecovery::RecoverEndedRuns(db.Common(), QStringLiteral("bob"));
    QCOMPARE(db.Count(tables.log + QStringLiteral(" where 状态=1")), 1);
    const QStringList sent = RecipientNumbers(recipients.mid(0, 100));
    QCOMPARE(TakeNoticedNumbers(db.Common(), QStringLiteral("bob")), sent);
    QCOMPARE(SendHolds::Among(db.Common(), QStringLiteral("bob"), tables.log, RecipientNumbers(recipients)).All(), sent);
    LoopRun next;
    MediaSendJob again = FaxJob(QueuedRecipients(db));
    again.kind = MediaKind(kind);
    const MediaSendOutcome nextOutcome = next.Run(db.Common(), again);
    QStringList sentAgain;
    for (const MediaGatewayCall &call : next.gateway.calls)
        sentAgain << call.numbers;
    QCOMPARE(sentAgain, RecipientNumbers(recipients.mid(100)));
    QCOMPARE(nextOutcome.vanished, QStringList());
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 0);
}

QTEST_MAIN(TestMediaSendLoop)
#include "tst_mediasendloop.moc"
