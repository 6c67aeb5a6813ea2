// Before every paid call of SMS, personalised SMS, fax, voice and MMS runs, what says the call may
// go is on the disk: the run's marker file and its folder synced first (once per run), then the
// write-ahead's commit synced, once per batch. The run's end is on the disk before its marker
// goes: a power cut after the removal must not bring back a running row without its marker. The
// syncs are seen through a SQLite file system that records them and the marker's own sync hook,
// the removal through the kernel's notices of the markers' folder, in order with the gateway's
// calls. A run cut short is finished by the recovery the same way.
#include "DurableWriteAheadCheck.h"
#include "MediaTestSupport.h"

#include "core/DataFolder.h"
#include "core/SendRecovery.h"
#include "core/SendRun.h"
#include "media-messages/MediaSendLoop.h"
#include "media-messages/MmsSendRun.h"
#include "messaging/SmsSendLogStore.h"
#include "messaging/SpSmsSendLoop.h"
#include "tests/messaging/FakeSmsGateway.h"

namespace {

class CallNotingSmsGateway : public FakeSmsGateway
{
public:
    CallNotingSmsGateway()
    {
        duringCall = [] { DurableWriteAhead::Events() << QStringLiteral("call"); };
    }
};

class CallNotingMediaGateway : public FakeMediaGateway
{
public:
    CallNotingMediaGateway()
    {
        duringCall = [] { DurableWriteAhead::Events() << QStringLiteral("call"); };
    }
};

const QList<MmsFrame> DurableTestFrame{MmsFrame{QString(), QStringLiteral("您好"), QString(), QString()}};

// Runs a send of the kind over the queue, every call accepted.
void RunDurableKind(SmsTestDatabase &db, const QString &kind)
{
    TCommon &common = db.Common();
    bool stop = false;
    if (kind == QLatin1String("sms")) {
        CallNotingSmsGateway gateway;
        SmsSendLogStore log(common, QStringLiteral("bob"));
        SmsSendJob job;
        job.recipients = QueuedRecipients(common);
        job.composedText = QStringLiteral("您好");
        SmsSendLoop(gateway, log, {}, stop).Run(job);
    } else if (kind == QLatin1String("spsms")) {
        CallNotingSmsGateway gateway;
        QList<SpSms::Message> rows{{QStringLiteral("13900000001"), QStringLiteral("张先生您好")},
                                   {QStringLiteral("13900000002"), QStringLiteral("李女士您好")}};
        SpSms::SendLoop(common, gateway).Run(rows);
    } else if (kind == QLatin1String("mms")) {
        CallNotingMediaGateway gateway;
        MmsSendRun run(gateway, common, QStringLiteral("bob"), {}, stop);
        run.Run(MmsSendJob{-1, QStringLiteral("新品"), DurableTestFrame, QueueRecipients(common)},
                DataFolder::FilePath(QStringLiteral("smil")));
    } else {
        CallNotingMediaGateway gateway;
        MediaSendJob job;
        job.kind = kind == QLatin1String("fax") ? MediaKind::Fax : MediaKind::Voice;
        job.recipients = QueueRecipients(common);
        job.title = QStringLiteral("报价");
        job.content = QStringLiteral("您好");
        job.file = MakeDocument(db.DataFolder(), QStringLiteral("a.doc"), 10);
        MediaSendLog log(common, job.kind, QStringLiteral("bob"));
        MediaSendLoop(gateway, log, {}, stop).Run(job);
    }
}

} // namespace

class TestDurableWriteAhead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DurableWriteAhead::Watch(); }
    void cleanupTestCase() { DurableWriteAhead::StopWatching(); }

    void syncedBeforeEveryCall_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("calls");
        // Each call its own batch: two batches of a run, or two personalised rows of one run.
        QTest::newRow("sms") << QStringLiteral("sms") << 250 << 2;
        QTest::newRow("personalised sms") << QStringLiteral("spsms") << 0 << 2;
        QTest::newRow("fax") << QStringLiteral("fax") << 150 << 2;
        QTest::newRow("voice") << QStringLiteral("voice") << 150 << 2;
        QTest::newRow("mms") << QStringLiteral("mms") << 150 << 2;
    }
    void syncedBeforeEveryCall()
    {
        QFETCH(QString, kind);
        QFETCH(int, queued);
        QFETCH(int, calls);
        SmsTestDatabase db;
        db.QueueNumbers(MobileNumbers(queued));
        DurableWriteAhead::Events().clear();
        RunDurableKind(db, kind);
        DurableWriteAhead::VerifySyncedBeforeEach(QStringLiteral("call"), calls);
    }

    void endSyncedBeforeTheMarkerGoes_data() { syncedBeforeEveryCall_data(); }
    void endSyncedBeforeTheMarkerGoes()
    {
        QFETCH(QString, kind);
        QFETCH(int, queued);
        SmsTestDatabase db;
        db.QueueNumbers(MobileNumbers(queued));
        DurableWriteAhead::Events().clear();
        RunDurableKind(db, kind);
        DurableWriteAhead::VerifyEndSyncedBeforeMarkerGoes(QStringLiteral("call"));
    }

    // A run cut short is finished by the recovery on the disk before its marker goes, as a run's
    // own end is.
    void recoverySyncedBeforeTheMarkerGoes()
    {
        SmsTestDatabase db;
        TCommon &common = db.Common();
        SendRecovery::Register(SmsSendLogStore::RunKind());
        {
            SmsSendLogStore log(common, QStringLiteral("bob"));
            SendRun run(common, {QStringLiteral("bob"), SmsSendLogStore::TableName, QString(), {}, {}});
            run.Begin([&] { return log.InsertRunningRow(QStringLiteral("您好"), QString(), 1, QDateTime::currentDateTime()); },
                      {QStringLiteral("13900000001")});
            // Gone without its end, as a run that failed or was cut short.
        }
        DurableWriteAhead::Events().clear();
        DurableWriteAhead::Events() << QStringLiteral("recover");
        QCOMPARE(SendRecovery::RecoverEndedRuns(common, QStringLiteral("bob")), 1);
        DurableWriteAhead::VerifyEndSyncedBeforeMarkerGoes(QStringLiteral("recover"));
    }
};

QTEST_MAIN(TestDurableWriteAhead)
#include "tst_durablewriteahead.moc"
