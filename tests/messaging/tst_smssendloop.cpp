// The SMS send loop against a fake gateway on an embedded database: batches and segments, the
// PHS split, the ClientSeq lists, the retry question, the log rows and the emptied queue.
#include "FakeSmsGateway.h"
#include "SmsTestDatabase.h"

#include "messaging/AccountBalance.h"
#include "messaging/SmsDraftStore.h"
#include "messaging/SmsMessages.h"

#include "messaging/SmsSendLogStore.h"
#include "messaging/SmsSendLoop.h"
#include "core/SendRecovery.h"

class TestSmsSendLoop : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void batchesAndSegments_data();
    void batchesAndSegments();
    void phsNumbersGetShorterSegments();
    void clientSeqListsOnEveryRow();
    void declinedSecondSegmentStops();
    void stopReadAtTheProgressStep_data();
    void stopReadAtTheProgressStep();
    void pendingSmsLosesNumbersInFlight_data();
    void pendingSmsLosesNumbersInFlight();
    void retriedSegmentStillNotesFailure();
    void nothingSentLeavesNoRow();
    void droppedNumbersAreNotLogged();
    void wholeLongTextIsLogged();
    void scheduledNoteAndPush();
    void interactiveGoesToVendor();
    void noReplyQuestionSaysItMayHaveGone();
    void failedLogStopsTheSend_data();
    void failedLogStopsTheSend();
    void fullDiskNeverSendsTwice();
    void lostAnswerDeclinedIsHeldAndNamed();
    void rowsGoneUnderTheRunAreNamed();
    void failedGatewayStatementEndsAsKilled();

private:
    SmsSendOutcome Send(const SmsSendJob &job);
    SmsSendJob QueueJob(int numbers, int textChars);

    std::unique_ptr<SmsTestDatabase> db_;
    FakeSmsGateway gateway_;
    QList<bool> answers_;
    QStringList questions_;
    QStringList typedSent_;
    bool stop_ = false;
};

void TestSmsSendLoop::init()
{
    db_ = std::make_unique<SmsTestDatabase>();
    gateway_ = FakeSmsGateway();
    answers_.clear();
    questions_.clear();
    typedSent_.clear();
    stop_ = false;
}

void TestSmsSendLoop::cleanup()
{
    db_.reset();
}

SmsSendOutcome TestSmsSendLoop::Send(const SmsSendJob &job)
{
    SmsSendLogStore log(db_->Common(), QStringLiteral("bob"));
    SmsSendLoop::Host host;
    host.askRetry = [this](const QString &question) {
        questions_ << question;
        return answers_.isEmpty() ? false : answers_.takeFirst();
    };
    host.typedNumberSent = [this](const QString &number) { typedSent_ << number; };
    SmsSendLoop loop(gateway_, log, host, stop_);
    return loop.Run(job, QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
}

// Queues the numbers and builds the job as the window collects it.
SmsSendJob TestSmsSendLoop::QueueJob(int numbers, int textChars)
{
    db_->QueueNumbers(MobileNumbers(numbers));
    SmsSendJob job;
    job.recipients = QueuedRecipients(db_->Common());
    job.composedText = QString(textChars, QChar(0x4fe1));
    job.logNote = QStringLiteral("普通短信");
    return job;
}

void TestSmsSendLoop::batchesAndSegments_data()
{
    QTest::addColumn<int>("numbers");
    QTest::addColumn<QList<int>>("batchSizes");
    QTest::addColumn<QList<bool>>("sameBlock");
    QTest::newRow("450") << 450 << QList<int>{200, 200, 50} << QList<bool>{false, false, true};
    QTest::newRow("400") << 400 << QList<int>{200, 200} << QList<bool>{false, false};
    QTest::newRow("one short batch") << 120 << QList<int>{120} << QList<bool>{false};
}

void TestSmsSendLoop::batchesAndSegments()
{
    QFETCH(int, numbers);
    QFETCH(QList<int>, batchSizes);
    QFETCH(QList<bool>, sameBlock);
    SmsSendJob job = QueueJob(numbers, 100);
    int maximum = 0;
    SmsSendLoop::Host host;
    SmsSendLogStore log(db_->Common(), QStringLiteral("bob"));
    host.progress = [&maximum](int, int max) { maximum = max; };
    SmsSendLoop loop(gateway_, log, host, stop_);
    const SmsSendOutcome outcome = loop.Run(job);

    QCOMPARE(gateway_.calls.size(), batchSizes.size() * 2);
    QCOMPARE(maximum, batchSizes.size() * 2);
    for (int i = 0; i < gateway_.calls.size(); ++i) {
        QCOMPARE(gateway_.calls.at(i).numbers.size(), batchSizes.at(i / 2));
        QCOMPARE(gateway_.calls.at(i).isSameBlock, sameBlock.at(i / 2));
        QCOMPARE(gateway_.calls.at(i).content.size(), i % 2 == 0 ? 70 : 30);
    }
    QVERIFY(outcome.sentAnything);
    QVERIFY(!outcome.failureNoted);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 0);
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers")), numbers);
    QCOMPARE(db_->Value(QStringLiteral("select 内容条数 from smssendlog")).toInt(), 2);
    QCOMPARE(db_->Value(QStringLiteral("select 接收号码个数 from smssendlog")).toInt(), numbers);
    QCOMPARE(db_->Value(QStringLiteral("select 说明 from smssendlog")).toString(), QStringLiteral("普通短信"));
}

