// A send killed with a batch in flight (in the reply wait or in the pause after an accepted
// batch), then a new program that logs in as the program does and takes one of the user's roads:
// the composer from the same contacts, the toolbar's composer with a typed number, the pending SMS
// from the pending box, or closing before the notice. Each program is a process of its own; the
// later ones tell the test what they were shown and what the fake service was asked to send.
#include "FakeMobileSdk.h"
#include "FakeSmsGateway.h"
#include "KilledChild.h"
#include "SmsTestDatabase.h"

#include "core/IniFileRM.h"
#include "core/MessageBoxes.h"
#include "core/RunMarker.h"
#include "core/SendNoticeWindow.h"
#include "core/SendRecovery.h"
#include "messaging/MessagingWindows.h"
#include "messaging/NetCommon.h"
#include "messaging/NetCommonSmsGateway.h"
#include "messaging/SendLogQueries.h"
#include "messaging/SmsAwaitForm.h"
#include "messaging/SmsSendForm.h"
#include "messaging/SmsSendLogStore.h"
#include "messaging/SmsSendLoop.h"
#include "messaging/SpSmsCreateForm.h"
#include "messaging/SpSmsRunLog.h"
#include "platform/com/RunningObjects.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

const char FolderVariable[] = "PELMARK_TEST_RECOVERY_FOLDER";
const char RoleVariable[] = "PELMARK_TEST_RECOVERY_ROLE";
const char PointVariable[] = "PELMARK_TEST_RECOVERY_POINT";
const char RecipientsVariable[] = "PELMARK_TEST_RECOVERY_RECIPIENTS";
const char RoadVariable[] = "PELMARK_TEST_RECOVERY_ROAD";
// "yes": the held question is answered 是 (else 否); and where a later program is killed.
const char HeldAnswerVariable[] = "PELMARK_TEST_RECOVERY_HELD";
const char LaterKillVariable[] = "PELMARK_TEST_RECOVERY_LATER_KILL";
// A file the composer waits for once its list stands, before it sends: the user's other program
// works meanwhile.
const char WaitForVariable[] = "PELMARK_TEST_RECOVERY_WAIT_FOR";
const QString Content = QStringLiteral("明天上午九点开会");

void Say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QStringList NumbersIn(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("1\\d{10}"));
    QStringList numbers;
    for (const QRegularExpressionMatch &match : number.globalMatch(text))
        numbers << match.captured();
    return numbers;
}

// The program's own world in a process: the data folder, the service account and the fake service.
struct ChildWorld
{
    ChildWorld()
    {
        const QByteArray folder = qgetenv(FolderVariable);
        qputenv("PELMARK_HOME", folder);
        qputenv("PELMARK_COM_REGISTRY", folder + "/com-classes");
        common.CurrentUserId = QStringLiteral("bob");
        common.ServiceAccountId = QStringLiteral("SN100");
        common.ServiceAccountPassword = QStringLiteral("pw100");
        sdk.clientSeq = 7001;
        Com::RegisterActiveObject(&sdk, Sandrel::CLSID_MobileSDK, &cookie);
        net = std::make_unique<TNetCommon>();
        net->SetServer(QStringLiteral("127.0.0.1"), 80);
    }
    TCommon common;
    FakeMobileSdk sdk;
    std::uint32_t cookie = 0;
    std::unique_ptr<TNetCommon> net;
};

