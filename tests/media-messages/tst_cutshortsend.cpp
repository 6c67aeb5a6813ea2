// Fax and MMS sends to contacts' numbers cut short: a second process killed (SIGKILL) after the
// service took its first batch, in the reply wait or in the pace pause before the next batch.
// This process then logs in as the program does and opens the composer again from the same
// contacts: the notice names exactly the numbers written ahead, the send asks before they go
// again, and without a yes the service gets none of them twice; a send whose list holds only the
// killed run's rows names them before it says the list is empty. Beside it: a run whose marker
// cannot be written makes no call, an answer lost and not sent again is told as of unknown result
// and asked about at the next send, and queue rows gone under a run are named, not "发送成功".
#include "MediaTestSupport.h"

#include "core/DataFolder.h"
#include "core/RunMarker.h"
#include "core/SendNoticeWindow.h"
#include "media-messages/MediaSendLoop.h"
#include "media-messages/MmsSendRun.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>


namespace {

const char CutShortFolderVariable[] = "PELMARK_TEST_CUT_SHORT_FOLDER";
const char CutShortKindVariable[] = "PELMARK_TEST_CUT_SHORT_KIND";
const char CutShortPlaceVariable[] = "PELMARK_TEST_CUT_SHORT_PLACE";
constexpr int ContactNumbers = 150;

const QList<MmsFrame> TextFrame{MmsFrame{QString(), QStringLiteral("您好"), QString(), QString()}};

// The run of the kind over the user's queue, as the composer starts it.
void SendQueue(TCommon &common, const QString &kind, MediaGateway &gateway)
{
    bool stop = false;
    if (kind == QStringLiteral("mms")) {
        MmsSendRun run(gateway, common, QStringLiteral("bob"), {}, stop);
        run.Run(MmsSendJob{-1, QStringLiteral("新品"), TextFrame, QueueRecipients(common)},
                DataFolder::FilePath(QStringLiteral("smil")));
        return;
    }
    MediaSendJob job;
    job.recipients = QueueRecipients(common);
    job.title = QStringLiteral("报价");
    job.file = DataFolder::FilePath(QStringLiteral("a.doc"));
    MediaSendLog log(common, MediaKind::Fax, QStringLiteral("bob"));
    MediaSendLoop(gateway, log, {}, stop).Run(job);
}

// Logs in as the program does; each notice window is read and closed as the user would. The
// numbers they named.
QStringList LogInReadingNotices(TCommon &common)
{
    QStringList named;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&named] {
        auto *window = qobject_cast<SendNumbersDialog *>(QApplication::activeModalWidget());
        if (!window)
            return;
        static const QRegularExpression number(QStringLiteral("^\\d+$"));
        for (const QString &line : window->NumbersText().split(QLatin1Char('\n'))) {
            if (number.match(line).hasMatch())
                named << line;
        }
        window->accept();
    });
    closer.start();
    SendNotices::AtLogIn(common, nullptr);
    return named;
}

// A composer of the kind with its message filled in, over the queue as it stands.
class CutShortComposer
{
public:
    CutShortComposer(TCommon &common, const QString &kind, MediaGateway &gateway, const QString &folder)
    {
        const QString settings = folder + QStringLiteral("/save.dat");
        if (kind == QStringLiteral("mms")) {
            mms_ = std::make_unique<ScriptedMmsSendForm>(nullptr, common, gateway, settings);
            mms_->ADOQuery1.Open();
            mms_->Edit1->setText(QStringLiteral("新品"));
            mms_->LoadLogged({QStringLiteral("新品"), TextFrame});
        } else {
            fax_ = std::make_unique<ScriptedFaxSendForm>(nullptr, common, gateway, settings);
            fax_->ADOQuery1.Open();
            fax_->AddDocument(MakeDocument(folder, QStringLiteral("b.doc"), 10));
        }
    }
    void Send()
    {
        if (mms_)
            mms_->SendMessages();
        else
            fax_->SendClick();
    }
    void AnswerHeld(bool send)
    {
        if (mms_)
            mms_->sendHeld = send;
        else
            fax_->sendHeld = send;
    }
    const QList<QStringList> &HeldAsked() const { return mms_ ? mms_->heldAsked : fax_->heldAsked; }
    const QStringList &Informed() const { return mms_ ? mms_->informed : fax_->informed; }
    const QStringList &EndNumbers() const { return mms_ ? mms_->endNumbers : fax_->endNumbers; }
    const QStringList &Noticed() const { return mms_ ? mms_->noticed : fax_->noticed; }
    void OnHeldAsked(const std::function<void(const HeldNumbers &)> &told)
    {
        if (mms_)
            mms_->onHeldAsked = told;
        else
            fax_->onHeldAsked = told;
    }
    void SetRetryAnswers(const QList<bool> &answers)
    {
        if (mms_)
            mms_->retryAnswers = answers;
        else
            fax_->retryAnswers = answers;
    }

private:
    std::unique_ptr<ScriptedFaxSendForm> fax_;
    std::unique_ptr<ScriptedMmsSendForm> mms_;
};