void TestSmsSendLoop::phsNumbersGetShorterSegments()
{
    SmsSendJob job;
    job.recipients << SmsRecipient{QStringLiteral("010123456789"), {}, QStringLiteral("新号码"), 0}
                   << SmsRecipient{QStringLiteral("13800000000"), {}, QStringLiteral("新号码"), 0}
                   << SmsRecipient{QStringLiteral("955880"), {}, QStringLiteral("新号码"), 0};
    job.composedText = QString(100, QLatin1Char('x'));
    const SmsSendOutcome outcome = Send(job);
    QCOMPARE(gateway_.calls.size(), 4);
    QCOMPARE(gateway_.calls.at(0).numbers, (QStringList{QStringLiteral("13800000000"), QStringLiteral("955880")}));
    QCOMPARE(gateway_.calls.at(1).content.size(), 30);
    QCOMPARE(gateway_.calls.at(2).numbers, QStringList{QStringLiteral("010123456789")});
    QCOMPARE(gateway_.calls.at(2).content.size(), 56);
    QCOMPARE(gateway_.calls.at(3).content.size(), 44);
    QCOMPARE(outcome.phsSegments, 2);
    QCOMPARE(db_->Value(QStringLiteral("select 内容条数 from smssendlog")).toInt(), 2);
    QCOMPARE(typedSent_.size(), 3);
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers where 单位='新号码' and 姓名=''")), 3);
}

void TestSmsSendLoop::clientSeqListsOnEveryRow()
{
    SmsSendJob job = QueueJob(3, 100);
    job.recipients << SmsRecipient{QStringLiteral("13811112222"), {}, QStringLiteral("新号码"), 0};
    Send(job);
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers where ClientSeq='|3000000001||3000000002|'")), 4);
}

void TestSmsSendLoop::declinedSecondSegmentStops()
{
    SmsSendJob job = QueueJob(450, 100);
    gateway_.results = {0, 17};
    answers_ = {false};
    const SmsSendOutcome outcome = Send(job);
    QVERIFY(stop_);
    QVERIFY(outcome.failureNoted);
    QCOMPARE(gateway_.calls.size(), 2);
    QCOMPARE(questions_, QStringList{QStringLiteral("第1-2短信发送失败。原因：错误17(17)\r\n是否继续重发该条?"
                                                    "选择'是'继续发送，选择'否'结束发送")});
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers where ClientSeq='|3000000001|'")), 200);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 250);
    QVERIFY(SmsSendEndMessage(outcome.failureNoted, stop_).startsWith(QStringLiteral("短信发送被终止\r\n")));
}

// A cancel click waits in the event queue while a call is in flight and is read at the next
// progress step: no call follows it. Only the call in flight completes.
void TestSmsSendLoop::stopReadAtTheProgressStep_data()
{
    QTest::addColumn<int>("numbers");
    QTest::addColumn<int>("textChars");
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("logged");
    QTest::addColumn<int>("leftUnsent");
    QTest::addColumn<int>("callsLeft");
    QTest::newRow("second of three segments") << 1 << 150 << 2 << 1 << 1 << 0 << 2;
    QTest::newRow("second of two batches") << 250 << 10 << 2 << 1 << 200 << 50 << 1;
}