// Answers the windows a user would: notices closed, the held question answered no, end boxes
// closed, the composer sent once and then closed. Each window is told on the output.
class UserScript : public QObject
{
public:
    UserScript(QString road, QString typed) : road_(std::move(road)), typed_(std::move(typed))
    {
        connect(&timer_, &QTimer::timeout, this, &UserScript::Step);
        timer_.start(20);
    }

private:
    void Step()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *numbers = qobject_cast<SendNumbersDialog *>(modal)) {
            const QString text = numbers->findChild<QLabel *>()->text();
            const QString kind = text.startsWith(QStringLiteral("上次的")) ? QStringLiteral("NOTICE")
                                 : text.contains(QStringLiteral("是否仍然发送")) ? QStringLiteral("ASKED")
                                                                                : QStringLiteral("END");
            Say(kind + QLatin1Char(':') + NumbersIn(numbers->NumbersText()).join(QLatin1Char(',')));
            if (kind == QLatin1String("END"))
                Say(QStringLiteral("ENDTEXT:") + text.simplified());
            if (kind == QLatin1String("NOTICE") && road_ == QLatin1String("close"))
                WaitToBeKilled();
            // The end box: the composer may close now.
            if (kind == QLatin1String("END"))
                sent_ = true;
            if (kind == QLatin1String("ASKED")) {
                Say(QStringLiteral("ASKTEXT:") + text.simplified());
                if (qgetenv(HeldAnswerVariable) == "yes") {
                    numbers->accept();
                    return;
                }
            }
            numbers->reject();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->text() == UnsentNumbersQuestion) {
            // 取消 with numbers left asks first: the composer is to close.
            box->button(QMessageBox::Yes)->click();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            Say(QStringLiteral("BOX:") + box->text().simplified());
            sent_ = true;
            box->done(QMessageBox::Ok);
        } else if (auto *form = qobject_cast<TSMSSendForm *>(modal)) {
            if (!listed_) {
                listed_ = true;
                Say(QStringLiteral("LISTED:%1").arg(form->ADOQuery1.RecordCount()));
                if (road_ == QLatin1String("kill listed"))
                    WaitToBeKilled();
            }
            const QString waitFor = qEnvironmentVariable(WaitForVariable);
            if (!waitFor.isEmpty() && !QFileInfo::exists(waitFor))
                return;
            if (sent_ || road_ == QLatin1String("close listed")) {
                // Outside this timer's call, which answers the question the closing asks.
                QTimer::singleShot(0, form, [form] { form->Button2Click(); });
            } else if (!clicked_) {
                clicked_ = true;
                if (form->RichEdit1->toPlainText().isEmpty())
                    form->RichEdit1->setPlainText(Content);
                if (!typed_.isEmpty())
                    form->Memo1->setPlainText(typed_);
                QTimer::singleShot(0, form, [form] { form->Button1Click(); });
            }
        }
    }

    QTimer timer_;
    QString road_;
    QString typed_;
    bool clicked_ = false;
    bool sent_ = false;
    bool listed_ = false;
};

// The personalised window from the contact list's ticked contacts, each greeted by name, sent once.
void SendPersonalised()
{
    TSpSMSCreate form;
    form.PrepareForContacts(QStringLiteral(" where 1=1 "));
    form.RichEdit1->setPlainText(QStringLiteral("<%姓名%>：") + Content);
    form.Button2Click();
    form.Button4Click();
}

} // namespace

class TestSmsSendRecovery : public QObject
{
    Q_OBJECT
private slots:
    void killedSendIsToldAndNeverSentTwice_data();
    void killedSendIsToldAndNeverSentTwice();
    void killedPersonalisedSendIsOneRun_data();
    void killedPersonalisedSendIsOneRun();
    void unwritableRunMarkerMakesNoCall_data();
    void unwritableRunMarkerMakesNoCall();
    void markerOfAnotherDatabaseIsNotTaken();
    void runningRowIsCompletedOrRemoved_data();
    void runningRowIsCompletedOrRemoved();
    void refusedNumbersStayHeldThroughASecondKill_data();
    void refusedNumbersStayHeldThroughASecondKill();
    void totalLeavesRunningRowsOut();
    void clearsAndFillsKeepMarkedRows();
    void twoProgramsOfOneUserSendTheirOwnLists_data();
    void twoProgramsOfOneUserSendTheirOwnLists();
    // The later processes' part; skipped when the test runs on its own.
    void child();

private:
    // Starts the test program as a later process in folder (its data folder) with variables set.
    static bool StartChild(QProcess &child, const QString &folder, const QMap<const char *, QString> &variables);
    static QString RunChild(const QString &folder, const QMap<const char *, QString> &variables, bool kill,
                            bool *killed = nullptr);
};

bool TestSmsSendRecovery::StartChild(QProcess &child, const QString &folder, const QMap<const char *, QString> &variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QString::fromLatin1(FolderVariable), folder);
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(QString::fromLatin1(it.key()), it.value());
    child.setProcessEnvironment(environment);
    // What the program says on its error output stands in the report of a failure.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("tst_smssendrecovery"), QStringLiteral("child")});
    return child.waitForStarted();
}

QString TestSmsSendRecovery::RunChild(const QString &folder, const QMap<const char *, QString> &variables, bool kill,
                                      bool *killed)
{
    QProcess child;
    if (!StartChild(child, folder, variables))
        return QStringLiteral("<not started>");
    QByteArray output;
    while (!output.contains(ReadyToDie) && child.state() == QProcess::Running && child.waitForReadyRead(120000))
        output += child.readAllStandardOutput();
    const bool ready = output.contains(ReadyToDie);
    if (killed)
        *killed = ready;
    if (kill || ready)
        child.kill();
    child.waitForFinished(120000);
    output += child.readAllStandardOutput();
    output += QStringLiteral("\nEXIT:%1 %2\n").arg(child.exitCode()).arg(child.exitStatus()).toUtf8();
    return QString::fromUtf8(output);
}