// The composer opened again from the same contacts (the opener empties the queue and fills it),
// sending through a gateway of its own.
struct ComposerFromContacts
{
    ComposerFromContacts(SmsTestDatabase &db, const QString &kind, const QStringList &numbers)
        : composer(Refilled(db, numbers), kind, gateway, files.path())
    {
    }
    static TCommon &Refilled(SmsTestDatabase &db, const QStringList &numbers)
    {
        db.Common().RecoverEndedSends();
        db.QueueNumbers(numbers);
        return db.Common();
    }
    FakeMediaGateway gateway;
    QTemporaryDir files;
    CutShortComposer composer;
};

QStringList SentNumbers(const FakeMediaGateway &gateway)
{
    QStringList numbers;
    for (const MediaGatewayCall &call : gateway.calls)
        numbers << call.numbers;
    return numbers;
}

QString StoppedText(const QString &kind)
{
    return kind == QStringLiteral("mms") ? QStringLiteral("彩信发送被终止") : QStringLiteral("传真发送被终止");
}

QString EndedText(const QString &kind)
{
    return kind == QStringLiteral("mms") ? QStringLiteral("彩信发送结束") : QStringLiteral("传真发送结束");
}

// A second process sends the user's queue and is killed after the service took its first batch.
bool KillAfterFirstBatch(SmsTestDatabase &db, const QString &kind, const QString &place)
{
    MakeDocument(db.DataFolder(), QStringLiteral("a.doc"), 10);
    const QByteArray output = KillChildAtLine(QStringLiteral("tst_cutshortsend"), QStringLiteral("killedRunChild"),
                                              {{QString::fromLatin1(CutShortFolderVariable), db.DataFolder()},
                                               {QString::fromLatin1(CutShortKindVariable), kind},
                                               {QString::fromLatin1(CutShortPlaceVariable), place}},
                                              HangingLine);
    return output.contains(HangingLine);
}

void AddKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("fax") << "fax";
    QTest::newRow("mms") << "mms";
}

} // namespace

class TestCutShortSend : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void killedRunIsNamedAndNotSentAgain_data();
    void killedRunIsNamedAndNotSentAgain();
    // The second process's part; skipped when the test runs on its own.
    void killedRunChild();
    void refusedNumbersStayHeldThroughASecondKill_data();
    void refusedNumbersStayHeldThroughASecondKill();
    // The second run of it: logs in, sends again from the same contacts, says no to the held
    // numbers and is killed in its first call.
    void refusedThenKilledChild();
    void onlyLeftBehindRowsAreStillNamed_data();
    void onlyLeftBehindRowsAreStillNamed();
    void unwritableMarkerMakesNoCall_data();
    void unwritableMarkerMakesNoCall();
    void lostAnswerIsOfUnknownResult_data();
    void lostAnswerIsOfUnknownResult();
    void rowsGoneUnderTheRunAreNamed_data();
    void rowsGoneUnderTheRunAreNamed();
    void typedListNamesWhatNeverWent();
    void typedMmsListNamesWhatNeverWent();
    void finishedMmsRunKeepsNoNumbers();
};

void TestCutShortSend::init()
{
    RegisterMediaSendKinds();
}