void TestSmsSendLoop::stopReadAtTheProgressStep()
{
    QFETCH(int, numbers);
    QFETCH(int, textChars);
    QFETCH(int, stopAt);
    QFETCH(int, calls);
    QFETCH(int, logged);
    QFETCH(int, leftUnsent);
    QFETCH(int, callsLeft);
    const SmsSendJob job = QueueJob(numbers, textChars);
    SmsSendLoop::Host host;
    host.progress = [this, stopAt](int position, int) {
        if (position == stopAt)
            stop_ = true;
    };
    SmsSendLogStore log(db_->Common(), QStringLiteral("bob"));
    const SmsSendOutcome outcome = SmsSendLoop(gateway_, log, host, stop_).Run(job);
    QCOMPARE(gateway_.calls.size(), calls);
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers")), logged);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), numbers - logged);
    QCOMPARE(outcome.leftUnsent, leftUnsent);
    QCOMPARE(outcome.callsLeft, callsLeft);
    QVERIFY(outcome.Stopped(stop_));
    // A stop after the last call stopped nothing.
    SmsSendOutcome complete = outcome;
    complete.leftUnsent = complete.callsLeft = 0;
    QVERIFY(!complete.Stopped(true));
}

// A pending SMS being sent: each typed number leaves it before its call, so that a send killed
// during the call cannot leave it there to be sent again; a call that did not go out gives it back.
void TestSmsSendLoop::pendingSmsLosesNumbersInFlight_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("leftInDraft");
    QTest::newRow("accepted") << 0 << 0;
    QTest::newRow("refused") << 17 << 3;
}

void TestSmsSendLoop::pendingSmsLosesNumbersInFlight()
{
    QFETCH(int, result);
    QFETCH(int, leftInDraft);
    db_->Common().ExecSql(QStringLiteral("insert into smsoutbox (短信内容,userId) values ('通知','bob')"));
    const qint64 draftId = db_->Value(QStringLiteral("select max(编号) from smsoutbox")).toLongLong();
    SmsSendJob job;
    for (const QString &number : MobileNumbers(3)) {
        db_->Common().ExecSql(QStringLiteral("insert into SmsOutboxNumbers (编号,手机号码,userId) values (?,?,'bob')"),
                              {draftId, number});
        job.recipients << SmsRecipient{number, {}, QStringLiteral("新号码"), 0};
    }
    job.composedText = QStringLiteral("通知");
    job.draftId = draftId;
    const QString draftNumbers = QStringLiteral("SmsOutboxNumbers where 编号=%1").arg(draftId);
    int inDraftDuringCall = -1;
    gateway_.duringCall = [&] { inDraftDuringCall = db_->Count(draftNumbers); };
    gateway_.results = {result};
    Send(job);
    QCOMPARE(inDraftDuringCall, 0);
    QCOMPARE(db_->Count(draftNumbers), leftInDraft);
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers")), 3 - leftInDraft);
}

void TestSmsSendLoop::retriedSegmentStillNotesFailure()
{
    SmsSendJob job = QueueJob(5, 10);
    gateway_.results = {9};
    answers_ = {true};
    const SmsSendOutcome outcome = Send(job);
    QCOMPARE(gateway_.calls.size(), 2);
    QVERIFY(outcome.failureNoted);
    QVERIFY(!stop_);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 0);
    QVERIFY(SmsSendEndMessage(outcome.failureNoted, stop_).startsWith(QStringLiteral("短信发送结束\r\n")));
    QVERIFY(SmsSendEndMessage(false, false).isEmpty());
}

void TestSmsSendLoop::nothingSentLeavesNoRow()
{
    // The running row of a send on another computer is that send's own: it stays.
    db_->Common().ExecSql(QStringLiteral(
        "insert into smssendlog (短信内容,内容条数,接收号码个数,UserId) values ('SMSContent',-1,-1,'bob')"));
    SmsSendJob job = QueueJob(5, 10);
    gateway_.results = {3};
    const SmsSendOutcome outcome = Send(job);
    QVERIFY(!outcome.sentAnything);
    QCOMPARE(db_->Count(QStringLiteral("smssendlog")), 1);
    QCOMPARE(db_->Count(QStringLiteral("smssendlog where 短信内容='SMSContent'")), 1);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 5);
}

void TestSmsSendLoop::droppedNumbersAreNotLogged()
{
    SmsSendJob job = QueueJob(3, 10);
    job.recipients << SmsRecipient{QStringLiteral("12345"), {}, QStringLiteral("新号码"), 0};
    gateway_.rejected = {job.recipients.at(1).number, QStringLiteral("12345")};
    const SmsSendOutcome outcome = Send(job);
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers")), 2);
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers where 手机号码=") + QLatin1Char('\'')
                        + job.recipients.at(1).number + QLatin1Char('\'')),
             0);
    // The dropped queue row stays for another attempt; the typed one stays in the box.
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 1);
    QVERIFY(typedSent_.isEmpty());
    QVERIFY(outcome.failureNoted);
}