namespace {

// The numbers of the output's lines of the kind ("NOTICE", "ASKED", "SENT").
QStringList OutputNumbers(const QString &output, const QString &kind)
{
    QStringList numbers;
    for (const QString &line : output.split(QLatin1Char('\n')))
        if (line.startsWith(kind + QLatin1Char(':')))
            numbers << line.mid(kind.size() + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    return numbers;
}

int NoticeWindowsIn(const QString &output)
{
    return int(output.count(QStringLiteral("NOTICE:")));
}

void AddMarkedContacts(SmsTestDatabase &db, const QStringList &numbers)
{
    QSqlQuery insert = db.Common().PrepareSql(
        QStringLiteral("insert into addrbook (姓名,单位,移动电话1,选择,userid) values (?,?,?,1,'bob')"));
    for (const QString &number : numbers) {
        insert.addBindValue(QStringLiteral("姓名") + number.right(3));
        insert.addBindValue(QStringLiteral("单位"));
        insert.addBindValue(number);
        TCommon::ExecPrepared(insert);
    }
}

// The user's service account, and his contacts of the numbers ticked for sending.
void AddAccountAndContacts(SmsTestDatabase &db, const QStringList &numbers)
{
    db.Common().ExecSql(QStringLiteral("insert into account (UserId,RegistNum,RegistNum2,Balance,Balance2) "
                                       "values ('bob','SN100','0SDK200',100,50)"));
    AddMarkedContacts(db, numbers);
}

qint64 AddPendingSms(SmsTestDatabase &db, const QStringList &numbers)
{
    db.Common().ExecSql(QStringLiteral("insert into smsoutbox (短信内容,UserId) values (?,'bob')"), {Content});
    const qint64 draftId = db.Value(QStringLiteral("select max(编号) from smsoutbox")).toLongLong();
    for (const QString &number : numbers)
        db.Common().ExecSql(QStringLiteral("insert into SmsOutboxNumbers (编号,手机号码,姓名,单位,userId) values (?,?,'','','bob')"),
                            {draftId, number});
    return draftId;
}

} // namespace

void TestSmsSendRecovery::killedSendIsToldAndNeverSentTwice_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("recipients"); // of the killed send: contacts, typed, draft
    QTest::addColumn<QString>("road");       // of the next program
    QTest::addColumn<int>("sentAfter");       // numbers the next program sends
    for (const char *point : {"reply", "pause"}) {
        const QByteArray place = point;
        QTest::newRow(place + ", composer from the same contacts") << point << "contacts" << "contacts" << 50;
        QTest::newRow(place + ", toolbar composer with a typed number") << point << "typed" << "typed" << 0;
        QTest::newRow(place + ", pending SMS of contacts from the pending box") << point << "draft" << "draft" << 50;
        QTest::newRow(place + ", closed before the notice") << point << "contacts" << "close" << 0;
    }
}

void TestSmsSendRecovery::killedSendIsToldAndNeverSentTwice()
{
    QFETCH(QString, point);
    QFETCH(QString, recipients);
    QFETCH(QString, road);
    QFETCH(int, sentAfter);
    SmsTestDatabase db;
    const QStringList numbers = MobileNumbers(250);
    const QStringList firstBatch = numbers.mid(0, 200);
    AddAccountAndContacts(db, numbers);
    if (recipients != QLatin1String("typed"))
        db.QueueNumbers(numbers);
    if (recipients == QLatin1String("draft"))
        AddPendingSms(db, numbers);
    const QString folder = db.DataFolder();

    bool killed = false;
    const QString killedOutput = RunChild(
        folder, {{RoleVariable, QStringLiteral("kill")}, {PointVariable, point}, {RecipientsVariable, recipients}},
        true, &killed);
    QVERIFY2(killed, qPrintable(killedOutput));

    const QString output = RunChild(folder, {{RoleVariable, QStringLiteral("login")}, {RoadVariable, road}}, false);
    // Told at log-in, exactly what was written ahead, answered or not; a typed list's other
    // numbers as never sent (the queue keeps the others).
    const QStringList told = recipients == QLatin1String("typed") ? numbers : firstBatch;
    QCOMPARE(OutputNumbers(output, QStringLiteral("NOTICE")), told);
    QSqlQuery notice = db.Common().ExecSql(QStringLiteral("select Sent,MayHaveGone,NeverWent from SendRunNotice"));
    QVERIFY(notice.next());
    QCOMPARE(NumbersIn(notice.value(point == QLatin1String("pause") ? 0 : 1).toString()), firstBatch);
    QCOMPARE(NumbersIn(notice.value(point == QLatin1String("pause") ? 1 : 0).toString()), QStringList());
    QCOMPARE(NumbersIn(notice.value(2).toString()), told.mid(firstBatch.size()));
    notice.finish();
    QString later = output;
    if (road == QLatin1String("close")) {
        // Killed before the notice was closed: the next log-in names the numbers again, and once.
        later = RunChild(folder, {{RoleVariable, QStringLiteral("login")}, {RoadVariable, QStringLiteral("none")}}, false);
        QCOMPARE(OutputNumbers(later, QStringLiteral("NOTICE")), told);
        const QString third =
            RunChild(folder, {{RoleVariable, QStringLiteral("login")}, {RoadVariable, QStringLiteral("none")}}, false);
        QCOMPARE(NoticeWindowsIn(third), 0);
    } else {
        QCOMPARE(NoticeWindowsIn(output), 1);
    }
    const QStringList sent = OutputNumbers(output, QStringLiteral("SENT"));
    QVERIFY2(sent.size() == sentAfter, qPrintable(output));
    for (const QString &number : sent)
        QVERIFY2(!firstBatch.contains(number), qPrintable(number + QStringLiteral(" sent twice\n") + output));
    if (road == QLatin1String("contacts") || road == QLatin1String("typed"))
        QVERIFY2(!OutputNumbers(output, QStringLiteral("ASKED")).isEmpty(), qPrintable(output));
    QCOMPARE(db.Count(QStringLiteral("sendqueue where InFlight is not null")), 0);
    QCOMPARE(db.Count(QStringLiteral("smssendlog where 接收号码个数=-1")), 0);
    // The killed run's row: completed with the numbers it wrote ahead.
    const qint64 killedRow = db.Value(QStringLiteral("select min(编号) from smssendlog")).toLongLong();
    QCOMPARE(db.Value(QStringLiteral("select 说明 from smssendlog where 编号=%1").arg(killedRow)).toString(),
             QStringLiteral("普通短信(发送中断)"));
    QCOMPARE(db.Count(QStringLiteral("SendLogNumbers where 短信编号=%1").arg(killedRow)), 200);
}

