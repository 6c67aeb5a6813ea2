// A send run whose program is killed between two batches: a second process runs the send on the
// same database and data folder and is killed while the service takes its second batch. The
// next send of the same user completes the running row into a sent log of the numbers the
// killed run logged (those of the call in flight too, as may have gone), marked as interrupted,
// never deletes it, and does not send the numbers in flight again. Fax, voice and SMS alike.
#include "tests/messaging/FakeSmsGateway.h"
#include "MediaTestSupport.h"

#include "media-messages/MediaSendLoop.h"
#include "core/SendRecovery.h"
#include "messaging/SmsSendLogStore.h"
#include "messaging/SmsSendLoop.h"

#include <QThread>

#include <cstdio>

namespace {

const char ChildFolderVariable[] = "PELMARK_TEST_KILLED_RUN_FOLDER";
const char ChildKindVariable[] = "PELMARK_TEST_KILLED_RUN_KIND";
const QByteArray BetweenBatches = "between batches";

// Tells the parent that the first batch is logged, then waits to be killed.
void KilledRunWait()
{
    std::fputs(BetweenBatches.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    QThread::sleep(60);
}

class StallingMediaGateway : public FakeMediaGateway
{
public:
    int SendFaxBatch(const QStringList &numbers, const QString &sender, const QString &receiver, const QString &title,
                     const QString &content, const QString &schedule, const QString &documentPath, bool sameBlock,
                     quint32 &clientSeq) override
    {
        if (!calls.isEmpty())
            KilledRunWait();
        return FakeMediaGateway::SendFaxBatch(numbers, sender, receiver, title, content, schedule, documentPath,
                                              sameBlock, clientSeq);
    }
    int SendVoiceBatch(const QStringList &numbers, const QString &content, const QString &schedule,
                       const QString &soundPath, quint32 &clientSeq) override
    {
        if (!calls.isEmpty())
            KilledRunWait();
        return FakeMediaGateway::SendVoiceBatch(numbers, content, schedule, soundPath, clientSeq);
    }
};

class StallingSmsGateway : public FakeSmsGateway
{
public:
    int SendSmsBatch(QStringList &numbers, const QString &content, quint32 &clientSeq, const QString &schTime,
                     bool isSameBlock) override
    {
        if (!calls.isEmpty())
            KilledRunWait();
        return FakeSmsGateway::SendSmsBatch(numbers, content, clientSeq, schTime, isSameBlock);
    }
};

const QString KilledRunSmsText = QStringLiteral("明天上午九点开会");

// The send of the kind ("fax", "voice", "sms") over the user's queue; stall: the gateway that
// stops at the second batch.
void KilledRunSend(TCommon &common, const QString &kind, bool stall)
{
    bool stop = false;
    const QDateTime now(QDate(2026, 12, 17), QTime(1, 0));
    if (kind == QStringLiteral("sms")) {
        // The composer finishes ended runs before it collects its list.
        if (!stall) {
            SendRecovery::Register(SmsSendLogStore::RunKind());
            SendRecovery::RecoverEndedRuns(common, QStringLiteral("bob"));
        }
        SmsSendJob job;
        for (const MediaRecipient &recipient : QueueRecipients(common))
            job.recipients << SmsRecipient{recipient.number, recipient.name, recipient.unit, recipient.queueId};
        job.composedText = KilledRunSmsText;
        job.logNote = QStringLiteral("普通短信");
        StallingSmsGateway stalling;
        FakeSmsGateway plain;
        SmsSendLogStore log(common, QStringLiteral("bob"));
        SmsSendLoop(stall ? stalling : plain, log, {}, stop).Run(job, now);
        return;
    }
    MediaSendJob job;
    job.kind = kind == QStringLiteral("fax") ? MediaKind::Fax : MediaKind::Voice;
    job.recipients = QueueRecipients(common);
    job.title = QStringLiteral("报价");
    job.content = QStringLiteral("请查收");
    StallingMediaGateway stalling;
    FakeMediaGateway plain;
    MediaSendLog log(common, job.kind, QStringLiteral("bob"));
    MediaSendLoop(stall ? static_cast<MediaGateway &>(stalling) : plain, log, {}, stop).Run(job, now);
}

} // namespace

class TestInterruptedRuns : public QObject
{
    Q_OBJECT
private slots:
    void killedRunIsCompleted_data();
    void killedRunIsCompleted();
    // The second process's part; skipped when the test runs on its own.
    void killedRunChild();
};

void TestInterruptedRuns::killedRunIsCompleted_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("batchSize");
    // The log row of the killed run, its text, and the count of its number rows.
    QTest::addColumn<QString>("loggedRow");
    QTest::addColumn<QString>("numbersOfRow");
    QTest::newRow("fax") << "fax" << 100 << "FaxSendLog where 状态=1 and 标题='报价(发送中断)' and 简要内容='请查收'"
                         << "FaxSendLogNumbers where ID=%1";
    QTest::newRow("voice") << "voice" << 100 << "VoiceSendLog where 状态=1 and 语音标题='报价(发送中断)' and 文本内容='请查收'"
                           << "VoiceSendLogNumbers where ID=%1";
    QTest::newRow("sms") << "sms" << 200
                         << "smssendlog where 短信内容='" + KilledRunSmsText + "' and 说明='普通短信(发送中断)' and 接收号码个数=220 and 内容条数=1"
                         << "SendLogNumbers where 短信编号=%1";
}

