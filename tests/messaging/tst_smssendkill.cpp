// A send whose program is killed with a batch the service accepted: a second process sends 250
// queued numbers through the real gateway (its pace, its retry rule) over a fake MobileSDK and
// is killed either in the pause between two calls or while the reply to its first call is
// awaited. The next send never sends the first batch again: logged at once after the call, or
// left in flight and taken out of the list as may-have-gone.
#include "FakeMobileSdk.h"
#include "FakeSmsGateway.h"
#include "KilledChild.h"
#include "SmsTestDatabase.h"

#include "core/SendRecovery.h"
#include "messaging/NetCommon.h"
#include "messaging/NetCommonSmsGateway.h"
#include "messaging/SmsSendLogStore.h"
#include "messaging/SmsSendLoop.h"
#include "platform/com/RunningObjects.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

const char KillFolderVariable[] = "PELMARK_TEST_SMS_KILL_FOLDER";
const char KillPointVariable[] = "PELMARK_TEST_SMS_KILL_POINT";
// The job as the composer collects it: every row of the user's queue.
SmsSendJob QueueJob(TCommon &common)
{
    SmsSendJob job;
    job.recipients = QueuedRecipients(common);
    job.composedText = QStringLiteral("明天上午九点开会");
    job.logNote = QStringLiteral("普通短信");
    return job;
}

} // namespace

class TestSmsSendKill : public QObject
{
    Q_OBJECT
private slots:
    void acceptedBatchIsNeverSentTwice_data();
    void acceptedBatchIsNeverSentTwice();
    // The second process's part; skipped when the test runs on its own.
    void killedChild();
};

void TestSmsSendKill::acceptedBatchIsNeverSentTwice_data()
{
    QTest::addColumn<QString>("point");
    // Queue rows left after the kill, and the numbers the next log-in names as may-have-gone: the
    // whole batch, accepted or not, since the user never saw the run's end.
    QTest::addColumn<int>("queuedAfterKill");
    QTest::addColumn<int>("mayHaveGone");
    QTest::newRow("in the pause after the first batch") << "pause" << 50 << 200;
    QTest::newRow("while the reply is awaited") << "reply" << 250 << 200;
}

void TestSmsSendKill::acceptedBatchIsNeverSentTwice()
{
    QFETCH(QString, point);
    QFETCH(int, queuedAfterKill);
    QFETCH(int, mayHaveGone);
    SmsTestDatabase db;
    const QStringList numbers = MobileNumbers(250);
    db.QueueNumbers(numbers);
    db.Common().ExecSql(QStringLiteral("insert into account (UserId,RegistNum,RegistNum2,Balance,Balance2) "
                                       "values ('bob','SN100','0SDK200',100,50)"));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(KillFolderVariable), db.DataFolder());
    environment.insert(QString::fromLatin1(KillPointVariable), point);
    child.setProcessEnvironment(environment);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("tst_smssendkill"), QStringLiteral("killedChild")});
    QVERIFY(child.waitForStarted());
    QByteArray output;
    while (!output.contains(ReadyToDie) && child.waitForReadyRead(120000))
        output += child.readAllStandardOutput();
    QVERIFY2(output.contains(ReadyToDie), output.constData());
    child.kill();
    QVERIFY(child.waitForFinished());
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), queuedAfterKill);

    // The next send of the same user, after the ended run was finished, over what the queue holds.
    SendRecovery::Register(SmsSendLogStore::RunKind());
    QCOMPARE(SendRecovery::RecoverEndedRuns(db.Common(), QStringLiteral("bob")), 1);
    const QList<SendNotice> notices = SendRecovery::UnseenNotices(db.Common(), QStringLiteral("bob"));
    QCOMPARE(notices.size(), 1);
    // Answered in the pause, lost in the reply wait: each told as such.
    QCOMPARE(notices.first().sent + notices.first().mayHaveGone, numbers.mid(0, mayHaveGone));
    FakeSmsGateway gateway;
    bool stop = false;
    SmsSendLogStore log(db.Common(), QStringLiteral("bob"));
    SmsSendLoop(gateway, log, {}, stop).Run(QueueJob(db.Common()));
    QCOMPARE(gateway.calls.size(), 1);
    QCOMPARE(gateway.calls.first().numbers, numbers.mid(200));
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 0);
    // The killed run's row holds the first batch, completed as interrupted.
    QCOMPARE(db.Count(QStringLiteral("smssendlog")), 2);
    const qint64 killedRow = db.Value(QStringLiteral("select min(编号) from smssendlog")).toLongLong();
    QCOMPARE(db.Value(QStringLiteral("select 说明 from smssendlog where 编号=%1").arg(killedRow)).toString(),
             QStringLiteral("普通短信(发送中断)"));
    QCOMPARE(db.Count(QStringLiteral("SendLogNumbers where 短信编号=%1").arg(killedRow)), 200);
    QCOMPARE(db.Count(QStringLiteral("SendLogNumbers")), 250);
}

void TestSmsSendKill::killedChild()
{
    const QByteArray folder = qgetenv(KillFolderVariable);
    if (folder.isEmpty())
        QSKIP_CHILD_BODY("the second process of acceptedBatchIsNeverSentTwice");
    qputenv("PELMARK_HOME", folder);
    qputenv("PELMARK_COM_REGISTRY", folder + "/com-classes");
    TCommon common;
    common.CurrentUserId = QStringLiteral("bob");
    common.ServiceAccountId = QStringLiteral("SN100");
    common.ServiceAccountPassword = QStringLiteral("pw100");
    FakeMobileSdk sdk;
    sdk.clientSeq = 7001;
    std::uint32_t cookie = 0;
    QCOMPARE(Com::RegisterActiveObject(&sdk, Sandrel::CLSID_MobileSDK, &cookie), Com::S_OK);
    TNetCommon net;
    QCOMPARE(net.SetServer(QStringLiteral("127.0.0.1"), 80), 0);
    const bool inThePause = qgetenv(KillPointVariable) == "pause";
    net.Pause = [inThePause](int) {
        if (inThePause)
            WaitToBeKilled();
    };
    sdk.duringSend = [inThePause] {
        if (!inThePause)
            WaitToBeKilled();
    };
    NetCommonSmsGateway gateway;
    bool stop = false;
    SmsSendLogStore log(common, QStringLiteral("bob"));
    SmsSendLoop(gateway, log, {}, stop).Run(QueueJob(common));
    QFAIL("the run was not killed");
}

QTEST_MAIN(TestSmsSendKill)
#include "tst_smssendkill.moc"