// 专项短信 to 12 ticked contacts killed in the pace pause after row 2, or in row 5's reply wait;
// a new program logs in and sends 专项短信 to the same contacts again.
void TestSmsSendRecovery::killedPersonalisedSendIsOneRun_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<int>("sent");    // rows answered and logged before the kill
    QTest::addColumn<int>("unknown"); // rows whose answer the kill took
    QTest::newRow("pace pause after row 2") << "pause" << 2 << 0;
    QTest::newRow("reply wait of row 5") << "reply" << 4 << 1;
}

void TestSmsSendRecovery::killedPersonalisedSendIsOneRun()
{
    QFETCH(QString, point);
    QFETCH(int, sent);
    QFETCH(int, unknown);
    SmsTestDatabase db;
    const QStringList numbers = MobileNumbers(12);
    AddAccountAndContacts(db, numbers);
    const QString folder = db.DataFolder();
    bool killed = false;
    const QString killedOutput = RunChild(
        folder, {{RoleVariable, QStringLiteral("personalised-kill")}, {PointVariable, point}}, true, &killed);
    QVERIFY2(killed, qPrintable(killedOutput));

    const QString output =
        RunChild(folder, {{RoleVariable, QStringLiteral("login")}, {RoadVariable, QStringLiteral("personalised")}}, false);
    const QStringList went = numbers.mid(0, sent + unknown);
    // One notice names the whole run: what was sent, what may have gone, what never went.
    QCOMPARE(NoticeWindowsIn(output), 1);
    QCOMPARE(OutputNumbers(output, QStringLiteral("NOTICE")), numbers);
    QSqlQuery notice = db.Common().ExecSql(QStringLiteral("select Caption,Sent,MayHaveGone,NeverWent from SendRunNotice"));
    QVERIFY(notice.next());
    QCOMPARE(notice.value(0).toString(), QStringLiteral("专项短信"));
    QCOMPARE(NumbersIn(notice.value(1).toString()), numbers.mid(0, sent));
    QCOMPARE(NumbersIn(notice.value(2).toString()), numbers.mid(sent, unknown));
    QCOMPARE(NumbersIn(notice.value(3).toString()), numbers.mid(sent + unknown));
    notice.finish();
    // The next send asks about exactly those; answered no, none of them is accepted twice.
    QCOMPARE(OutputNumbers(output, QStringLiteral("ASKED")), went);
    QCOMPARE(OutputNumbers(output, QStringLiteral("SENT")), numbers.mid(sent + unknown));
    // The end names the held numbers left out in the scrolling window.
    QCOMPARE(OutputNumbers(output, QStringLiteral("END")), went);
    QVERIFY2(!output.contains(QStringLiteral("BOX:")), qPrintable(output));
    QCOMPARE(db.Count(QStringLiteral("smssendlog where 接收号码个数=-1")), 0);
    QCOMPARE(db.Count(QStringLiteral("SendRunNumbers")), 0);
    QCOMPARE(db.Count(QStringLiteral("smssendlog where 说明='普通(发送中断)'")), unknown);
    QCOMPARE(db.Count(QStringLiteral("smssendlog")), 12);
}

