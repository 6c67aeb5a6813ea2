// A mail run whose program is killed after the SMTP server took a batch: a second process sends
// through a loopback server that saves the message and holds its answer, and is killed (SIGKILL)
// while it waits for that answer, before anything after the hand-over is written. The next
// program logs in: it names the address that may have received the mail, completes the killed
// run's record, and its next send never mails that address again unasked, whether it is still
// queued, pending, or listed again.
#include "core/RecipientQueue.h"
#include "core/SendNoticeWindow.h"
#include "core/SendRecovery.h"
#include "email/EmailSendForm.h"
#include "email/MailSendJob.h"
#include "email/MailSendLogStore.h"
#include "LoopbackServer.h"
#include "tests/core/EmbeddedCommon.h"
#include "tests/core/ModalTestHelper.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QSqlRecord>

#include <cstdio>

namespace {

const char KillFolderVariable[] = "PELMARK_TEST_MAIL_KILL_FOLDER";
const char KillPortVariable[] = "PELMARK_TEST_MAIL_KILL_PORT";
const char KillPendingVariable[] = "PELMARK_TEST_MAIL_KILL_PENDING";
const char KillPacedVariable[] = "PELMARK_TEST_MAIL_KILL_PACED";
const char KillTypedVariable[] = "PELMARK_TEST_MAIL_KILL_TYPED";
const char KillDeliveredLine[] = "delivered";

// Killed in the answer's wait, the first address makes the server hold its answer; killed in
// the mailbox's pause between messages, it is answered at once.
QStringList KillRunAddresses(bool paced)
{
    return {paced ? QStringLiteral("p1@example.cn") : QStringLiteral("hold1@example.cn"), QStringLiteral("r2@example.cn"),
            QStringLiteral("r3@example.cn")};
}

// The list of a composer that opens now.
QList<MailRecipient> KillRunQueue(TCommon &common)
{
    QList<MailRecipient> recipients;
    RecipientListQuery list(RecipientQueueKind::Email);
    common.ShowSendQueue(list);
    for (int row = 0; row < list.RecordCount(); ++row) {
        const QSqlRecord record = list.record(row);
        recipients << MailRecipient{record.value(QStringLiteral("Email")).toString(),
                                    record.value(QStringLiteral("姓名")).toString(),
                                    record.value(QStringLiteral("单位")).toString(),
                                    record.value(QStringLiteral("ID")).toLongLong()};
    }
    return recipients;
}

// The addresses of a pending mail as the composer reopens them: typed ones.
QList<MailRecipient> KillRunPending(TCommon &common, qint64 logId)
{
    QList<MailRecipient> recipients;
    QSqlQuery rows = common.ExecSql(QStringLiteral("select Email from EmailSendLogAddr where 邮件编号=? order by ID"), {logId});
    while (rows.next())
        recipients << MailRecipient{rows.value(0).toString(), QString(), QStringLiteral("新Email地址"), 0};
    return recipients;
}

MailSendJob::Input KillRunInput(const QList<MailRecipient> &recipients, qint64 logId)
{
    MailSendJob::Input input;
    input.composition.html = QStringLiteral("<html><body><p>新品上市</p></body></html>");
    input.composition.subject = QStringLiteral("通知");
    input.recipients = recipients;
    input.logId = logId;
    return input;
}

MailboxRow KillRunMailbox(int port)
{
    MailboxRow row;
    row.id = 1;
    row.email = QStringLiteral("me@example.cn");
    row.smtpAddr = QStringLiteral("127.0.0.1");
    row.smtpPort = port;
    return row;
}

MailSettingsRow KillRunSettings(bool paced)
{
    MailSettingsRow settings;
    settings.sendMaxCount = 1;
    settings.sendInterval = paced ? 60 : 0;
    return settings;
}

} // namespace

class TestMailSendKill : public QObject
{
    Q_OBJECT
private slots:
    void takenBatchIsNeverMailedTwice_data();
    void takenBatchIsNeverMailedTwice();
    void typedAddressesAreNamed_data();
    void typedAddressesAreNamed();
    // The second process's part; skipped when the test runs on its own.
    void killedChild();

private:
    // Starts the second process on the database and server and kills it once the server has the
    // first message (paced: once its delivery is written, in the pause before the next).
    void KillRun(EmbeddedCommon &db, const LoopbackServer &server, qint64 pendingId, bool paced, bool typed);
};

void TestMailSendKill::takenBatchIsNeverMailedTwice_data()
{
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("paced");
    QTest::newRow("queued addresses of a new mail, in the answer's wait") << false << false;
    QTest::newRow("a pending mail, in the answer's wait") << true << false;
    QTest::newRow("queued addresses of a new mail, in the pause") << false << true;
    QTest::newRow("a pending mail, in the pause") << true << true;
}