void TestCutShortSend::killedRunIsNamedAndNotSentAgain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("place");
    QTest::newRow("fax, reply wait") << "fax" << "reply";
    QTest::newRow("fax, pace pause") << "fax" << "pace";
    QTest::newRow("mms, reply wait") << "mms" << "reply";
    QTest::newRow("mms, pace pause") << "mms" << "pace";
}

void TestCutShortSend::killedRunIsNamedAndNotSentAgain()
{
    QFETCH(QString, kind);
    QFETCH(QString, place);
    SmsTestDatabase db;
    TCommon &common = db.Common();
    const QStringList numbers = MobileNumbers(ContactNumbers);
    db.QueueNumbers(numbers);
    QVERIFY(KillAfterFirstBatch(db, kind, place));

    const QStringList writtenAhead = numbers.mid(0, 100);
    QCOMPARE(LogInReadingNotices(common), writtenAhead);
    QCOMPARE(db.Count(QStringLiteral("sendqueue where InFlight is not null")), 0);

    ComposerFromContacts reopened(db, kind, numbers);
    CutShortComposer &composer = reopened.composer;
    const FakeMediaGateway &next = reopened.gateway;
    composer.Send();
    QCOMPARE(composer.HeldAsked(), QList<QStringList>{writtenAhead});
    QCOMPARE(SentNumbers(next), numbers.mid(100));
    // The run sent all it was given: left out on the user's word before the start, the held
    // numbers stopped nothing.
    QVERIFY2(composer.Informed().last().startsWith(EndedText(kind)), qPrintable(composer.Informed().join('\n')));
    // Left out on the user's word, the held numbers are named as such, never as failed.
    QVERIFY2(!composer.Informed().last().contains(QStringLiteral("发送失败或未发送")), qPrintable(composer.Informed().last()));
    QVERIFY(composer.EndNumbers().last().contains(writtenAhead.last()));
    QVERIFY(composer.EndNumbers().last().contains(QStringLiteral("按您的选择没有再次发送")));
    QCOMPARE(db.Count(QStringLiteral("sendqueue where InFlight is not null")), 0);
    QCOMPARE(db.Count(QStringLiteral("SendRunNotice where Seen=0")), 0);

    // Left out on the user's word, their holds ended with that send's end: the next send takes
    // them without asking, once.
    composer.Send();
    QCOMPARE(composer.HeldAsked().size(), 1);
    QCOMPARE(SentNumbers(next), numbers.mid(100) + writtenAhead);
    QCOMPARE(db.Count(QStringLiteral("SendHeldNumbers")), 0);
}

// Killed after batch 1 (100 numbers taken); the next program, from the same contacts, asks about
// the 100, is told no and is killed in its first call, after its write-ahead; a third program
// still asks about the 100 (and the 50 the second run may have sent) and, told no, sends none.
void TestCutShortSend::refusedNumbersStayHeldThroughASecondKill_data()
{
    AddKinds();
}

void TestCutShortSend::refusedNumbersStayHeldThroughASecondKill()
{
    QFETCH(QString, kind);
    SmsTestDatabase db;
    TCommon &common = db.Common();
    const QStringList numbers = MobileNumbers(ContactNumbers);
    db.QueueNumbers(numbers);
    QVERIFY(KillAfterFirstBatch(db, kind, QStringLiteral("pace")));
    const QByteArray second = KillChildAtLine(QStringLiteral("tst_cutshortsend"), QStringLiteral("refusedThenKilledChild"),
                                              {{QString::fromLatin1(CutShortFolderVariable), db.DataFolder()},
                                               {QString::fromLatin1(CutShortKindVariable), kind}},
                                              HangingLine);
    QVERIFY2(second.contains(HangingLine), second.constData());
    QVERIFY2(second.contains("ASKED:100"), second.constData());

    // The second run is told: the 50 it wrote ahead may have gone.
    QCOMPARE(LogInReadingNotices(common), numbers.mid(100));
    ComposerFromContacts reopened(db, kind, numbers);
    CutShortComposer &composer = reopened.composer;
    composer.Send();
    QCOMPARE(composer.HeldAsked().size(), 1);
    QStringList asked = composer.HeldAsked().first();
    asked.sort();
    QCOMPARE(asked, numbers);
    QCOMPARE(SentNumbers(reopened.gateway), QStringList());
}