void TestSmsSendRecovery::unwritableRunMarkerMakesNoCall_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::newRow("a file where the marker folder goes") << "running";
    QTest::newRow("a file where the database's marker folder goes") << "running/<database>";
}

void TestSmsSendRecovery::unwritableRunMarkerMakesNoCall()
{
    QFETCH(QString, blocked);
    SmsTestDatabase db;
    db.QueueNumbers(MobileNumbers(3));
    const QString path = db.DataFolder() + QLatin1Char('/') + QString(blocked).replace(QStringLiteral("<database>"), RunMarker::Database());
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile blocker(path);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FakeSmsGateway gateway;
    bool stop = false;
    SmsSendLogStore log(db.Common(), QStringLiteral("bob"));
    SmsSendJob job;
    job.recipients = QueuedRecipients(db.Common());
    job.composedText = Content;
    const SmsSendOutcome outcome = SmsSendLoop(gateway, log, {}, stop).Run(job);
    QCOMPARE(gateway.calls.size(), 0);
    QCOMPARE(outcome.logError, RunMarker::FailureText());
    QCOMPARE(db.Count(QStringLiteral("smssendlog")), 0);
    QCOMPARE(db.Count(QStringLiteral("sendqueue where InFlight is null")), 3);
}

void TestSmsSendRecovery::markerOfAnotherDatabaseIsNotTaken()
{
    SmsTestDatabase db;
    SendRecovery::Register(SmsSendLogStore::RunKind());
    db.Common().ExecSql(QStringLiteral("insert into smssendlog (短信内容,发送时间,说明,内容条数,接收号码个数,UserId) "
                                       "values ('x',?,'',1,-1,'bob')"),
                        {QDateTime::currentDateTime()});
    const qint64 row = db.Value(QStringLiteral("select max(编号) from smssendlog")).toLongLong();
    db.Common().ExecSql(QStringLiteral("insert into SendLogNumbers (短信编号,姓名,手机号码,单位,ClientSeq,UserId) "
                                       "values (?,'','13900000001','','','bob')"),
                        {row});
    // The marker this data folder holds for the same row number of another database.
    const QString own = RunMarker::Database();
    QVERIFY(!own.isEmpty());
    RunMarker::UseDatabase(QStringLiteral("another"));
    QVERIFY(RunMarker::Set(SmsSendLogStore::TableName, row));
    RunMarker::Release(SmsSendLogStore::TableName, row);
    RunMarker::UseDatabase(own);
    QCOMPARE(SendRecovery::RecoverEndedRuns(db.Common(), QStringLiteral("bob")), 0);
    QCOMPARE(db.Count(QStringLiteral("smssendlog where 接收号码个数=-1")), 1);
    QCOMPARE(db.Count(QStringLiteral("SendRunNotice")), 0);
    // Its own marker: the run ended here.
    QVERIFY(RunMarker::Set(SmsSendLogStore::TableName, row));
    RunMarker::Release(SmsSendLogStore::TableName, row);
    QCOMPARE(SendRecovery::RecoverEndedRuns(db.Common(), QStringLiteral("bob")), 1);
    QCOMPARE(SendRecovery::UnseenNotices(db.Common(), QStringLiteral("bob")).size(), 1);
    QCOMPARE(SendHolds::Among(db.Common(), QStringLiteral("bob"), SmsSendLogStore::TableName,
                                     {QStringLiteral("13900000002"), QStringLiteral("13900000001")}).All(),
             QStringList{QStringLiteral("13900000001")});
}

// A run that ended here before or after writing its first batch ahead: its running row becomes a
// log of what it wrote ahead, or goes when it wrote nothing.
void TestSmsSendRecovery::runningRowIsCompletedOrRemoved_data()
{
    QTest::addColumn<int>("writtenAhead");
    QTest::addColumn<int>("rowsLeft");
    QTest::newRow("nothing written ahead") << 0 << 0;
    QTest::newRow("one number written ahead") << 1 << 1;
}

