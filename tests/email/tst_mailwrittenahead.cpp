// A mail run that writes several messages ahead in one synced write is cut short while the SMTP
// server holds its answer to one of them: a second process is killed (SIGKILL) there, and after
// a power cut the database is put back to its last sync. The next program logs in as the program
// does and opens the composer: the notice tells the messages answered as sent and every address
// written ahead and not answered (handed over or not) as of unknown result; none of them is
// queued any more, and listed again, none is mailed before the user says yes.
#include "core/SendNoticeWindow.h"
#include "core/SendRecovery.h"
#include "email/EmailSendForm.h"
#include "email/KSEditX.h"
#include "email/MailSendJob.h"
#include "email/MailSendLogStore.h"
#include "AcceptMessage.h"
#include "LoopbackServer.h"
#include "NumbersWindowRecorder.h"
#include "PowerCut.h"
#include "tests/core/EmbeddedCommon.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTableView>

namespace {

const char AheadFolderVariable[] = "PELMARK_TEST_MAIL_AHEAD_FOLDER";
const char AheadPortVariable[] = "PELMARK_TEST_MAIL_AHEAD_PORT";
const char AheadHeldVariable[] = "PELMARK_TEST_MAIL_AHEAD_HELD";
constexpr int AheadMessages = 10;
const QString AheadBody = QStringLiteral("<p>新品上市</p>");

// The run's addresses; the server holds its answer to the held-th (from 1).
QStringList AheadAddresses(int held)
{
    QStringList addresses;
    for (int n = 1; n <= AheadMessages; ++n)
        addresses << (n == held ? QStringLiteral("hold%1@example.cn") : QStringLiteral("r%1@example.cn")).arg(n);
    return addresses;
}

QStringList AheadColumn(TCommon &common, const QString &sql)
{
    QStringList values;
    QSqlQuery query = common.ExecSql(sql);
    while (query.next())
        values << query.value(0).toString();
    return values;
}

} // namespace

class TestMailWrittenAhead : public QObject
{
    Q_OBJECT
private slots:
    void cutShortRunAsksFirst_data();
    void cutShortRunAsksFirst();
    // The second process's part; skipped when the test runs on its own.
    void killedChild();
};

void TestMailWrittenAhead::cutShortRunAsksFirst_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("powerCut");
    QTest::addColumn<int>("sent");
    // One write-ahead takes messages 4 to 7: the first of them is held, or the third; the
    // deliveries after the write-ahead's sync are on the disk after a kill, not after a cut.
    QTest::newRow("killed, first of a write-ahead") << 4 << false << 3;
    QTest::newRow("killed, inside a write-ahead") << 6 << false << 5;
    QTest::newRow("power cut, first of a write-ahead") << 4 << true << 3;
    QTest::newRow("power cut, inside a write-ahead") << 6 << true << 3;
}