void TestInterruptedRuns::killedRunIsCompleted()
{
    QFETCH(QString, kind);
    QFETCH(int, batchSize);
    QFETCH(QString, loggedRow);
    QFETCH(QString, numbersOfRow);
    SmsTestDatabase db;
    db.QueueNumbers(MobileNumbers(batchSize + 20));

    const QByteArray output = KillChildAtLine(
        QStringLiteral("tst_interruptedruns"), QStringLiteral("killedRunChild"),
        {{QString::fromLatin1(ChildFolderVariable), db.DataFolder()}, {QString::fromLatin1(ChildKindVariable), kind}},
        BetweenBatches);
    QVERIFY2(output.contains(BetweenBatches), output.constData());

    // The killed run logged its first batch; the numbers sent left the queue.
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 20);

    // The next log-in completes the killed run's row. The 20 numbers of the call in flight were
    // written into it ahead of the call and may have gone: they leave the queue unsent and are
    // named with the batch logged before them, and the next send has nothing left to log under a
    // row of its own.
    RegisterMediaSendKinds();
    SendRecovery::Register(SmsSendLogStore::RunKind());
    SendRecovery::RecoverEndedRuns(db.Common(), QStringLiteral("bob"));
    QCOMPARE(TakeNoticedNumbers(db.Common(), QStringLiteral("bob")), MobileNumbers(batchSize + 20));
    KilledRunSend(db.Common(), kind, false);
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 0);
    const QString row = loggedRow.section(QLatin1Char(' '), 0, 0);
    QCOMPARE(db.Count(loggedRow), 1);
    const QString keyColumn = kind == QStringLiteral("sms") ? QStringLiteral("编号") : QStringLiteral("ID");
    const qint64 id = db.Value(QStringLiteral("select min(%1) from %2").arg(keyColumn, row)).toLongLong();
    QCOMPARE(db.Value(QStringLiteral("select %1 from ").arg(keyColumn) + loggedRow).toLongLong(), id);
    QCOMPARE(db.Count(numbersOfRow.arg(id)), batchSize + 20);
    QCOMPARE(db.Count(row), 1);
}

void TestInterruptedRuns::killedRunChild()
{
    if (!TakeChildDataFolder(ChildFolderVariable))
        QSKIP_CHILD_BODY("the second process of killedRunIsCompleted");
    TCommon common;
    common.CurrentUserId = QStringLiteral("bob");
    KilledRunSend(common, QString::fromLatin1(qgetenv(ChildKindVariable)), true);
    QFAIL("the run was not stopped between its batches");
}

QTEST_MAIN(TestInterruptedRuns)
#include "tst_interruptedruns.moc"
