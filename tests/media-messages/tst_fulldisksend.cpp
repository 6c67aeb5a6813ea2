// SMS, fax and voice runs whose data folder fills up under them, on a small file system of fixed
// size (a tmpfs mounted for the test; skipped where it cannot be mounted): after the service took
// the first batch and it was logged, or while its call was in flight, or before the run began;
// through a fake gateway and through the program's own, which lowers the stored balance after
// every call the service took. The run ends by itself and says why; after space is freed, the
// next log-in names every number the run sent and holds them, as for a killed run, so that a send
// from the same contacts asks first. A personalised run ends the same way. The composers on a
// disk without any room end their send and say so.
#include "FullDiskWindows.h"
#include "MediaTestSupport.h"

#include "core/RunMarker.h"
#include "messaging/NetCommon.h"
#include "messaging/NetCommonSmsGateway.h"
#include "messaging/SmsSendLogStore.h"
#include "messaging/SpSmsRunLog.h"
#include "messaging/SpSmsSendLoop.h"
#include "platform/com/RunningObjects.h"
#include "tests/core/LoggedInProgram.h"
#include "tests/messaging/FakeMobileSdk.h"
#include "tests/messaging/FakeSmsGateway.h"
#include "tests/messaging/ScriptedSmsSendForm.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// A file system of fixed size mounted on a folder of its own, unmounted at the end.
class SmallDisk
{
public:
    SmallDisk()
    {
        if (::mount("tmpfs", QFile::encodeName(parent_.path()).constData(), "tmpfs", 0, "size=16m,mode=0700") == 0)
            mounted_ = true;
    }
    ~SmallDisk()
    {
        Free();
        if (mounted_)
            ::umount2(QFile::encodeName(parent_.path()).constData(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    QString Path() const { return parent_.path(); }
    // The program's data folder on it, made when missing.
    QString DataFolder() const
    {
        const QString folder = parent_.path() + QStringLiteral("/data");
        QDir().mkpath(folder);
        return folder;
    }
    // Writes a filler until no byte fits any more.
    void Fill()
    {
        const QByteArray path = QFile::encodeName(parent_.path() + QStringLiteral("/filler"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return;
        for (const int chunk : {1 << 20, 4096, 1}) {
            const QByteArray bytes(chunk, 'x');
            while (::write(fd, bytes.constData(), bytes.size()) == bytes.size()) {
            }
        }
        ::close(fd);
    }
    void Free() { QFile::remove(parent_.path() + QStringLiteral("/filler")); }

private:
    QTemporaryDir parent_;
    bool mounted_ = false;
};

// Where the disk fills: before the run, in the first call (its log write fails), or after the
// first batch was logged (the next batch's write-ahead fails).
enum class FullAt { Start, FirstCall, AfterFirstBatch };

class FillingSmsGateway : public FakeSmsGateway
{
public:
    std::function<void()> beforeSecondBatch;
    void AwaitSendPace() override
    {
        if (calls.size() == 1 && beforeSecondBatch)
            std::exchange(beforeSecondBatch, nullptr)();
    }
};

// The program's gateway object bound to a stand-in for the service, for the user's account with
// its stored balance; the pace between calls never waits.
class ProgramGateway
{
public:
    ProgramGateway(TCommon &common, const QString &folder)
    {
        qputenv("PELMARK_COM_REGISTRY", QFile::encodeName(folder + QStringLiteral("/com-classes")));
        common.ServiceAccountId = QStringLiteral("SN100");
        common.ServiceAccountPassword = QStringLiteral("pw100");
        common.ExecSql(QStringLiteral("insert into account (UserId,RegistNum,Balance) values ('bob','SN100',100)"));
        sdk.clientSeq = 7001;
        Com::RegisterActiveObject(&sdk, Sandrel::CLSID_MobileSDK, &cookie_);
        net_ = std::make_unique<TNetCommon>();
        net_->SetServer(QStringLiteral("127.0.0.1"), 80);
        net_->Pause = [](int) {};
    }
    ~ProgramGateway()
    {
        net_.reset();
        Com::RevokeActiveObject(cookie_);
        qunsetenv("PELMARK_COM_REGISTRY");
    }
    // The numbers of the send calls the service took, in order.
    QStringList Sent() const
    {
        // Where each send call carries its numbers.
        static const QHash<QString, int> mobileArgument{
            {QStringLiteral("SendSMS"), 4}, {QStringLiteral("SendFax"), 8}, {QStringLiteral("SendVoice"), 4}};
        QStringList numbers;
        for (const FakeMobileSdk::Call &call : sdk.calls)
            if (mobileArgument.contains(call.method))
                numbers << call.arguments.at(mobileArgument.value(call.method)).split(QLatin1Char(','));
        return numbers;
    }
    FakeMobileSdk sdk;

private:
    std::uint32_t cookie_ = 0;
    std::unique_ptr<TNetCommon> net_;
};

// Fills the disk the first time it is called (the first send call), and never again.
std::function<void()> FillOnce(SmallDisk &disk)
{
    return [&disk, done = false]() mutable {
        if (!std::exchange(done, true))
            disk.Fill();
    };
}

// The numbers of a fake gateway's calls, in order.
template <class Call>
QStringList FakeSent(const QList<Call> &calls)
{
    QStringList sent;
    for (const Call &call : calls)
        sent << call.numbers;
    return sent;
}

// What a run on the filling disk did: the numbers the service took, the failure the run stated,
// and a failed statement that escaped the run instead of ending it (its composer would be left
// sending).
struct FilledRun
{
    QStringList sent;
    QString failure;
    QString escaped;
};

// Runs the kind over the queue through the fake gateway, or the program's when given.
FilledRun RunFillingDisk(TCommon &common, const QString &kind, FullAt at, SmallDisk &disk, ProgramGateway *program)
{
    const auto fill = [&disk] { disk.Fill(); };
    if (at == FullAt::Start)
        disk.Fill();
    if (program && at == FullAt::FirstCall)
        program->sdk.duringSend = FillOnce(disk);
    bool stop = false;
    if (kind == QLatin1String("sms")) {
        FillingSmsGateway fake;
        NetCommonSmsGateway own;
        if (at == FullAt::FirstCall)
            fake.duringCall = FillOnce(disk);
        if (at == FullAt::AfterFirstBatch)
            fake.beforeSecondBatch = fill;
        SmsSendLogStore log(common, QStringLiteral("bob"));
        SmsSendJob job;
        job.recipients = QueuedRecipients(common);
        job.composedText = QStringLiteral("您好");
        FilledRun run;
        try {
            run.failure = SmsSendLoop(program ? static_cast<SmsGateway &>(own) : fake, log, {}, stop).Run(job).logError;
        } catch (const SqlError &error) {
            run.escaped = error.Text();
        }
        run.sent = program ? program->Sent() : FakeSent(fake.calls);
        return run;
    }
    FakeMediaGateway fake;
    NetCommonMediaGateway own;
    if (at == FullAt::FirstCall)
        fake.duringCall = FillOnce(disk);
    if (at == FullAt::AfterFirstBatch)
        fake.onAwaitPace = [&] {
            if (fake.calls.size() == 1)
                std::exchange(fake.onAwaitPace, nullptr), fill();
        };
    MediaSendJob job;
    job.kind = kind == QLatin1String("fax") ? MediaKind::Fax : MediaKind::Voice;
    job.recipients = QueueRecipients(common);
    job.title = QStringLiteral("报价");
    job.content = QStringLiteral("您好");
    job.file = QStringLiteral("/dev/null");
    MediaSendLog log(common, job.kind, QStringLiteral("bob"));
    MediaSendOutcome outcome;
    try {
        outcome = MediaSendLoop(program ? static_cast<MediaGateway &>(own) : fake, log, {}, stop).Run(job);
    } catch (const SqlError &error) {
        // The run's row could not be written: nothing went, and the composer says why.
        outcome.logError = error.Text();
    }
    return {program ? program->Sent() : FakeSent(fake.calls),
            outcome.logError + outcome.writeAheadError + outcome.queueError, QString()};
}

QString LogTableOf(const QString &kind)
{
    if (kind == QLatin1String("sms"))
        return SmsSendLogStore::TableName;
    return LogTablesOf(kind == QLatin1String("fax") ? MediaKind::Fax : MediaKind::Voice).log;
}

} // namespace

class TestFullDiskSend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SendRecovery::Register(SmsSendLogStore::RunKind());
        SendRecovery::Register(SpSms::RunLog::RunKind());
        RegisterMediaSendKinds();
    }

    void heldAsWhenKilled_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("fullAt");
        QTest::addColumn<bool>("programGateway");
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("firstBatch");
        const int afterFirst = int(FullAt::AfterFirstBatch);
        const int inFirstCall = int(FullAt::FirstCall);
        const int atStart = int(FullAt::Start);
        QTest::newRow("sms, full after batch 1 was logged") << "sms" << afterFirst << false << 450 << 200;
        QTest::newRow("sms, full in batch 1's call") << "sms" << inFirstCall << false << 450 << 200;
        QTest::newRow("sms, no space at all") << "sms" << atStart << false << 450 << 0;
        QTest::newRow("fax, full after batch 1 was logged") << "fax" << afterFirst << false << 250 << 100;
        QTest::newRow("fax, full in batch 1's call") << "fax" << inFirstCall << false << 250 << 100;
        QTest::newRow("fax, no space at all") << "fax" << atStart << false << 250 << 0;
        QTest::newRow("voice, full in batch 1's call") << "voice" << inFirstCall << false << 250 << 100;
        QTest::newRow("sms through the program's gateway, full in batch 1's call")
            << "sms" << inFirstCall << true << 450 << 200;
        QTest::newRow("sms through the program's gateway, no space at all") << "sms" << atStart << true << 450 << 0;
        QTest::newRow("fax through the program's gateway, full in batch 1's call")
            << "fax" << inFirstCall << true << 250 << 100;
        QTest::newRow("voice through the program's gateway, full in batch 1's call")
            << "voice" << inFirstCall << true << 250 << 100;
    }
    void heldAsWhenKilled()
    {
        QFETCH(QString, kind);
        QFETCH(int, fullAt);
        QFETCH(bool, programGateway);
        QFETCH(int, queued);
        QFETCH(int, firstBatch);
        SmallDisk disk;
        if (!disk.Mounted())
            QSKIP("a small file system cannot be mounted here");
        const QString folder = disk.DataFolder();
        const QStringList numbers = MobileNumbers(queued);

        auto common = LogInOnDataFolder(folder);
        QueueInOneTransaction(*common, numbers);
        std::optional<ProgramGateway> program;
        if (programGateway)
            program.emplace(*common, disk.Path());
        const auto [sent, failure, escaped] =
            RunFillingDisk(*common, kind, FullAt(fullAt), disk, program ? &*program : nullptr);
        program.reset();
        // The run ended by itself and said why; only batch 1 went.
        QVERIFY2(escaped.isEmpty(), qPrintable(QStringLiteral("the run did not end by itself: ") + escaped));
        QVERIFY2(!failure.isEmpty(), "the run did not say that the log could not be written");
        QCOMPARE(sent, numbers.mid(0, firstBatch));

        // Space freed; the program starts again and its user logs in.
        disk.Free();
        common.reset();
        common = LogInOnDataFolder(folder);
        SendRecovery::RecoverEndedRuns(*common, QStringLiteral("bob"));
        const QStringList named = TakeNoticedNumbers(*common, QStringLiteral("bob"));
        QCOMPARE(named, sent);
        QCOMPARE(SendHolds::Among(*common, QStringLiteral("bob"), LogTableOf(kind), numbers).All(), sent);
        // What never went stays in the list, free for the next send.
        QSqlQuery left = common->ExecSql(QStringLiteral("select count(*),count(InFlight) from sendqueue"));
        QVERIFY(left.next());
        QCOMPARE(left.value(0).toInt(), queued - firstBatch);
        QCOMPARE(left.value(1).toInt(), 0);
        common.reset();
    }

    // A personalised run through the program's gateway: the disk fills while the service takes
    // the first row's message. The run ends by itself and says why; the row that went is named
    // and held at the next log-in.
    void personalisedRunHeldAsWhenKilled()
    {
        SmallDisk disk;
        if (!disk.Mounted())
            QSKIP("a small file system cannot be mounted here");
        const QString folder = disk.DataFolder();
        const QStringList numbers = MobileNumbers(3);
        auto common = LogInOnDataFolder(folder);
        FilledRun run;
        {
            ProgramGateway program(*common, disk.Path());
            program.sdk.duringSend = FillOnce(disk);
            QList<SpSms::Message> rows;
            for (const QString &number : numbers)
                rows.append({number, QStringLiteral("您好")});
            NetCommonSmsGateway gateway;
            try {
                run.failure = SpSms::SendLoop(*common, gateway).Run(rows).logError;
            } catch (const SqlError &error) {
                run.escaped = error.Text();
            }
            run.sent = program.Sent();
        }
        QVERIFY2(run.escaped.isEmpty(), qPrintable(QStringLiteral("the run did not end by itself: ") + run.escaped));
        QVERIFY2(!run.failure.isEmpty(), "the run did not say that the log could not be written");
        const QStringList &sent = run.sent;
        QCOMPARE(sent, numbers.mid(0, 1));

        disk.Free();
        common.reset();
        common = LogInOnDataFolder(folder);
        SendRecovery::RecoverEndedRuns(*common, QStringLiteral("bob"));
        QCOMPARE(TakeNoticedNumbers(*common, QStringLiteral("bob")), sent);
        QCOMPARE(SendHolds::Among(*common, QStringLiteral("bob"), SmsSendLogStore::TableName, numbers).All(), sent);
        common.reset();
    }

    // The composers on a disk with no room at all: the send ends and says why.
    void composerEndsOnFullDisk_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sms") << "sms";
        QTest::newRow("fax") << "fax";
    }
    void composerEndsOnFullDisk()
    {
        QFETCH(QString, kind);
        SmallDisk disk;
        if (!disk.Mounted())
            QSKIP("a small file system cannot be mounted here");
        const QString folder = disk.DataFolder();
        auto common = LogInOnDataFolder(folder);
        // The settings elsewhere: this test is about the send.
        const QTemporaryDir elsewhere;
        const QString settings = elsewhere.filePath(QStringLiteral("save.dat"));
        QStringList told;
        qsizetype calls = 0;
        if (kind == QLatin1String("sms")) {
            FakeSmsGateway gateway;
            ScriptedSmsSendForm form(nullptr, *common, gateway, TSMSSendForm::Hooks{}, settings);
            form.AddNumbersToQueue(MobileNumbers(2).join(QLatin1Char(',')), false, false);
            form.CountRecipients();
            form.RichEdit1->setPlainText(QStringLiteral("您好"));
            disk.Fill();
            form.Button1Click();
            told = form.informed;
            calls = gateway.calls.size();
        } else {
            QueueInOneTransaction(*common, MobileNumbers(2));
            FakeMediaGateway gateway;
            ScriptedFaxSendForm form(nullptr, *common, gateway, settings);
            form.ADOQuery1.Open();
            form.AddDocument(MakeDocument(disk.Path(), QStringLiteral("b.doc"), 10));
            disk.Fill();
            form.SendClick();
            told = form.informed;
            calls = gateway.calls.size();
        }
        QCOMPARE(calls, 0);
        // In the program's words: the marker, taking its room first, or the database finds the disk
        // full.
        const QString text = told.join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("磁盘已满")) || text.contains(QStringLiteral("磁盘空间不足")), qPrintable(text));
    }
};

QTEST_MAIN(TestFullDiskSend)
PELMARK_TEST_MOUNTS_FILE_SYSTEMS();
#include "tst_fulldisksend.moc"