void TestSmsSendLoop::wholeLongTextIsLogged()
{
    SmsSendJob job = QueueJob(2, 1200);
    job.push = true;
    job.url = QStringLiteral("http://wap.example.cn/a");
    Send(job);
    const QString logged = db_->Value(QStringLiteral("select 短信内容 from smssendlog")).toString();
    QCOMPARE(logged, job.composedText + QStringLiteral("(WAP网址:http://wap.example.cn/a)"));
    QCOMPARE(db_->Value(QStringLiteral("select 说明 from smssendlog")).toString(), QStringLiteral("WAPPush"));
    QCOMPARE(gateway_.calls.first().kind, QStringLiteral("push"));
}

void TestSmsSendLoop::scheduledNoteAndPush()
{
    SmsSendJob job = QueueJob(1, 10);
    job.schTime = QStringLiteral("20260306083000");
    QDateTime before = QDateTime::currentDateTime();
    before.setTime(QTime(before.time().hour(), before.time().minute(), before.time().second()));
    Send(job);
    QCOMPARE(gateway_.calls.first().schTime, job.schTime);
    // The moment the send ended, not the one it started at (10:00 of the 5th).
    const QDateTime sentAt = QDateTime::fromString(db_->Value(QStringLiteral("select 发送时间 from smssendlog")).toString(),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY2(sentAt >= before && sentAt <= QDateTime::currentDateTime(), qPrintable(sentAt.toString()));
    QCOMPARE(db_->Value(QStringLiteral("select 说明 from smssendlog")).toString(),
             QStringLiteral("普通短信(定时短信 20260306083000)"));
    QCOMPARE(SmsSendLogStore::NoteText(QString(60, QLatin1Char('n')), false, job.schTime).size(),
             SmsSendLogStore::NoteChars);
}

void TestSmsSendLoop::interactiveGoesToVendor()
{
    SmsSendJob job = QueueJob(1, 10);
    job.recipients << SmsRecipient{QStringLiteral("02112345678"), {}, QStringLiteral("新号码"), 0};
    job.interactive = true;
    Send(job);
    QCOMPARE(gateway_.calls.size(), 2);
    QCOMPARE(gateway_.calls.at(0).kind, QStringLiteral("vendor"));
    QCOMPARE(gateway_.calls.at(1).kind, QStringLiteral("sms"));
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers where ClientSeq='|0|'")), 1);
}

void TestSmsSendLoop::noReplyQuestionSaysItMayHaveGone()
{
    SmsSendJob job = QueueJob(2, 10);
    gateway_.results = {SmsGateway::NoReplyCode};
    answers_ = {true};
    const SmsSendOutcome outcome = Send(job);
    QCOMPARE(questions_.size(), 1);
    QCOMPARE(questions_.first(), QStringLiteral("第1-1短信发送结果未知，可能已发送。原因：错误-100(-100)\r\n"
                                                "是否继续重发该条?重发可能使对方重复收到该条短信。"
                                                "选择'是'继续发送，选择'否'结束发送"));
    QCOMPARE(gateway_.calls.size(), 2);
    QVERIFY(outcome.sentAnything);
}

// 450 numbers in three batches of one segment; the failing writes decide how far the send gets.
// A batch whose numbers cannot be written ahead does not go out. Accepted numbers leave the
// queue whatever happens to their log; a number row that still lacks its ClientSeq after the
// write was tried again is told; a final row that cannot be written leaves the running row with
// its numbers for the next send to complete. "table kind" of each failing write.
void TestSmsSendLoop::failedLogStopsTheSend_data()
{
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("unlogged");
    QTest::addColumn<int>("queueLeft");
    QTest::addColumn<int>("logRows");
    QTest::addColumn<int>("numberRows");
    QTest::newRow("running row") << QStringList{"smssendlog INSERT"} << 0 << 0 << 450 << 0 << 0;
    QTest::newRow("numbers written ahead") << QStringList{"SendLogNumbers INSERT"} << 0 << 0 << 450 << 0 << 0;
    QTest::newRow("numbers of the first batch") << QStringList{"SendLogNumbers UPDATE"} << 1 << 200 << 250 << 1 << 200;
    QTest::newRow("numbers and the queue's delete")
        << QStringList{"SendLogNumbers UPDATE", "sendqueue DELETE"} << 1 << 200 << 450 << 1 << 200;
    QTest::newRow("final row") << QStringList{"smssendlog UPDATE"} << 3 << 0 << 0 << 1 << 450;
}

void TestSmsSendLoop::failedLogStopsTheSend()
{
    QFETCH(QStringList, failing);
    QFETCH(int, calls);
    QFETCH(int, unlogged);
    QFETCH(int, queueLeft);
    QFETCH(int, logRows);
    QFETCH(int, numberRows);
    SmsSendJob job = QueueJob(450, 10);
    for (const QString &write : failing)
        MakeWritesFail(db_->Common(), write.section(u' ', 0, 0), write.section(u' ', 1, 1));
    const SmsSendOutcome outcome = Send(job);
    QCOMPARE(gateway_.calls.size(), calls);
    // The run tells why it stopped.
    QVERIFY2(outcome.logError.contains(QStringLiteral("disk I/O error")), qPrintable(outcome.logError));
    QCOMPARE(outcome.unloggedNumbers.size(), unlogged);
    if (unlogged > 0)
        QCOMPARE(outcome.unloggedNumbers.first(), job.recipients.first().number);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), queueLeft);
    QCOMPARE(db_->Count(QStringLiteral("smssendlog")), logRows);
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers")), numberRows);
    const QString message = SmsLogFailureMessage(outcome.logError, outcome.sentAnything, outcome.callsLeft == 0);
    QVERIFY(message.contains(QStringLiteral("保存失败，原因：")));
    const QString named = SmsLoggedNumbers(outcome.sentNumbers, outcome.unloggedNumbers);
    QCOMPARE(named.contains(SmsMessage::WithoutSequence), unlogged > 0);
    QCOMPARE(named.contains(job.recipients.at(unlogged > 0 ? unlogged - 1 : 0).number), calls > 0);
    QCOMPARE(message.startsWith(QStringLiteral("短信发送失败")), calls == 0);
    // Written ahead, the numbers are in the log; only their sequence numbers are missing.
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers where ClientSeq=''")), unlogged);
    QVERIFY(!named.contains(QStringLiteral("没有记入发送记录")));
}