void TestCutShortSend::refusedThenKilledChild()
{
    if (!TakeChildDataFolder(CutShortFolderVariable))
        QSKIP_CHILD_BODY("the second process of refusedNumbersStayHeldThroughASecondKill");
    RegisterMediaSendKinds();
    TCommon common;
    common.CurrentUserId = QStringLiteral("bob");
    LogInReadingNotices(common);
    const QStringList numbers = MobileNumbers(ContactNumbers);
    common.RecoverEndedSends();
    SmsTestDatabase::QueueNumbersInto(common, numbers);
    HangAfterFirstBatchGateway gateway;
    QTemporaryDir files;
    CutShortComposer composer(common, QString::fromLatin1(qgetenv(CutShortKindVariable)), gateway, files.path());
    composer.AnswerHeld(false);
    composer.OnHeldAsked([](const HeldNumbers &held) {
        std::printf("ASKED:%d\n", int(held.All().size()));
        std::fflush(stdout);
    });
    composer.Send();
    QFAIL("the run was not killed in its first call");
}

void TestCutShortSend::killedRunChild()
{
    if (!TakeChildDataFolder(CutShortFolderVariable))
        QSKIP_CHILD_BODY("the second process of killedRunIsNamedAndNotSentAgain");
    TCommon common;
    common.CurrentUserId = QStringLiteral("bob");
    HangAfterFirstBatchGateway gateway;
    gateway.inPacePause = qgetenv(CutShortPlaceVariable) == "pace";
    SendQueue(common, QString::fromLatin1(qgetenv(CutShortKindVariable)), gateway);
    QFAIL("the run was not killed after its first batch");
}

void TestCutShortSend::onlyLeftBehindRowsAreStillNamed_data()
{
    AddKinds();
}

// The killed run's one batch is all the queue held: the composer still open in the program
// lists nothing, and its send says the list is empty, but first the run is finished and named.
void TestCutShortSend::onlyLeftBehindRowsAreStillNamed()
{
    QFETCH(QString, kind);
    SmsTestDatabase db;
    const QStringList numbers = MobileNumbers(100);
    db.QueueNumbers(numbers);
    QVERIFY(KillAfterFirstBatch(db, kind, QStringLiteral("reply")));
    FakeMediaGateway next;
    QTemporaryDir files;
    CutShortComposer composer(db.Common(), kind, next, files.path());
    composer.Send();
    QCOMPARE(composer.Noticed(), numbers);
    QCOMPARE(composer.Informed().last(), QStringLiteral("发送列表为空，无法发送"));
    QCOMPARE(next.calls.size(), 0);
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 0);
    QCOMPARE(db.Count(kind == QStringLiteral("mms") ? QStringLiteral("mmssendlog where 标题='新品(发送中断)'")
                                                    : QStringLiteral("FaxSendLog where 标题='报价(发送中断)'")),
             1);
}

void TestCutShortSend::unwritableMarkerMakesNoCall_data()
{
    AddKinds();
}

// The data folder has a file where the markers' folder should be (as when it is out of inodes).
void TestCutShortSend::unwritableMarkerMakesNoCall()
{
    QFETCH(QString, kind);
    SmsTestDatabase db;
    db.QueueNumbers(MobileNumbers(3));
    const QString markers = DataFolder::FilePath(QStringLiteral("running"));
    QVERIFY(!QFileInfo::exists(markers));
    QFile blocker(markers);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FakeMediaGateway gateway;
    QTemporaryDir files;
    CutShortComposer composer(db.Common(), kind, gateway, files.path());
    composer.Send();
    QCOMPARE(gateway.calls.size(), 0);
    const QString told = composer.Informed().join(QLatin1Char('\n'));
    QVERIFY2(told.contains(RunMarker::FailureText()), qPrintable(told));
    QCOMPARE(db.Count(QStringLiteral("sendqueue where InFlight is null")), 3);
    QCOMPARE(db.Count(kind == QStringLiteral("mms") ? QStringLiteral("mmssendlog") : QStringLiteral("FaxSendLog")), 0);
}

void TestCutShortSend::lostAnswerIsOfUnknownResult_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("neverLeft");
    for (const char *kind : {"fax", "mms"}) {
        QTest::addRow("%s", kind) << QString::fromLatin1(kind) << false;
        QTest::addRow("%s, the call never left", kind) << QString::fromLatin1(kind) << true;
    }
}

