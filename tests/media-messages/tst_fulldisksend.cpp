// SMS and fax runs whose data folder fills up under them, on a small file system of fixed size
// (a tmpfs mounted for the test; skipped where it cannot be mounted): after the service took the
// first batch and it was logged, or while its call was in flight, or before the run began. The
// run ends by itself and says why; after space is freed, the next log-in names every number the
// run sent and holds them, as for a killed run, so that a send from the same contacts asks first.
// The composers on a disk without any room end their send and say so.
#include "MediaTestSupport.h"

#include "core/RunMarker.h"
#include "messaging/SmsSendLogStore.h"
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

// The program's connection on the small disk's data folder.
std::unique_ptr<TCommon> StartOnSmallDisk(const QString &folder)
{
    qputenv("PELMARK_HOME", QFile::encodeName(folder));
    qputenv("PELMARK_ADMIN_PASSWORD", "test-password");
    auto common = std::make_unique<TCommon>();
    common->CurrentUserId = QStringLiteral("bob");
    return common;
}

// One transaction, as the opener fills the queue: the write-ahead log stays short of a checkpoint,
// so that the run's writes need new room on the disk.
void QueueOnDisk(TCommon &common, const QStringList &numbers)
{
    SqlTransaction transaction(common);
    QSqlQuery insert = common.PrepareSql(
        QStringLiteral("insert into sendqueue (编号,发送,姓名,单位,手机号码,userid) values (1,1,'','',?,'bob')"));
    for (const QString &number : numbers) {
        insert.addBindValue(number);
        TCommon::ExecPrepared(insert);
    }
    insert.finish();
    transaction.Commit();
}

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

// The disk fills while the service takes the first call.
template <class Gateway>
void FillInFirstCall(Gateway &gateway, const std::function<void()> &fill)
{
    gateway.duringCall = [&gateway, fill] {
        if (gateway.calls.size() == 1)
            fill();
    };
}

// Runs the kind over the queue; the numbers the service took, and the run's stated failure.
QPair<QStringList, QString> RunFillingDisk(TCommon &common, const QString &kind, FullAt at, SmallDisk &disk)
{
    const auto fill = [&disk] { disk.Fill(); };
    if (at == FullAt::Start)
        disk.Fill();
    bool stop = false;
    QStringList sent;
    if (kind == QLatin1String("sms")) {
        FillingSmsGateway gateway;
        if (at == FullAt::FirstCall)
            FillInFirstCall(gateway, fill);
        if (at == FullAt::AfterFirstBatch)
            gateway.beforeSecondBatch = fill;
        SmsSendLogStore log(common, QStringLiteral("bob"));
        SmsSendJob job;
        job.recipients = QueuedRecipients(common);
        job.composedText = QStringLiteral("您好");
        const SmsSendOutcome outcome = SmsSendLoop(gateway, log, {}, stop).Run(job);
        for (const GatewayCall &call : gateway.calls)
            sent << call.numbers;
        return {sent, outcome.logError};
    }
    FakeMediaGateway gateway;
    if (at == FullAt::FirstCall)
        FillInFirstCall(gateway, fill);
    if (at == FullAt::AfterFirstBatch)
        gateway.onAwaitPace = [&] {
            if (gateway.calls.size() == 1)
                std::exchange(gateway.onAwaitPace, nullptr), fill();
        };
    MediaSendJob job;
    job.recipients = QueueRecipients(common);
    job.title = QStringLiteral("报价");
    job.file = QStringLiteral("/dev/null");
    MediaSendLog log(common, MediaKind::Fax, QStringLiteral("bob"));
    MediaSendOutcome outcome;
    try {
        outcome = MediaSendLoop(gateway, log, {}, stop).Run(job);
    } catch (const SqlError &error) {
        outcome.logError = error.Text();
    }
    for (const MediaGatewayCall &call : gateway.calls)
        sent << call.numbers;
    return {sent, outcome.logError + outcome.writeAheadError + outcome.queueError};
}

} // namespace

class TestFullDiskSend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SendRecovery::Register(SmsSendLogStore::RunKind());
        RegisterMediaSendKinds();
    }

    void heldAsWhenKilled_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("fullAt");
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("firstBatch");
        QTest::newRow("sms, full after batch 1 was logged") << "sms" << int(FullAt::AfterFirstBatch) << 450 << 200;
        QTest::newRow("sms, full in batch 1's call") << "sms" << int(FullAt::FirstCall) << 450 << 200;
        QTest::newRow("sms, no space at all") << "sms" << int(FullAt::Start) << 450 << 0;
        QTest::newRow("fax, full after batch 1 was logged") << "fax" << int(FullAt::AfterFirstBatch) << 250 << 100;
        QTest::newRow("fax, full in batch 1's call") << "fax" << int(FullAt::FirstCall) << 250 << 100;
        QTest::newRow("fax, no space at all") << "fax" << int(FullAt::Start) << 250 << 0;
    }
    void heldAsWhenKilled()
    {
        QFETCH(QString, kind);
        QFETCH(int, fullAt);
        QFETCH(int, queued);
        QFETCH(int, firstBatch);
        SmallDisk disk;
        if (!disk.Mounted())
            QSKIP("a small file system cannot be mounted here (needs root)");
        const QString folder = disk.DataFolder();
        const QStringList numbers = MobileNumbers(queued);
        const QString logTable = kind == QLatin1String("sms") ? SmsSendLogStore::TableName : LogTablesOf(MediaKind::Fax).log;

        auto common = StartOnSmallDisk(folder);
        QueueOnDisk(*common, numbers);
        const auto [sent, failure] = RunFillingDisk(*common, kind, FullAt(fullAt), disk);
        // The run ended by itself and said why; only batch 1 went.
        QVERIFY2(!failure.isEmpty(), "the run did not say that the log could not be written");
        QCOMPARE(sent, numbers.mid(0, firstBatch));

        // Space freed; the program starts again and its user logs in.
        disk.Free();
        common.reset();
        common = StartOnSmallDisk(folder);
        SendRecovery::RecoverEndedRuns(*common, QStringLiteral("bob"));
        const QStringList named = TakeNoticedNumbers(*common, QStringLiteral("bob"));
        QCOMPARE(named, sent);
        QCOMPARE(SendRecovery::HeldAmong(*common, QStringLiteral("bob"), logTable, numbers), sent);
        // What never went stays in the list, free for the next send.
        QSqlQuery left = common->ExecSql(QStringLiteral("select count(*),count(InFlight) from sendqueue"));
        QVERIFY(left.next());
        QCOMPARE(left.value(0).toInt(), queued - firstBatch);
        QCOMPARE(left.value(1).toInt(), 0);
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
            QSKIP("a small file system cannot be mounted here (needs root)");
        const QString folder = disk.DataFolder();
        auto common = StartOnSmallDisk(folder);
        const QString settings = folder + QStringLiteral("/save.dat");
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
            QueueOnDisk(*common, MobileNumbers(2));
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
        const QString text = told.join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("disk is full")), qPrintable(text));
    }
};

QTEST_MAIN(TestFullDiskSend)
#include "tst_fulldisksend.moc"