// The disk fills up after the service accepted the first batch: neither its log nor the delete
// of its queue rows can be written. Once there is room again, the next send over the queue as it
// stands never sends those 200 again: they leave the list, already logged, told as sent (as the
// end of the first send told them), not as of an unknown result.
void TestSmsSendLoop::fullDiskNeverSendsTwice()
{
    const SmsSendJob first = QueueJob(450, 10);
    MakeWritesFail(db_->Common(), QStringLiteral("SendLogNumbers"), QStringLiteral("UPDATE"));
    MakeWritesFail(db_->Common(), QStringLiteral("sendqueue"), QStringLiteral("DELETE"));
    Send(first);
    QCOMPARE(gateway_.calls.size(), 1);
    db_->Common().ExecSql(QStringLiteral("drop trigger fail_SendLogNumbers_UPDATE"));
    db_->Common().ExecSql(QStringLiteral("drop trigger fail_sendqueue_DELETE"));
    // Saved as a pending SMS now, the list holds only what did not go.
    const qint64 draftId = SmsDraftStore::Save(db_->Common(), QStringLiteral("bob"),
                                               OpenedComposerList(db_->Common()), -1, SmsDraft{}, {});
    QCOMPARE(db_->Count(QStringLiteral("SmsOutboxNumbers where 编号=%1").arg(draftId)), 250);

    gateway_ = FakeSmsGateway();
    stop_ = false;
    // What the composer does before it collects the list: the ended run is finished and told.
    SendRecovery::Register(SmsSendLogStore::RunKind());
    QCOMPARE(SendRecovery::RecoverEndedRuns(db_->Common(), QStringLiteral("bob")), 1);
    const QList<SendNotice> notices = SendRecovery::UnseenNotices(db_->Common(), QStringLiteral("bob"));
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().sent.size(), 200);
    QCOMPARE(notices.first().sent.first(), first.recipients.first().number);
    QVERIFY(notices.first().mayHaveGone.isEmpty());
    SmsSendJob again = first;
    again.recipients = QueuedRecipients(db_->Common());
    QCOMPARE(again.recipients.size(), 250);
    const SmsSendOutcome outcome = Send(again);
    QStringList sent;
    for (const GatewayCall &call : gateway_.calls)
        sent << call.numbers;
    QCOMPARE(sent.size(), 250);
    QCOMPARE(sent.first(), first.recipients.at(200).number);
    QVERIFY(outcome.logError.isEmpty());
    QCOMPARE(outcome.leftUnsent, 0);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 0);
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers")), 450);
    // The first send's row holds the 200 without a sequence number: they may have gone.
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers where ClientSeq=''")), 200);
}