void TestMailWrittenAhead::cutShortRunAsksFirst()
{
    QFETCH(int, held);
    QFETCH(bool, powerCut);
    QFETCH(int, sent);
    const QStringList addresses = AheadAddresses(held);
    LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
    QVERIFY(server.IsRunning());
    QTemporaryDir home;
    const QString database = home.filePath(QStringLiteral("PELMARK.db"));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(AheadFolderVariable), home.path());
    environment.insert(QString::fromLatin1(AheadPortVariable), QString::number(server.port));
    environment.insert(QString::fromLatin1(AheadHeldVariable), QString::number(held));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("tst_mailwrittenahead"), QStringLiteral("killedChild")});
    QVERIFY(child.waitForStarted());
    // The server has the held message and keeps its answer: the run waits for it.
    QTRY_COMPARE_WITH_TIMEOUT(server.Received(), held, 3 * PelmarkTryTimeoutMs);
    child.kill();
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    if (powerCut)
        PowerCut::Cut(database);

    // The next program logs in the way the program does: the cut-short run is told.
    qputenv("PELMARK_HOME", home.path().toUtf8());
    qputenv(DatabaseConnection::AdminPasswordVariable, "secret");
    QStringList messages;
    TCommon::Hooks hooks;
    hooks.ShowMessage = [&messages](const QString &caption, const QString &text) { messages << caption + u'|' + text; };
    TCommon common(hooks);
    common.CurrentUserId = QStringLiteral("bob");
    Common = &common;
    RegisterEmailComposer();
    NumbersWindowRecorder windows;
    const QStringList &shown = windows.shown;
    SendNotices::AtLogIn(common, nullptr);
    QCOMPARE(shown.size(), 1);
    // Answered and logged; written ahead without a written answer (one went, the others never
    // did, or their answers are lost with the cut).
    const QStringList answered = addresses.mid(0, sent);
    const QStringList unknown = addresses.mid(sent, 7 - sent);
    QCOMPARE(AheadColumn(common, QStringLiteral("select coalesce(Sent, '') || '|' || coalesce(MayHaveGone, '') from SendRunNotice")),
             QStringList({answered.join(u'\n') + u'|' + unknown.join(u'\n')}));
    for (const QString &address : unknown)
        QVERIFY2(shown.first().contains(address), qPrintable(shown.first()));
    QVERIFY2(shown.first().contains(QStringLiteral("%1个地址发送结果未知").arg(unknown.size())), qPrintable(shown.first()));
    QCOMPARE(AheadColumn(common, QStringLiteral("select 标题 || '|' || 状态 from EmailSendLog")),
             QStringList({QStringLiteral("通知(发送中断)|1")}));

    // The composer lists what the run never reached; the user lists the others again and sends.
    common.ExecSql(QStringLiteral("insert into EMailSet (SendMaxCount, SendInterval, BCCSend, UserId) values (1, 0, 0, 'bob')"));
    common.ExecSql(QStringLiteral("insert into EMailBoxSet (EMail, ReplyEMail, SMTP_Addr, SMTP_Port, Enabled, UserId) "
                                  "values ('me@example.cn', 'me@example.cn', '127.0.0.1', ?, 1, 'bob')"),
                   {server.port});
    {
        TEmailSendForm form(nullptr, common);
        QCOMPARE(form.DBGridEh1->model()->rowCount(), AheadMessages - 7);
        form.KSEditX1->SetDocumentHTML(AheadBody);
        form.Edit1->setText(QStringLiteral("通知"));
        QCOMPARE(form.LoadAddresses(unknown.join(u','), true, false), int(unknown.size()));
        MessageCollector collector(&messages);
        form.Button1->click();
        // The question names exactly those written ahead; said no, none of them goes.
        QVERIFY(shown.size() >= 2);
        QVERIFY2(shown[1].contains(QStringLiteral("是否仍然发送")), qPrintable(shown[1]));
        QStringList asked = shown[1].section(u'|', 1).split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("@"));
        asked.sort();
        QStringList expected = unknown;
        expected.sort();
        QCOMPARE(asked, expected);
        QCOMPARE(server.ReceivedAddresses(), addresses.mid(0, held) + addresses.mid(7));
    }
    Common = nullptr;
    qunsetenv(DatabaseConnection::AdminPasswordVariable);
}

void TestMailWrittenAhead::killedChild()
{
    const QByteArray folder = qgetenv(AheadFolderVariable);
    if (folder.isEmpty())
        QSKIP_CHILD_BODY("the second process of the written-ahead tests");
    qputenv("PELMARK_HOME", folder);
    qputenv(DatabaseConnection::AdminPasswordVariable, "secret");
    PowerCut::KeepSyncedCopies(QString::fromLocal8Bit(folder) + QStringLiteral("/PELMARK.db"));
    TCommon common;
    common.CurrentUserId = QStringLiteral("bob");
    MailSendJob::Input input;
    // The mail as the composer writes it, so that the next program's send of it is the same mail.
    TKSEditX editor;
    editor.SetDocumentHTML(AheadBody);
    input.composition.html = editor.DocumentHTML();
    input.composition.subject = QStringLiteral("通知");
    for (const QString &address : AheadAddresses(qgetenv(AheadHeldVariable).toInt())) {
        const QSqlQuery insert = common.ExecSql(
            QStringLiteral("insert into EmailSendQueue (姓名, Email, 单位, UserId, 发送) values ('客户', ?, '公司', 'bob', 1)"),
            {address});
        input.recipients << MailRecipient{address, QStringLiteral("客户"), QStringLiteral("公司"), insert.lastInsertId().toLongLong()};
    }
    MailboxRow mailbox;
    mailbox.id = 1;
    mailbox.email = QStringLiteral("me@example.cn");
    mailbox.smtpAddr = QStringLiteral("127.0.0.1");
    mailbox.smtpPort = qgetenv(AheadPortVariable).toInt();
    MailSettingsRow settings;
    settings.sendMaxCount = 1;
    MailSendJob(common).Run(input, settings, {mailbox}, {}, {});
    QFAIL("the run was not killed");
}

QTEST_MAIN(TestMailWrittenAhead)
#include "tst_mailwrittenahead.moc"