void TestSmsSendRecovery::runningRowIsCompletedOrRemoved()
{
    QFETCH(int, writtenAhead);
    QFETCH(int, rowsLeft);
    SmsTestDatabase db;
    SendRecovery::Register(SmsSendLogStore::RunKind());
    db.Common().ExecSql(QStringLiteral("insert into smssendlog (短信内容,发送时间,说明,内容条数,接收号码个数,UserId) "
                                       "values ('x',?,'',1,-1,'bob')"),
                        {QDateTime::currentDateTime()});
    const qint64 row = db.Value(QStringLiteral("select max(编号) from smssendlog")).toLongLong();
    for (int i = 0; i < writtenAhead; ++i)
        db.Common().ExecSql(QStringLiteral("insert into SendLogNumbers (短信编号,姓名,手机号码,单位,ClientSeq,UserId) "
                                           "values (?,'','13900000001','','','bob')"),
                            {row});
    QVERIFY(RunMarker::Set(SmsSendLogStore::TableName, row));
    RunMarker::Release(SmsSendLogStore::TableName, row);
    QCOMPARE(SendRecovery::RecoverEndedRuns(db.Common(), QStringLiteral("bob")), 1);
    QCOMPARE(db.Count(QStringLiteral("smssendlog where 接收号码个数=-1")), 0);
    QCOMPARE(db.Count(QStringLiteral("smssendlog")), rowsLeft);
    QVERIFY(!RunMarker::LeftBehind(SmsSendLogStore::TableName, row));
}

// Killed after batch 1 (200 numbers accepted); the next program, from the same contacts, asks
// about the 200 and is killed in its first call, after its write-ahead; a third program still
// asks about the 200 (named as sent, apart from what the second run may have sent) and, told no,
// sends none of them again.
void TestSmsSendRecovery::refusedNumbersStayHeldThroughASecondKill_data()
{
    QTest::addColumn<QString>("answer"); // of the second program
    QTest::addColumn<int>("askedThird");  // numbers the third program asks about
    QTest::addColumn<int>("sentThird");   // and sends
    QTest::addColumn<int>("answeredThird"); // of those asked, told as sent
    // No: the second run wrote ahead only the 50 others; all 250 are held.
    QTest::newRow("no, killed at the next write-ahead") << "no" << 250 << 0 << 200;
    // Yes: the second run wrote the 200 ahead (their hold ended there) and was killed in their
    // call: its recovery holds them again, of unknown result; the 50 never went.
    QTest::newRow("yes, killed at the next write-ahead") << "yes" << 200 << 50 << 0;
}

void TestSmsSendRecovery::refusedNumbersStayHeldThroughASecondKill()
{
    QFETCH(QString, answer);
    QFETCH(int, askedThird);
    QFETCH(int, sentThird);
    QFETCH(int, answeredThird);
    SmsTestDatabase db;
    const QStringList numbers = MobileNumbers(250);
    const QStringList firstBatch = numbers.mid(0, 200);
    AddAccountAndContacts(db, numbers);
    db.QueueNumbers(numbers);
    const QString folder = db.DataFolder();
    bool killed = false;
    const QString first = RunChild(
        folder,
        {{RoleVariable, QStringLiteral("kill")}, {PointVariable, QStringLiteral("pause")},
         {RecipientsVariable, QStringLiteral("contacts")}},
        true, &killed);
    QVERIFY2(killed, qPrintable(first));

    const QString second = RunChild(folder,
                                    {{RoleVariable, QStringLiteral("login")},
                                     {RoadVariable, QStringLiteral("contacts")},
                                     {HeldAnswerVariable, answer},
                                     {LaterKillVariable, QStringLiteral("call")}},
                                    true, &killed);
    QVERIFY2(killed, qPrintable(second));
    QCOMPARE(OutputNumbers(second, QStringLiteral("ASKED")), firstBatch);

    const QString third =
        RunChild(folder, {{RoleVariable, QStringLiteral("login")}, {RoadVariable, QStringLiteral("contacts")}}, false);
    // The second run is told (what it may have sent and what never went), and nothing held goes
    // again unasked.
    QCOMPARE(NoticeWindowsIn(third), 1);
    const QStringList asked = OutputNumbers(third, QStringLiteral("ASKED"));
    QVERIFY2(asked.size() == askedThird, qPrintable(third));
    for (const QString &number : firstBatch)
        QVERIFY2(asked.contains(number), qPrintable(number + QStringLiteral(" not asked about\n") + third));
    const QStringList sent = OutputNumbers(third, QStringLiteral("SENT"));
    QVERIFY2(sent.size() == sentThird, qPrintable(third));
    for (const QString &number : sent)
        QVERIFY2(!firstBatch.contains(number), qPrintable(number + QStringLiteral(" sent twice\n") + third));
    // The question tells what went (answered in the first run) apart from what may have gone.
    QVERIFY2(third.contains(QStringLiteral("%1个已经发出").arg(answeredThird)) == (answeredThird > 0), qPrintable(third));
    QVERIFY2(third.contains(QStringLiteral("%1个发送结果未知").arg(askedThird - answeredThird)), qPrintable(third));
}