// The answer to the first batch was lost and the user does not retry: its numbers stay in the list
// but are held, and the end message names them as of unknown result, not as failed.
void TestSmsSendLoop::lostAnswerDeclinedIsHeldAndNamed()
{
    SmsSendJob job = QueueJob(250, 10);
    gateway_.results = {SmsGateway::NoReplyCode};
    answers_ = {false};
    const SmsSendOutcome outcome = Send(job);
    QCOMPARE(outcome.unknownNumbers, MobileNumbers(200));
    QCOMPARE(db_->Count(QStringLiteral("sendqueue where InFlight is null")), 250);
    QCOMPARE(SendHolds::Among(db_->Common(), QStringLiteral("bob"), SmsSendLogStore::TableName,
                                     MobileNumbers(250)).All(),
             MobileNumbers(200));
    const QString numbers = SmsEndNumbers(outcome.unknownNumbers, outcome.vanishedNumbers, {});
    QVERIFY(numbers.contains(QStringLiteral("结果未知，可能已经发出")));
    QVERIFY(numbers.contains(MobileNumbers(200).last()));
    // The 50 never tried are the only "failed or unsent" ones.
    QVERIFY(outcome.leftUnsent > outcome.unknownNumbers.size());
}

// The same user's opener on another computer deleted rows during the run: they are named as not
// sent, and the run counts as stopped ("被终止"), not as a success.
void TestSmsSendLoop::rowsGoneUnderTheRunAreNamed()
{
    SmsSendJob job = QueueJob(250, 10);
    db_->Common().ExecSql(QStringLiteral("delete from sendqueue where 手机号码 in ('%1','%2')")
                              .arg(MobileNumbers(250).at(0), MobileNumbers(250).at(220)));
    const SmsSendOutcome outcome = Send(job);
    QCOMPARE(outcome.vanishedNumbers, (QStringList{MobileNumbers(250).at(0), MobileNumbers(250).at(220)}));
    QVERIFY(outcome.Stopped(false));
    QVERIFY(SmsSendEndMessage(outcome.failureNoted, outcome.Stopped(false), false).startsWith(QStringLiteral("短信发送被终止")));
    QCOMPARE(gateway_.calls.size(), 2);
}


// A statement of the gateway fails during the second batch's call (its balance write, on a disk
// that refuses it): the run ends by itself and says why, as a killed one. Recovery names the
// batch written ahead as may-have-gone and holds it with the first, logged one.
void TestSmsSendLoop::failedGatewayStatementEndsAsKilled()
{
    const SmsSendJob job = QueueJob(450, 10);
    db_->Common().ExecSql(QStringLiteral("insert into account (UserId,Balance) values ('bob',100)"));
    MakeWritesFail(db_->Common(), QStringLiteral("account"), QStringLiteral("UPDATE"));
    gateway_.duringCall = [this] {
        if (gateway_.calls.size() == 2)
            LowerStoredBalance(db_->Common(), BalanceColumn::Service, 20);
    };
    const SmsSendOutcome outcome = Send(job);
    QCOMPARE(gateway_.calls.size(), 2);
    QVERIFY2(outcome.logError.contains(QStringLiteral("disk I/O error")), qPrintable(outcome.logError));

    SendRecovery::Register(SmsSendLogStore::RunKind());
    QCOMPARE(SendRecovery::RecoverEndedRuns(db_->Common(), QStringLiteral("bob")), 1);
    const QList<SendNotice> notices = SendRecovery::UnseenNotices(db_->Common(), QStringLiteral("bob"));
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().mayHaveGone, MobileNumbers(450).mid(200, 200));
    QCOMPARE(SendHolds::Among(db_->Common(), QStringLiteral("bob"), SmsSendLogStore::TableName,
                                     MobileNumbers(450)).All(),
             MobileNumbers(400));
}

QTEST_GUILESS_MAIN(TestSmsSendLoop)
#include "tst_smssendloop.moc"