// No answer came (-100) and the user does not send the batch again: the end box names its
// numbers as of unknown result, not as failed or unsent; they stay listed, and the next send asks
// before they go. A call the gateway knows never left (nothing listened at the server's address)
// is none of that: its numbers stay listed unsent, and the next send sends them without asking.
void TestCutShortSend::lostAnswerIsOfUnknownResult()
{
    QFETCH(QString, kind);
    QFETCH(bool, neverLeft);
    SmsTestDatabase db;
    const QStringList numbers = MobileNumbers(3);
    db.QueueNumbers(numbers);
    FakeMediaGateway gateway;
    gateway.results = {-100};
    gateway.surelyNotSent = neverLeft;
    QTemporaryDir files;
    CutShortComposer composer(db.Common(), kind, gateway, files.path());
    composer.SetRetryAnswers({false});
    composer.Send();
    QCOMPARE(gateway.calls.size(), 1);
    const QString end = composer.Informed().last();
    if (neverLeft) {
        QCOMPARE(db.Count(QStringLiteral("sendqueue where InFlight is null")), 3);
        const QString said = composer.Informed().join(u'\n') + composer.EndNumbers().join(u'\n');
        QVERIFY2(!said.contains(QStringLiteral("结果未知")), qPrintable(said));
        QCOMPARE(db.Count(QStringLiteral("SendHeldNumbers")), 0);
        composer.Send();
        QVERIFY(composer.HeldAsked().isEmpty());
        QCOMPARE(gateway.calls.size(), 2);
        QCOMPARE(SentNumbers(gateway).mid(3), numbers);
        return;
    }
    QVERIFY2(end.startsWith(StoppedText(kind)) && !end.contains(QStringLiteral("发送失败或未发送")), qPrintable(end));
    const QString named = composer.EndNumbers().last();
    QVERIFY2(named.contains(QStringLiteral("结果未知，可能已经发出")) && named.contains(numbers.last()), qPrintable(named));
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 3);

    composer.Send();
    QCOMPARE(composer.HeldAsked(), QList<QStringList>{numbers});
    QCOMPARE(gateway.calls.size(), 1);
    HeldNumbers leftOut;
    leftOut.unknown = numbers;
    QCOMPARE(composer.Informed().last(), SendNotices::HeldLeftOutText(leftOut));
    QVERIFY(composer.EndNumbers().last().contains(numbers.first()));
}

void TestCutShortSend::rowsGoneUnderTheRunAreNamed_data()
{
    AddKinds();
}

// While the first batch is in flight the same user's opener on another computer empties the
// queue: the second batch's rows are gone. The run names them as not sent and stops, not
// "发送成功".
void TestCutShortSend::rowsGoneUnderTheRunAreNamed()
{
    QFETCH(QString, kind);
    SmsTestDatabase db;
    const QStringList numbers = MobileNumbers(ContactNumbers);
    db.QueueNumbers(numbers);
    FakeMediaGateway gateway;
    gateway.duringCall = [&db] { db.Common().ExecSql(QStringLiteral("delete from sendqueue where InFlight is null")); };
    QTemporaryDir files;
    CutShortComposer composer(db.Common(), kind, gateway, files.path());
    composer.Send();
    QCOMPARE(SentNumbers(gateway), numbers.mid(0, 100));
    QVERIFY2(composer.Informed().last().startsWith(StoppedText(kind)), qPrintable(composer.Informed().join('\n')));
    const QString named = composer.EndNumbers().last();
    QVERIFY2(named.contains(numbers.last()) && !named.contains(numbers.first()), qPrintable(named));
}