void TestSmsSendRecovery::totalLeavesRunningRowsOut()
{
    SmsTestDatabase db;
    for (int count : {3, -1, 2})
        db.Common().ExecSql(QStringLiteral("insert into smssendlog (短信内容,发送时间,说明,内容条数,接收号码个数,UserId) "
                                           "values ('x',?,'',2,?,'bob')"),
                            {QDateTime::currentDateTime(), count});
    QCOMPARE(SendLogQueries::Total(db.Common(), QString(), QString()), 10);
    QCOMPARE(SendLogQueries::Total(db.Common(), QStringLiteral("UserId='bob'"), QString()), 10);
}

void TestSmsSendRecovery::clearsAndFillsKeepMarkedRows()
{
    SmsTestDatabase db;
    const QStringList numbers = MobileNumbers(3);
    db.QueueNumbers(numbers);
    AddMarkedContacts(db, numbers);
    // A run on another computer (its row running, no marker here) carries the first row.
    SendRecovery::Register(SmsSendLogStore::RunKind());
    db.Common().ExecSql(QStringLiteral("insert into smssendlog (短信内容,发送时间,说明,内容条数,接收号码个数,UserId) "
                                       "values ('x',?,'',1,-1,'bob')"),
                        {QDateTime::currentDateTime()});
    const QString mark = SendQueueMarks::RunMark(
        SmsSendLogStore::TableName, db.Value(QStringLiteral("select max(编号) from smssendlog")).toLongLong());
    db.Common().ExecSql(QStringLiteral("update sendqueue set InFlight=? where 手机号码=?"), {mark, numbers.first()});
    RecipientListQuery queue(RecipientQueueKind::Sms, db.Common().ConnectionName());
    db.Common().FillSmsSendQueue(queue, RecipientQueue::MarkedOnly(QString()));
    QCOMPARE(db.Count(QStringLiteral("sendqueue where InFlight='%1'").arg(mark)), 1);
    // The window lists each ticked number once, the rows queued before taken in; the number the
    // other run carries is that run's concern, asked about before it goes again.
    QCOMPARE(queue.RecordCount(), 3);
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 4);
    db.Common().ClearSendQueue(queue);
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 1);
    QCOMPARE(db.Value(QStringLiteral("select 手机号码 from sendqueue")).toString(), numbers.first());
}

void TestSmsSendRecovery::twoProgramsOfOneUserSendTheirOwnLists_data()
{
    QTest::addColumn<QString>("otherRoad"); // of the second program while the first one's list stands
    QTest::newRow("the other program sends its list") << "contacts";
    QTest::newRow("the other program closes its list") << "close listed";
    QTest::newRow("the other program is killed with its list") << "kill listed";
}

// Two programs of one user, each with a data folder of its own, on one database (as on two
// computers), each opening the composer from the same 450 ticked contacts. While the first one's
// window stands, the second sends its list, closes it, or is killed with it. The first then sends
// its whole list once and names no number as gone elsewhere. A killed program's list is its own
// to take back when it starts again: the other program's next window leaves it alone.
void TestSmsSendRecovery::twoProgramsOfOneUserSendTheirOwnLists()
{
    QFETCH(QString, otherRoad);
    SmsTestDatabase db;
    const QStringList numbers = MobileNumbers(450);
    AddAccountAndContacts(db, numbers);
    const QString first = db.DataFolder();
    QTemporaryDir second;
    TIniFileRM(second.filePath(QStringLiteral("server.dat")))
        .WriteString(QStringLiteral("DataServer"), QStringLiteral("Host"),
                     QStringLiteral("sqlite:") + db.Common().Database().databaseName());
    const QMap<const char *, QString> road{{RoleVariable, QStringLiteral("login")}, {RoadVariable, QStringLiteral("contacts")}};

    const QString go = first + QStringLiteral("/go");
    QProcess firstProgram;
    QMap<const char *, QString> waiting = road;
    waiting.insert(WaitForVariable, go);
    QVERIFY(StartChild(firstProgram, first, waiting));
    QByteArray firstOutput;
    while (!firstOutput.contains("LISTED:") && firstProgram.state() == QProcess::Running
           && firstProgram.waitForReadyRead(120000))
        firstOutput += firstProgram.readAllStandardOutput();
    QVERIFY2(firstOutput.contains("LISTED:450\n"), firstOutput.constData());

    bool killed = false;
    const QString otherOutput =
        RunChild(second.path(), {{RoleVariable, QStringLiteral("login")}, {RoadVariable, otherRoad}}, false, &killed);
    QVERIFY2(otherOutput.contains(QStringLiteral("LISTED:450\n")), qPrintable(otherOutput));
    QCOMPARE(killed, otherRoad == QLatin1String("kill listed"));
    QCOMPARE(OutputNumbers(otherOutput, QStringLiteral("SENT")),
             otherRoad == QLatin1String("contacts") ? numbers : QStringList());

    QFile started(go);
    QVERIFY(started.open(QIODevice::WriteOnly));
    started.close();
    QVERIFY(firstProgram.waitForFinished(120000));
    firstOutput += firstProgram.readAllStandardOutput();
    const QString output = QString::fromUtf8(firstOutput);
    QCOMPARE(OutputNumbers(output, QStringLiteral("SENT")), numbers);
    QVERIFY2(output.contains(QStringLiteral("BOX:短信发送成功")), qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("在别处发送或删除")), qPrintable(output));
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), killed ? 450 : 0);
    if (!killed)
        return;
    // The first program's next window lists its own fill, and its close leaves the other's list.
    const QString next = RunChild(first, {{RoleVariable, QStringLiteral("login")}, {RoadVariable, QStringLiteral("close listed")}}, false);
    QVERIFY2(next.contains(QStringLiteral("LISTED:450\n")), qPrintable(next));
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 450);
    // The killed program, started again, takes its list back into its new window and sends it once.
    const QString back = RunChild(second.path(), road, false);
    QVERIFY2(back.contains(QStringLiteral("LISTED:450\n")), qPrintable(back));
    QCOMPARE(OutputNumbers(back, QStringLiteral("SENT")), numbers);
    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 0);
}

