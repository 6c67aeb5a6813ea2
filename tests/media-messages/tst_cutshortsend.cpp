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
#include "messaging/SmsGateway.h"
#include "messaging/SmsSendLogStore.h"
#include "messaging/SpSmsRunLog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>


namespace {

const char CutShortFolderVariable[] = "PELMARK_TEST_CUT_SHORT_FOLDER";
const char CutShortKindVariable[] = "PELMARK_TEST_CUT_SHORT_KIND";
const char CutShortPlaceVariable[] = "PELMARK_TEST_CUT_SHORT_PLACE";
constexpr int ContactNumbers = 150;

// What a log-in program prints: how many numbers its notices named, then that it is done.
const QByteArray NamedLine = "numbers named: ";
const QByteArray LoggedInLine = "logged in";
const QList<MmsFrame> TextFrame{MmsFrame{QString(), QStringLiteral("您好"), QString(), QString()}};

// The run of the kind over the user's queue, as the composer starts it.
void SendQueue(TCommon &common, const QString &kind, MediaGateway &gateway, const MediaSendLoop::Host &host = {})
{
    bool stop = false;
    if (kind == QStringLiteral("mms")) {
        MmsSendRun run(gateway, common, QStringLiteral("bob"), host, stop);
        run.Run(MmsSendJob{-1, QStringLiteral("新品"), TextFrame, QueueRecipients(common)},
                DataFolder::FilePath(QStringLiteral("smil")));
        return;
    }
    MediaSendJob job;
    job.kind = kind == QStringLiteral("voice") ? MediaKind::Voice : MediaKind::Fax;
    job.recipients = QueueRecipients(common);
    job.title = QStringLiteral("报价");
    job.content = QStringLiteral("您好");
    // A voice message without a file speaks its text.
    if (job.kind == MediaKind::Fax)
        job.file = DataFolder::FilePath(QStringLiteral("a.doc"));
    MediaSendLog log(common, job.kind, QStringLiteral("bob"));
    MediaSendLoop(gateway, log, host, stop).Run(job);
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
            auto mms = std::make_unique<ScriptedMmsSendForm>(nullptr, common, gateway, settings);
            mms->ADOQuery1.Open();
            mms->Edit1->setText(QStringLiteral("新品"));
            mms->LoadLogged({QStringLiteral("新品"), TextFrame});
            send_ = [form = mms.get()] { form->SendMessages(); };
            Keep(std::move(mms));
        } else if (kind == QStringLiteral("voice")) {
            auto voice = std::make_unique<ScriptedVoiceComposer>(nullptr, common, gateway, settings);
            voice->ADOQuery1.Open();
            voice->TabSet1->setCurrentIndex(1);
            voice->RichEdit1->setPlainText(QStringLiteral("您好"));
            send_ = [form = voice.get()] { form->SendClick(); };
            Keep(std::move(voice));
        } else {
            auto fax = std::make_unique<ScriptedFaxSendForm>(nullptr, common, gateway, settings);
            fax->ADOQuery1.Open();
            fax->AddDocument(MakeDocument(folder, QStringLiteral("b.doc"), 10));
            send_ = [form = fax.get()] { form->SendClick(); };
            Keep(std::move(fax));
        }
    }
    void Send() { send_(); }
    void AnswerHeld(bool send) { answers_->sendHeld = send; }
    const QList<QStringList> &HeldAsked() const { return answers_->heldAsked; }
    const QStringList &Informed() const { return answers_->informed; }
    const QStringList &EndNumbers() const { return answers_->endNumbers; }
    const QStringList &Noticed() const { return answers_->noticed; }
    void OnHeldAsked(const std::function<void(const HeldNumbers &)> &told) { answers_->onHeldAsked = told; }
    void SetRetryAnswers(const QList<bool> &answers) { answers_->retryAnswers = answers; }

private:
    template <class Form>
    void Keep(std::unique_ptr<Form> form)
    {
        answers_ = form.get();
        form_ = std::move(form);
    }

    std::unique_ptr<QDialog> form_;
    ScriptedSendAnswers *answers_ = nullptr;
    std::function<void()> send_;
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

// The caption of the kind in its composer's words.
QString KindCaption(const QString &kind)
{
    if (kind == QStringLiteral("mms"))
        return QStringLiteral("彩信");
    return kind == QStringLiteral("voice") ? QStringLiteral("语音") : QStringLiteral("传真");
}

QString StoppedText(const QString &kind)
{
    return KindCaption(kind) + QStringLiteral("发送被终止");
}

QString EndedText(const QString &kind)
{
    return KindCaption(kind) + QStringLiteral("发送结束");
}

// A second process sends the user's queue and is killed after the service took its first batch
// (place: in the reply wait, "reply", or in the pace pause after it, "pace"), or with the first
// batch's answer lost and the question whether to send it again open ("question").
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