// A typed fax list of 150 cut short after its first batch was answered: the notice names the
// 100 sent and the 50 the typed box held, which died with the program, as never sent.
void TestCutShortSend::typedListNamesWhatNeverWent()
{
    SmsTestDatabase db;
    TCommon &common = db.Common();
    QList<MediaRecipient> typed;
    for (const QString &number : MobileNumbers(150))
        typed << MediaRecipient{number, QString(), QString(), 0};
    MediaSendLog log(common, MediaKind::Fax, QStringLiteral("bob"));
    SendRun run(common, {QStringLiteral("bob"), log.Tables().log, {}, {}, {}});
    run.Begin([&] { return log.InsertRunningRow({{QStringLiteral("标题"), QStringLiteral("报价")}}, QDateTime::currentDateTime()); },
              TypedNumbers(typed));
    {
        SendRun::Ahead ahead(run);
        log.WriteAheadRows(run.RunId(), typed.mid(0, 100), -1);
        ahead.Commit();
    }
    log.SetClientSeq(run.RunId(), 5);
    // Killed: the run ends without a word.
    RunMarker::Release(log.Tables().log, run.RunId());
    QCOMPARE(SendRecovery::RecoverEndedRuns(common, QStringLiteral("bob")), 1);
    const QList<SendNotice> notices = SendRecovery::UnseenNotices(common, QStringLiteral("bob"));
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().sent, MobileNumbers(100));
    QCOMPARE(notices.first().mayHaveGone, QStringList());
    QCOMPARE(notices.first().neverWent, MobileNumbers(150).mid(100));
    QCOMPARE(db.Count(QStringLiteral("SendRunNumbers")), 0);
}

// The same for a typed MMS list: the run's row is written with its first batch, and so are the
// numbers of the typed box.
void TestCutShortSend::typedMmsListNamesWhatNeverWent()
{
    SmsTestDatabase db;
    TCommon &common = db.Common();
    QList<MediaRecipient> typed;
    for (const QString &number : MobileNumbers(150))
        typed << MediaRecipient{number, QString(), QString(), 0};
    MmsSendStore store(common, QStringLiteral("bob"));
    store.StageFrames(TextFrame);
    QList<MediaRecipient> going;
    qint64 restId = -1;
    SendRun run(common, {QStringLiteral("bob"), MmsLogTable, {}, {}, {}});
    {
        SendRun::Ahead ahead(run);
        store.WriteRunningRows(ahead, -1, QStringLiteral("新品"), TextFrame, QDateTime::currentDateTime(), typed.mid(0, 100),
                               going, {}, restId, TypedNumbers(typed));
        ahead.Commit();
        store.Committed();
    }
    QCOMPARE(going.size(), 100);
    // Killed: the run ends without a word.
    RunMarker::Release(MmsLogTable, run.RunId());
    QCOMPARE(SendRecovery::RecoverEndedRuns(common, QStringLiteral("bob")), 1);
    const QList<SendNotice> notices = SendRecovery::UnseenNotices(common, QStringLiteral("bob"));
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().sent + notices.first().mayHaveGone, MobileNumbers(100));
    QCOMPARE(notices.first().neverWent, MobileNumbers(150).mid(100));
    QCOMPARE(db.Count(QStringLiteral("SendRunNumbers")), 0);
}

// A typed MMS list sent whole, or refused whole, new or pending, leaves no numbers behind for a
// recovery.
void TestCutShortSend::finishedMmsRunKeepsNoNumbers()
{
    for (const bool pending : {false, true}) {
        for (const int answer : {0, 9}) {
            SmsTestDatabase db;
            QList<MediaRecipient> typed;
            for (const QString &number : MobileNumbers(150))
                typed << MediaRecipient{number, QString(), QString(), 0};
            const qint64 pendingId =
                pending ? MmsSendStore(db.Common(), QStringLiteral("bob")).WritePending(-1, QStringLiteral("新品"), TextFrame, typed)
                        : -1;
            FakeMediaGateway gateway;
            gateway.results = {answer, answer};
            bool stop = false;
            MmsSendRun run(gateway, db.Common(), QStringLiteral("bob"), {}, stop);
            run.Run(MmsSendJob{pendingId, QStringLiteral("新品"), TextFrame, typed},
                    DataFolder::FilePath(QStringLiteral("smil")));
            QCOMPARE(gateway.calls.size(), answer == 0 ? 2 : 1);
            QCOMPARE(db.Count(QStringLiteral("SendRunNumbers")), 0);
            QCOMPARE(SendRecovery::RecoverEndedRuns(db.Common(), QStringLiteral("bob")), 0);
        }
    }
}

QTEST_MAIN(TestCutShortSend)
#include "tst_cutshortsend.moc"