void TestMailSendKill::takenBatchIsNeverMailedTwice()
{
    QFETCH(bool, pending);
    QFETCH(bool, paced);
    const QStringList addresses = KillRunAddresses(paced);
    LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
    QVERIFY(server.IsRunning());
    EmbeddedCommon db;
    qint64 pendingId = -1;
    if (pending) {
        QList<MailRecipient> typed;
        for (const QString &address : addresses)
            typed << MailRecipient{address, QString(), QStringLiteral("新Email地址"), 0};
        pendingId = MailSendLogStore::SavePending(*db.common, -1, QStringLiteral("通知"), QString(), {}, typed);
    } else {
        for (const QString &address : addresses)
            db.Run(QStringLiteral("insert into EmailSendQueue (姓名, Email, 单位, UserId, 发送) values ('客户', ?, '公司', 'bob', 1)"),
                   {address});
    }

    KillRun(db, server, pendingId, paced, false);
    if (QTest::currentTestFailed())
        return;

    // The next program logs in the way the program does: the killed run is finished and told.
    QCOMPARE(db.Column(QStringLiteral("select count(*) from EmailSendLog where 状态=3")), QStringList({QStringLiteral("1")}));
    RegisterEmailComposer();
    QString named;
    OnModal([&named](QWidget *modal) {
        if (auto *notice = qobject_cast<SendNumbersDialog *>(modal)) {
            named = notice->NumbersText();
            notice->accept();
        }
    });
    SendNotices::AtLogIn(*db.common, nullptr);
    // The heading, then exactly the address written ahead.
    QCOMPARE(named.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1), QStringList({addresses.first()}));
    // A queued address the server answered for before the kill was sent; one whose answer was
    // still owed may have been.
    const QString sent = paced ? addresses.first() : QString();
    QCOMPARE(db.Column(QStringLiteral("select coalesce(Sent, '') || '|' || coalesce(MayHaveGone, '') from SendRunNotice")),
             QStringList({sent + u'|' + (sent.isEmpty() ? addresses.first() : QString())}));
    QVERIFY(SendRecovery::UnseenNotices(*db.common, QStringLiteral("bob")).isEmpty());
    const QString killedRun = db.Column(QStringLiteral("select min(ID) from EmailSendLog")).first();
    if (pending)
        QCOMPARE(killedRun.toLongLong(), pendingId);
    QCOMPARE(db.Column(QStringLiteral("select 标题 || '|' || 状态 from EmailSendLog where ID=") + killedRun),
             QStringList({QStringLiteral("通知(发送中断)|1")}));

    // Its next send: the list of a new composer (it takes what the killed window listed), or the
    // pending mail the user reopens.
    MailSendJob::Input input;
    if (pending) {
        const QStringList rows = db.Column(QStringLiteral("select ID from EmailSendLog where 状态=2"));
        QCOMPARE(rows.size(), 1);
        const qint64 rest = rows.first().toLongLong();
        input = KillRunInput(KillRunPending(*db.common, rest), rest);
    } else {
        input = KillRunInput(KillRunQueue(*db.common), -1);
    }
    QCOMPARE(input.recipients.size(), 2);
    const MailSendJob::Outcome outcome =
        MailSendJob(*db.common).Run(input, KillRunSettings(false), {KillRunMailbox(server.port)}, {}, {});
    QVERIFY(outcome.success);
    QCOMPARE(server.Received(), 3);
    for (int n = 2; n <= 3; ++n)
        QCOMPARE(server.Envelope(n).value(QStringLiteral("to")).toArray(), QJsonArray({addresses[n - 1]}));
    // Nothing is left marked, running or pending, and every address is logged once.
    QCOMPARE(db.Column(QStringLiteral("select count(*) from EmailSendQueue")), QStringList({QStringLiteral("0")}));
    QCOMPARE(db.Column(QStringLiteral("select count(*) from EmailSendLog where 状态<>1")), QStringList({QStringLiteral("0")}));
    QCOMPARE(db.Column(QStringLiteral("select Email from EmailSendLogAddr where 邮件编号=") + killedRun),
             QStringList({addresses.first()}));
    QCOMPARE(db.Column(QStringLiteral("select Email from EmailSendLogAddr order by Email")),
             QStringList({addresses[0], addresses[1], addresses[2]}));

    // The same address listed again goes only on the user's word.
    MailSendJob::Input again = KillRunInput({MailRecipient{addresses.first(), QString(), QStringLiteral("新Email地址"), 0}}, -1);
    QStringList asked;
    again.askSendHeld = [&asked](const QStringList &held) {
        asked = held;
        return false;
    };
    const MailSendJob::Outcome declined =
        MailSendJob(*db.common).Run(again, KillRunSettings(false), {KillRunMailbox(server.port)}, {}, {});
    QCOMPARE(asked, QStringList({addresses.first()}));
    QCOMPARE(declined.heldLeftOut, asked);
    QCOMPARE(server.Received(), 3);
}