void TestSmsSendRecovery::child()
{
    const QByteArray role = qgetenv(RoleVariable);
    if (role.isEmpty())
        QSKIP_CHILD_BODY("a later process of killedSendIsToldAndNeverSentTwice");
    ChildWorld world;
    TCommon &common = world.common;
    if (role == "kill") {
        const bool inThePause = qgetenv(PointVariable) == "pause";
        world.net->Pause = [inThePause](int) {
            if (inThePause)
                WaitToBeKilled();
        };
        world.sdk.duringSend = [inThePause] {
            if (!inThePause)
                WaitToBeKilled();
        };
        const QByteArray recipients = qgetenv(RecipientsVariable);
        SmsSendJob job;
        job.composedText = Content;
        job.logNote = QStringLiteral("普通短信");
        if (recipients == "typed") {
            for (const QString &number : MobileNumbers(250))
                job.recipients << SmsRecipient{number, QString(), QStringLiteral("新号码"), 0};
        } else {
            job.recipients = QueuedRecipients(common);
        }
        if (recipients == "draft") {
            QSqlQuery draft = common.ExecSql(QStringLiteral("select max(编号) from smsoutbox"));
            job.draftId = draft.next() ? draft.value(0).toLongLong() : -1;
        }
        NetCommonSmsGateway gateway;
        bool stop = false;
        SmsSendLogStore log(common, QStringLiteral("bob"));
        SmsSendLoop(gateway, log, {}, stop).Run(job);
        QFAIL("the run was not killed");
    }
    if (role == "personalised-kill") {
        const bool inThePause = qgetenv(PointVariable) == "pause";
        // The pause after row 2's call, or the call of row 5.
        int calls = 0;
        world.net->Pause = [inThePause, &calls](int) {
            if (inThePause && calls == 2)
                WaitToBeKilled();
        };
        world.sdk.duringSend = [inThePause, &calls] {
            if (++calls == 5 && !inThePause)
                WaitToBeKilled();
        };
        SendPersonalised();
        QFAIL("the run was not killed");
    }
    world.net->Pause = [](int) {};
    if (qgetenv(LaterKillVariable) == "call")
        world.sdk.duringSend = [] { WaitToBeKilled(); };
    RegisterMessagingWindows();
    const QString road = QString::fromLatin1(qgetenv(RoadVariable));
    UserScript script(road, road == QLatin1String("typed") ? MobileNumbers(1).first() : QString());
    SendNotices::AtLogIn(common, nullptr);
    if (road == QLatin1String("contacts") || road == QLatin1String("close listed") || road == QLatin1String("kill listed")) {
        common.OpenSmsSendForm(0, 1, QString(), Content, QStringLiteral("普通短信"));
    } else if (road == QLatin1String("typed")) {
        common.OpenSmsSendForm(0, 0, QString(), QString(), QStringLiteral("普通短信"));
    } else if (road == QLatin1String("personalised")) {
        SendPersonalised();
    } else if (road == QLatin1String("draft")) {
        common.BindUserQueries();
        TSmsAwaitForm box;
        box.Button1Click();
    }
    for (const FakeMobileSdk::Call &call : world.sdk.calls)
        if (call.method == QLatin1String("SendSMS"))
            Say(QStringLiteral("SENT:") + NumbersIn(call.arguments.value(4)).join(QLatin1Char(',')));
    Com::RevokeActiveObject(world.cookie);
}

QTEST_MAIN(TestSmsSendRecovery)
#include "tst_smssendrecovery.moc"
