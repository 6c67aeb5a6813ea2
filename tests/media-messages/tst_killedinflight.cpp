// A pending fax, voice message or MMS sent again by a second process that is killed after the
// service accepted its first batch, while the call has not yet returned. The numbers of that call
// were written down before it: the next log-in names them, the next send of what is still
// pending does not send them again, and the log keeps them in the killed run's row, marked as
// interrupted.
#include "MediaTestSupport.h"

#include "core/DataFolder.h"
#include "media-messages/MediaSendLoop.h"
#include "media-messages/MmsSendRun.h"


namespace {

const char InFlightFolderVariable[] = "PELMARK_TEST_IN_FLIGHT_FOLDER";
const char InFlightKindVariable[] = "PELMARK_TEST_IN_FLIGHT_KIND";
constexpr int PendingNumbers = 120;

const QList<MmsFrame> InFlightFrames{MmsFrame{QString(), QStringLiteral("您好"), QString(), QStringLiteral("4")}};

QList<MediaRecipient> TypedOnly(const QStringList &numbers, const QString &unit)
{
    QList<MediaRecipient> recipients;
    for (const QString &number : numbers)
        recipients << MediaRecipient{number, QString(), unit, 0};
    return recipients;
}

QStringList Column(TCommon &common, const QString &sql, const QVariantList &values = {})
{
    QStringList texts;
    QSqlQuery rows = common.ExecSql(sql, values);
    while (rows.next())
        texts << rows.value(0).toString();
    return texts;
}

// The pending message of the kind: the fax or voice row in state 2, the MMS row in State 0.
qint64 PendingRow(TCommon &common, const QString &kind)
{
    const QString sql = kind == QStringLiteral("mms") ? QStringLiteral("select max(ID) from mmssendlog where State=0")
                                                      : QStringLiteral("select max(ID) from %1 where [状态]=2")
                                                            .arg(LogTablesOf(kind == QStringLiteral("fax") ? MediaKind::Fax
                                                                                                           : MediaKind::Voice)
                                                                     .log);
    const QStringList ids = Column(common, sql);
    return ids.value(0).isEmpty() ? -1 : ids.value(0).toLongLong();
}

QStringList PendingNumbersOf(TCommon &common, const QString &kind, qint64 id)
{
    if (kind == QStringLiteral("mms"))
        return Column(common, QStringLiteral("select 电话号码 from MMSSendLogNumbers where ID=? order by 编号"), {id});
    const MediaLogTables &tables = LogTablesOf(kind == QStringLiteral("fax") ? MediaKind::Fax : MediaKind::Voice);
    return Column(common, QStringLiteral("select %1 from %2 where ID=? order by 编号").arg(tables.numberColumn, tables.numbers),
                  {id});
}

// Sends the kind's pending message again to the numbers it holds.
void ResendPending(TCommon &common, const QString &kind, MediaGateway &gateway)
{
    const qint64 pending = PendingRow(common, kind);
    const QStringList numbers = PendingNumbersOf(common, kind, pending);
    bool stop = false;
    if (kind == QStringLiteral("mms")) {
        MmsSendRun run(gateway, common, QStringLiteral("bob"), {}, stop);
        run.Run(MmsSendJob{pending, QStringLiteral("新品"), InFlightFrames, TypedOnly(numbers, QStringLiteral("新号码"))},
                DataFolder::FilePath(QStringLiteral("smil")));
        return;
    }
    MediaSendJob job;
    job.kind = kind == QStringLiteral("fax") ? MediaKind::Fax : MediaKind::Voice;
    job.recipients = TypedOnly(numbers, LogTablesOf(job.kind).typedUnit);
    job.title = QStringLiteral("报价");
    job.content = QStringLiteral("请查收");
    job.pendingId = pending;
    MediaSendLog log(common, job.kind, QStringLiteral("bob"));
    MediaSendLoop(gateway, log, {}, stop).Run(job);
}

} // namespace

class TestKilledInFlight : public QObject
{
    Q_OBJECT
private slots:
    void acceptedBatchIsNotSentAgain_data();
    void acceptedBatchIsNotSentAgain();
    // The second process's part; skipped when the test runs on its own.
    void killedInFlightChild();
};

void TestKilledInFlight::acceptedBatchIsNotSentAgain_data()
{
    QTest::addColumn<QString>("kind");
    // The killed run's row once the next send completed it.
    QTest::addColumn<QString>("killedRow");
    QTest::newRow("fax") << "fax" << "select ID from FaxSendLog where 状态=1 and 标题='报价(发送中断)'";
    QTest::newRow("voice") << "voice" << "select ID from VoiceSendLog where 状态=1 and 语音标题='报价(发送中断)'";
    QTest::newRow("mms") << "mms" << "select ID from mmssendlog where State=1 and 标题='新品(发送中断)'";
}

void TestKilledInFlight::acceptedBatchIsNotSentAgain()
{
    QFETCH(QString, kind);
    QFETCH(QString, killedRow);
    SmsTestDatabase db;
    TCommon &common = db.Common();
    const QStringList numbers = MobileNumbers(PendingNumbers);
    if (kind == QStringLiteral("mms")) {
        MmsSendStore(common, QStringLiteral("bob"))
            .WritePending(-1, QStringLiteral("新品"), InFlightFrames, TypedOnly(numbers, QString()));
    } else {
        const MediaKind mediaKind = kind == QStringLiteral("fax") ? MediaKind::Fax : MediaKind::Voice;
        MediaSendLog(common, mediaKind, QStringLiteral("bob"))
            .SavePending(-1, {{mediaKind == MediaKind::Fax ? QStringLiteral("标题") : QStringLiteral("语音标题"),
                               QStringLiteral("报价")}},
                         TypedOnly(numbers, LogTablesOf(mediaKind).typedUnit));
    }

    const QByteArray output = KillChildAtLine(QStringLiteral("tst_killedinflight"), QStringLiteral("killedInFlightChild"),
                                              {{QString::fromLatin1(InFlightFolderVariable), db.DataFolder()},
                                               {QString::fromLatin1(InFlightKindVariable), kind}},
                                              HangingLine);
    QVERIFY2(output.contains(HangingLine), output.constData());

    // The next log-in names exactly the numbers written ahead; the pending message no longer
    // holds them, so sending it again sends none of them twice.
    RegisterMediaSendKinds();
    SendRecovery::RecoverEndedRuns(common, QStringLiteral("bob"));
    QCOMPARE(TakeNoticedNumbers(common, QStringLiteral("bob")), numbers.mid(0, 100));
    FakeMediaGateway next;
    ResendPending(common, kind, next);
    const QStringList accepted = numbers.mid(0, 100);
    QStringList sentAgain;
    for (const MediaGatewayCall &call : next.calls)
        sentAgain << call.numbers;
    QCOMPARE(sentAgain, numbers.mid(100));
    const QStringList killed = Column(common, killedRow);
    QCOMPARE(killed.size(), 1);
    QCOMPARE(PendingNumbersOf(common, kind, killed.first().toLongLong()), accepted);
}

void TestKilledInFlight::killedInFlightChild()
{
    if (!TakeChildDataFolder(InFlightFolderVariable))
        QSKIP_CHILD_BODY("the second process of acceptedBatchIsNotSentAgain");
    TCommon common;
    common.CurrentUserId = QStringLiteral("bob");
    HangAfterFirstBatchGateway gateway;
    ResendPending(common, QString::fromLatin1(qgetenv(InFlightKindVariable)), gateway);
    QFAIL("the run was not killed inside its first call");
}

QTEST_MAIN(TestKilledInFlight)
#include "tst_killedinflight.moc"