void TestMailSendKill::KillRun(EmbeddedCommon &db, const LoopbackServer &server, qint64 pendingId, bool paced, bool typed)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(KillFolderVariable), db.home.path());
    environment.insert(QString::fromLatin1(KillPortVariable), QString::number(server.port));
    environment.insert(QString::fromLatin1(KillPendingVariable), QString::number(pendingId));
    environment.insert(QString::fromLatin1(KillPacedVariable), paced ? QStringLiteral("1") : QStringLiteral("0"));
    environment.insert(QString::fromLatin1(KillTypedVariable), typed ? QStringLiteral("1") : QStringLiteral("0"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("tst_mailsendkill"), QStringLiteral("killedChild")});
    QVERIFY(child.waitForStarted());
    // The server has the first message and holds its answer: the sender waits for it. Or it
    // answered, the delivery is written, and the mailbox waits before the next message.
    QTRY_COMPARE_WITH_TIMEOUT(server.Received(), 1, 3 * PelmarkTryTimeoutMs);
    if (paced) {
        // What came while the server was watched is read first.
        QByteArray output = child.readAllStandardOutput();
        while (!output.contains(KillDeliveredLine) && child.waitForReadyRead(120000))
            output += child.readAllStandardOutput();
        QVERIFY2(output.contains(KillDeliveredLine), output.constData());
    }
    child.kill();
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
}

void TestMailSendKill::typedAddressesAreNamed_data()
{
    QTest::addColumn<bool>("paced");
    QTest::newRow("typed addresses of a new mail, in the answer's wait") << false;
    QTest::newRow("typed addresses of a new mail, in the pause") << true;
}

// Addresses typed into the composer live in no queue: a run killed before it reached them names
// them in its notice as never sent, to be copied; the first is told as sent when the server
// answered it before the kill, else as one whose result is unknown.
void TestMailSendKill::typedAddressesAreNamed()
{
    QFETCH(bool, paced);
    const QStringList addresses = KillRunAddresses(paced);
    LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
    QVERIFY(server.IsRunning());
    EmbeddedCommon db;
    KillRun(db, server, -1, paced, true);
    if (QTest::currentTestFailed())
        return;

    RegisterEmailComposer();
    QCOMPARE(SendRecovery::RecoverEndedRuns(*db.common, QStringLiteral("bob")), 1);
    const QList<SendNotice> notices = SendRecovery::UnseenNotices(*db.common, QStringLiteral("bob"));
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().sent, paced ? QStringList({addresses.first()}) : QStringList());
    QCOMPARE(notices.first().mayHaveGone, paced ? QStringList() : QStringList({addresses.first()}));
    QCOMPARE(notices.first().neverWent, addresses.mid(1));
    QVERIFY(SendNotices::NoticeText(notices.first()).contains(QStringLiteral("2个地址没有发出，可以复制后再次发送")));
    // Nothing of the run is left to name twice.
    QCOMPARE(db.Column(QStringLiteral("select count(*) from SendRunNumbers")), QStringList({QStringLiteral("0")}));
    QCOMPARE(server.Received(), 1);
}

void TestMailSendKill::killedChild()
{
    const QByteArray folder = qgetenv(KillFolderVariable);
    if (folder.isEmpty())
        QSKIP_CHILD_BODY("the second process of the kill tests");
    qputenv("PELMARK_HOME", folder);
    qputenv(DatabaseConnection::AdminPasswordVariable, "secret");
    TCommon common;
    common.CurrentUserId = QStringLiteral("bob");
    const qint64 pendingId = qgetenv(KillPendingVariable).toLongLong();
    const bool paced = qgetenv(KillPacedVariable) == "1";
    QList<MailRecipient> typed;
    for (const QString &address : KillRunAddresses(paced))
        typed << MailRecipient{address, QString(), QStringLiteral("新Email地址"), 0};
    const MailSendJob::Input input =
        KillRunInput(qgetenv(KillTypedVariable) == "1" ? typed
                     : pendingId == -1                 ? KillRunQueue(common)
                                                       : KillRunPending(common, pendingId),
                     pendingId);
    MailSendRun::Hooks hooks;
    hooks.Delivered = [](const QList<MailRecipient> &) {
        std::printf("%s\n", KillDeliveredLine);
        std::fflush(stdout);
        return true;
    };
    MailSendJob(common).Run(input, KillRunSettings(paced), {KillRunMailbox(qgetenv(KillPortVariable).toInt())}, hooks, {});
    QFAIL("the run was not killed");
}

QTEST_MAIN(TestMailSendKill)
#include "tst_mailsendkill.moc"