// The notices recorded, each "sent|may have gone|never went" with the counts of its numbers.
QStringList NoticeCounts(SmsTestDatabase &db)
{
    QStringList counts;
    QSqlQuery rows = db.Common().ExecSql(QStringLiteral("select Sent,MayHaveGone,NeverWent from SendRunNotice order by ID"));
    while (rows.next()) {
        QStringList line;
        for (int column = 0; column < 3; ++column)
            line << QString::number(rows.value(column).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
        counts << line.join(QLatin1Char('|'));
    }
    return counts;
}

void AddKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("fax") << "fax";
    QTest::newRow("mms") << "mms";
}

void AddEveryKind()
{
    AddKinds();
    QTest::newRow("voice") << "voice";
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
    void lostAnswerWithItsQuestionOpenStaysHeld_data();
    void lostAnswerWithItsQuestionOpenStaysHeld();
    void failedLogToldAtTheEndIsNotToldAgain_data();
    void failedLogToldAtTheEndIsNotToldAgain();
    // The program of that send; skipped when the test runs on its own.
    void failedLogChild();
    void noticeIsShownAtOneLogInOnly_data();
    void noticeIsShownAtOneLogInOnly();
    // A log-in of it; skipped when the test runs on its own.
    void logInChild();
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
    // The notice: "sent|may have gone|never went". The service answered the batch before a kill in
    // the pace pause: it went. Killed in the reply wait, its result is unknown.
    QTest::addColumn<QString>("told");
    for (const char *kind : {"fax", "voice", "mms"}) {
        QTest::addRow("%s, reply wait", kind) << kind << "reply" << "0|100|0";
        QTest::addRow("%s, pace pause", kind) << kind << "pace" << "100|0|0";
    }
}

void TestCutShortSend::killedRunIsNamedAndNotSentAgain()
{
    QFETCH(QString, kind);
    QFETCH(QString, place);
    QFETCH(QString, told);
    SmsTestDatabase db;
    TCommon &common = db.Common();
    const QStringList numbers = MobileNumbers(ContactNumbers);
    db.QueueNumbers(numbers);
    QVERIFY(KillAfterFirstBatch(db, kind, place));

    const QStringList writtenAhead = numbers.mid(0, 100);
    QCOMPARE(LogInReadingNotices(common), writtenAhead);
    QCOMPARE(NoticeCounts(db), QStringList{told});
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

// The service's answer to the first batch was lost, and the question whether to send it again is
// open when the program is killed: the batch may have gone. The next log-in names it so (not as
// never sent) and holds it; the next send asks before it goes again, and told no sends the rest.
void TestCutShortSend::lostAnswerWithItsQuestionOpenStaysHeld_data()
{
    AddEveryKind();
}

void TestCutShortSend::lostAnswerWithItsQuestionOpenStaysHeld()
{
    QFETCH(QString, kind);
    SmsTestDatabase db;
    const QStringList numbers = MobileNumbers(ContactNumbers);
    db.QueueNumbers(numbers);
    QVERIFY(KillAfterFirstBatch(db, kind, QStringLiteral("question")));

    const QStringList firstBatch = numbers.mid(0, 100);
    QCOMPARE(LogInReadingNotices(db.Common()), firstBatch);
    QCOMPARE(NoticeCounts(db), QStringList{QStringLiteral("0|100|0")});
    ComposerFromContacts reopened(db, kind, numbers);
    reopened.composer.Send();
    QCOMPARE(reopened.composer.HeldAsked(), QList<QStringList>{firstBatch});
    QCOMPARE(SentNumbers(reopened.gateway), numbers.mid(100));
}

// The service took the run's only batch; as on a full disk its log's sequence number and the
// queue's delete fail (triggers stand for the disk). The end box tells that it went and that its
// log failed; the program ends. At the next log-in, the disk has room again: the run is finished and
// its numbers held, and the user is not told the same numbers again.
void TestCutShortSend::failedLogToldAtTheEndIsNotToldAgain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("numbersTable");
    QTest::newRow("fax") << "fax" << "FaxSendLogNumbers";
    QTest::newRow("voice") << "voice" << "VoiceSendLogNumbers";
}

void TestCutShortSend::failedLogToldAtTheEndIsNotToldAgain()
{
    QFETCH(QString, kind);
    QFETCH(QString, numbersTable);
    SmsTestDatabase db;
    TCommon &common = db.Common();
    const QStringList numbers = MobileNumbers(3);
    db.QueueNumbers(numbers);
    MakeWritesFail(common, numbersTable, QStringLiteral("UPDATE"));
    MakeWritesFail(common, QStringLiteral("sendqueue"), QStringLiteral("DELETE"));
    const QByteArray sent = KillChildAtLine(QStringLiteral("tst_cutshortsend"), QStringLiteral("failedLogChild"),
                                            {{QString::fromLatin1(CutShortFolderVariable), db.DataFolder()},
                                             {QString::fromLatin1(CutShortKindVariable), kind}},
                                            HangingLine);
    QVERIFY2(sent.contains(HangingLine), sent.constData());
    const QString told = QString::fromUtf8(sent);
    QVERIFY2(told.contains(QStringLiteral("已发出，但发送记录保存失败")), qPrintable(told));

    for (const QString &table : {numbersTable, QStringLiteral("sendqueue")})
        for (const char *write : {"INSERT", "UPDATE", "DELETE"})
            common.ExecSql(QStringLiteral("drop trigger if exists fail_%1_%2").arg(table, QLatin1String(write)));
    QCOMPARE(LogInReadingNotices(common), QStringList());
    QCOMPARE(db.Count(QStringLiteral("SendRunNotice where Told=1")), 1);
    ComposerFromContacts reopened(db, kind, numbers);
    reopened.composer.Send();
    QCOMPARE(reopened.composer.HeldAsked(), QList<QStringList>{numbers});
    QCOMPARE(SentNumbers(reopened.gateway), QStringList());
}

void TestCutShortSend::failedLogChild()
{
    if (!TakeChildDataFolder(CutShortFolderVariable))
        QSKIP_CHILD_BODY("the program of failedLogToldAtTheEndIsNotToldAgain");
    RegisterMediaSendKinds();
    TCommon common;
    common.CurrentUserId = QStringLiteral("bob");
    FakeMediaGateway gateway;
    QTemporaryDir files;
    CutShortComposer composer(common, QString::fromLatin1(qgetenv(CutShortKindVariable)), gateway, files.path());
    composer.Send();
    const QStringList told = composer.Informed() + composer.EndNumbers();
    std::printf("%s\n", told.join(QLatin1Char('\n')).toUtf8().constData());
    HangToBeKilled();
}

// The notice of a killed run is shown at the next log-in and at none after it: three log-ins,
// each a program of its own with every send kind registered, as the program starts.
void TestCutShortSend::noticeIsShownAtOneLogInOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("place");
    for (const char *kind : {"fax", "voice", "mms"}) {
        QTest::addRow("%s, reply wait", kind) << kind << "reply";
        QTest::addRow("%s, pace pause", kind) << kind << "pace";
    }
}

void TestCutShortSend::noticeIsShownAtOneLogInOnly()
{
    QFETCH(QString, kind);
    QFETCH(QString, place);
    SmsTestDatabase db;
    const QStringList numbers = MobileNumbers(ContactNumbers);
    db.QueueNumbers(numbers);
    QVERIFY(KillAfterFirstBatch(db, kind, place));
    for (int logIn = 1; logIn <= 3; ++logIn) {
        const QByteArray output =
            KillChildAtLine(QStringLiteral("tst_cutshortsend"), QStringLiteral("logInChild"),
                            {{QString::fromLatin1(CutShortFolderVariable), db.DataFolder()}}, LoggedInLine);
        QVERIFY2(output.contains(LoggedInLine), output.constData());
        const QByteArray named = output.mid(output.indexOf(NamedLine) + NamedLine.size()).split('\n').first();
        QCOMPARE(named, logIn == 1 ? QByteArray::number(100) : QByteArray("0"));
    }
}

void TestCutShortSend::logInChild()
{
    if (!TakeChildDataFolder(CutShortFolderVariable))
        QSKIP_CHILD_BODY("a log-in of noticeIsShownAtOneLogInOnly");
    SendRecovery::Register(SmsSendLogStore::RunKind());
    SendRecovery::Register(SpSms::RunLog::RunKind());
    RegisterMediaSendKinds();
    TCommon common;
    common.CurrentUserId = QStringLiteral("bob");
    const QStringList named = LogInReadingNotices(common);
    std::printf("%s%d\n%s\n", NamedLine.constData(), int(named.size()), LoggedInLine.constData());
    std::fflush(stdout);
    QThread::sleep(60);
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
    const QString kind = QString::fromLatin1(qgetenv(CutShortKindVariable));
    if (qgetenv(CutShortPlaceVariable) == "question") {
        FakeMediaGateway lost;
        lost.results = {SmsGateway::NoReplyCode};
        MediaSendLoop::Host host;
        host.askRetry = [](const QString &) {
            HangToBeKilled();
            return false;
        };
        SendQueue(common, kind, lost, host);
        QFAIL("the run was not killed in its retry question");
    }
    HangAfterFirstBatchGateway gateway;
    gateway.inPacePause = qgetenv(CutShortPlaceVariable) == "pace";
    SendQueue(common, kind, gateway);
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
    QCOMPARE(composer.Informed().last(), QStringLiteral("3个可能已经发出的号码按您的选择没有发送（不是发送失败）。"));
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
