// The mailbox sender: real delivery to a loopback SMTP server, result codes, failure count,
// pacing and blind copies.

#include "email/EmailSender.h"
#include "email/OutgoingMail.h"
#include "LoopbackServer.h"
#include "MailFiles.h"
#include "MimeReadBack.h"
#include "TestCertificate.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// Counts the deliveries it is asked for and answers with a fixed outcome.
class RecordingTransport : public SmtpTransport
{
public:
    // The counters and copies live in the test, because the transport itself is moved into the
    // sender and can't be asked afterwards. They must outlive the sender. calls is dereferenced on
    // every delivery and may not be null; recipients and message may be.
    explicit RecordingTransport(SmtpOutcome outcome, int *calls, QStringList *recipients = nullptr,
                                QByteArray *message = nullptr)
        : outcome_(std::move(outcome)), calls_(calls), recipients_(recipients), message_(message)
    {
    }
    // Server, sender address and cancel flag are ignored, so a cancel seen in a test using this
    // transport was noticed by the sender, not here.
    SmtpOutcome Deliver(const SmtpServer &, const QString &, const QStringList &recipients, const QByteArray &message,
                        const std::atomic_bool &) override
    {
        ++*calls_;
        // Each delivery overwrites the copies, so they show the last one only, while calls adds up
        // over the life of the transport.
        if (recipients_)
            *recipients_ = recipients;
        if (message_)
            *message_ = message;
        return outcome_;
    }

private:
    SmtpOutcome outcome_;
    int *calls_;
    QStringList *recipients_;
    QByteArray *message_;
};

// A clock that moves only when the pacing waits.
struct SteppedClock
{
    // Milliseconds: the pacing test expects an interval of 10 seconds to take 20 waits of 500.
    qint64 now = 1'000'000;
    int waits = 0;
    // Both functions capture this, so the SteppedClock must stay where it is for as long as a
    // sender holds the returned clock. The first reads the time, the second is the WaitHalfSecond
    // step.
    SenderClock Clock()
    {
        return {[this] { return now; },
                [this] {
                    ++waits;
                    // Without this step the time would stand still and a sender waiting for its
                    // interval to pass would never see it end.
                    now += 500;
                }};
    }
};

// The Transaction stage is what Send reports as -3; each transport gets its own copy of this
// outcome.
const SmtpOutcome kRefused{SmtpOutcome::Stage::Transaction, QStringLiteral("550 refused")};

} // namespace

// Tests Send at two levels. Some tests talk to a real loopback server and read the envelope and
// message back from it; the others put a RecordingTransport and a stepped clock under the sender
// to count deliveries and waits. The return codes pinned down here are 0 for success, -1 when no
// usable connection came about, -3 when the mail was not sent, and -10 when the mailbox has been
// given up after its failures.
class TestEmailSender : public QObject
{
    Q_OBJECT

private:
    // Qt Test runs all slots on one object, so the tests share these files; ComposedMail puts two
    // of them into the text as pictures and attaches a third.
    MailFiles files;

    // Returns the mail by value. SetMessage takes a pointer, so each test keeps the result in a
    // local that stands before the sends that use it.
    EmailMessage ComposedMail()
    {
        OutgoingMail::Composition composition;
        // Both pictures go in with a single arg call, which fills %1 and %2 in one pass; a percent
        // sign in the first path can't be mistaken for a placeholder.
        composition.html = QStringLiteral("<html><body><p>尊敬的客户：新品报价见附件。</p>%1%2</body></html>")
                               .arg(files.Img(QStringLiteral("my picture.png")), files.Img(QStringLiteral("second.png")));
        composition.subject = QStringLiteral("新品报价（2026年）");
        composition.senderName = QStringLiteral("销售部");
        composition.attachments << files.Path(QStringLiteral("报价.xls"));
        EmailMessage message;
        OutgoingMail::Build(composition, message);
        return message;
    }

    // The sender takes over the transport. The host name is never looked up, since
    // RecordingTransport ignores the server it is given, and the two empty strings mean there is
    // no account.
    static std::unique_ptr<EmailSender> FakeSender(std::unique_ptr<SmtpTransport> transport, int interval = 0,
                                                   SenderClock clock = SenderClock::System(), bool bcc = false)
    {
        return std::make_unique<EmailSender>(QStringLiteral("mail.example.cn"), 25, QString(), QString(),
                                             QStringLiteral("me@example.cn"), QStringLiteral("reply@example.cn"), bcc,
                                             interval, std::move(transport), std::move(clock));
    }

private slots:
    void deliversChineseMailToLoopbackServer()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        EmailMessage message = ComposedMail();
        EmailSender sender(QStringLiteral("127.0.0.1"), server.port, QString(), QString(), QStringLiteral("me@example.cn"),
                           QStringLiteral("reply@example.cn"), false, 0);
        sender.SetMessage(&message);
        // Addresses and names are parallel lists. Both recipients fit one message, so the server
        // counts one delivery whose envelope holds two addresses.
        QCOMPARE(sender.Send({QStringLiteral("zhang@example.cn"), QStringLiteral("li@example.cn")},
                             {QStringLiteral("张三"), QStringLiteral("李四")}),
                 0);
        QCOMPARE(sender.LastError, QString());
        QCOMPARE(server.Received(), 1);
        const QJsonObject envelope = server.Envelope(1);
        QCOMPARE(envelope.value(QStringLiteral("from")).toString(), QStringLiteral("me@example.cn"));
        QCOMPARE(envelope.value(QStringLiteral("to")).toArray().size(), 2);
        // The server offered AUTH; a mailbox without an account does not log in.
        QCOMPARE(envelope.value(QStringLiteral("authenticated")).toBool(), false);

        const MimeReadBack mail(server.Message(1));
        QVERIFY(mail.IsValid());
        QCOMPARE(mail.Subject(), QStringLiteral("新品报价（2026年）"));
        // Read from the inside out: the plain and HTML texts are alternatives, the two pictures
        // are related to them, and the attachment stands beside that group in the outer mixed
        // part.
        QCOMPARE(mail.Structure(), QStringLiteral("multipart/mixed{multipart/related{multipart/alternative{text/plain,"
                                                  "text/html},image/png,image/png},application/octet-stream}"));
        QVERIFY(mail.Addresses(GMIME_ADDRESS_TYPE_TO).contains(QStringLiteral("李四")));
        QVERIFY(mail.Addresses(GMIME_ADDRESS_TYPE_REPLY_TO).contains(QStringLiteral("reply@example.cn")));
        QVERIFY(MimeReadBack::Text(mail.LeafOfType(QStringLiteral("text/plain")))
                    .contains(QStringLiteral("尊敬的客户：新品报价见附件。")));
        const QString html = MimeReadBack::Text(mail.LeafOfType(QStringLiteral("text/html")));
        // The picture files are referred to by content id, numbered from 0, so the reader finds
        // them inside the mail and not on the sender's disk.
        QVERIFY(html.contains(QStringLiteral("cid:0image@pelmark")));
        QVERIFY(html.contains(QStringLiteral("cid:1image@pelmark")));
        GMimePart *attachment = mail.LeafOfType(QStringLiteral("application/octet-stream"));
        QCOMPARE(QString::fromUtf8(g_mime_part_get_filename(attachment)), QStringLiteral("报价.xls"));
        QCOMPARE(MimeReadBack::Content(attachment), QByteArray(20, 'x'));
    }

    void logsInWithAnAccount()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        EmailMessage message = ComposedMail();
        EmailSender sender(QStringLiteral("127.0.0.1"), server.port, QStringLiteral("me"), QStringLiteral("口令"),
                           QStringLiteral("me@example.cn"), QString(), false, 0);
        // The server offers no encryption; the user allowed the password in clear.
        sender.SetTrust(ServerTrust{true, QString()});
        sender.SetMessage(&message);
        // The name list keeps one entry per address even when the name is unknown.
        QCOMPARE(sender.Send({QStringLiteral("zhang@example.cn")}, {QString()}), 0);
        QCOMPARE(server.Envelope(1).value(QStringLiteral("authenticated")).toBool(), true);
    }

    void refusedRecipientIsASendFailure()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        EmailMessage message = ComposedMail();
        EmailSender sender(QStringLiteral("127.0.0.1"), server.port, QString(), QString(), QStringLiteral("me@example.cn"),
                           QString(), false, 0);
        sender.SetMessage(&message);
        // The server answers this address with a 550. The connection itself worked, so the result
        // is -3 and not the -1 of a failed connection.
        QCOMPARE(sender.Send({QStringLiteral("reject@example.cn")}, {QString()}), -3);
        QVERIFY2(sender.LastError.startsWith(QStringLiteral("邮件发送失败。\r\n原因:550")), qPrintable(sender.LastError));
        QCOMPARE(sender.FailureCount, 1);
        QCOMPARE(server.Received(), 0);
    }

    // A server that offers STARTTLS gets no login and no mail in clear; a certificate that
    // cannot be checked ends the attempt.
    void offeredStartTlsIsUsedWithACheckedCertificate()
    {
        // The certificate has to exist before the server starts, because the server gets it
        // through its arguments.
        TestCertificate certificate;
        QVERIFY(certificate.Make());
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER, certificate.ServerArguments());
        QVERIFY(server.IsRunning());
        EmailMessage message = ComposedMail();
        EmailSender sender(QStringLiteral("127.0.0.1"), server.port, QStringLiteral("me"), QStringLiteral("secret"),
                           QStringLiteral("me@example.cn"), QString(), false, 0);
        sender.SetMessage(&message);
        // No ServerTrust is set here, unlike in the login test. The attempt ends before any
        // transaction, hence the same -1 as for an unreachable server.
        QCOMPARE(sender.Send({QStringLiteral("zhang@example.cn")}, {QString()}), -1);
        QCOMPARE(server.Received(), 0);
    }

    void unreachableServerIsAConnectFailure()
    {
        EmailMessage message = ComposedMail();
        EmailSender sender(QStringLiteral("127.0.0.1"), LoopbackServer::ClosedPort(), QString(), QString(),
                           QStringLiteral("me@example.cn"), QString(), false, 0);
        sender.SetMessage(&message);
        QCOMPARE(sender.Send({QStringLiteral("zhang@example.cn")}, {QString()}), -1);
        QVERIFY2(sender.LastError.startsWith(QStringLiteral("服务器连接失败。\r\n原因:")), qPrintable(sender.LastError));
        // The check above passes for the bare prefix too; this one makes sure that a reason
        // follows it.
        QVERIFY(sender.LastError.size() > QStringLiteral("服务器连接失败。\r\n原因:").size());
    }

    void givesUpAfterThreeFailures()
    {
        int calls = 0;
        SteppedClock clock;
        auto sender = FakeSender(std::make_unique<RecordingTransport>(kRefused, &calls), 10, clock.Clock());
        EmailMessage message = ComposedMail();
        sender->SetMessage(&message);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(sender->Send({QStringLiteral("a@example.cn")}, {QString()}), -3);
        // The fourth call is turned away before the transport is asked: calls stays at 3 and
        // FailureCount does not rise either.
        QCOMPARE(sender->Send({QStringLiteral("a@example.cn")}, {QString()}), -10);
        QCOMPARE(sender->LastError, QStringLiteral("邮件发送失败。该邮箱已经发送失败超过3次，不再进行发送"));
        QCOMPARE(calls, 3);
        // An interval of 10 is set, yet failures in a row cause no waiting, as only a successful
        // send starts the interval.
        QCOMPARE(clock.waits, 0);
        QCOMPARE(sender->FailureCount, 3);
    }

    void pacing_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("firstSucceeds");
        QTest::addColumn<int>("waits");
        // 10 seconds in steps of 500 milliseconds make 20 waits.
        QTest::newRow("10 seconds after a success") << 10 << true << 20;
        QTest::newRow("no interval") << 0 << true << 0;
        QTest::newRow("after a failure only") << 10 << false << 0;
    }
    void pacing()
    {
        QFETCH(int, interval);
        QFETCH(bool, firstSucceeds);
        QFETCH(int, waits);
        int calls = 0;
        SteppedClock clock;
        // A default SmtpOutcome counts as success. The transport gives the same answer to both
        // sends, but only the first one matters for the pacing of the second.
        auto sender = FakeSender(std::make_unique<RecordingTransport>(firstSucceeds ? SmtpOutcome{} : kRefused, &calls),
                                 interval, clock.Clock());
        EmailMessage message = ComposedMail();
        sender->SetMessage(&message);
        sender->Send({QStringLiteral("a@example.cn")}, {QString()});
        // The first send of a mailbox has nothing to keep its distance from, so it goes out at
        // once whatever the interval.
        QCOMPARE(clock.waits, 0);
        sender->Send({QStringLiteral("b@example.cn")}, {QString()});
        QCOMPARE(clock.waits, waits);
    }

    // The user cancels while the mailbox waits its interval: the waiting batch is not handed
    // over.
    void cancelWhileWaitingSendsNothing()
    {
        int calls = 0;
        SteppedClock clock;
        // Null until the sender exists. The step below captures the variable by reference and runs
        // only inside Send, when it has been filled in.
        EmailSender *cancelled = nullptr;
        SenderClock steps = clock.Clock();
        // The original step is copied first; calling steps.WaitHalfSecond from its own replacement
        // would recurse without end.
        const auto step = steps.WaitHalfSecond;
        steps.WaitHalfSecond = [&] {
            step();
            if (clock.waits == 3)
                cancelled->AbortSend();
        };
        auto sender = FakeSender(std::make_unique<RecordingTransport>(SmtpOutcome{}, &calls), 10, steps);
        cancelled = sender.get();
        EmailMessage message = ComposedMail();
        sender->SetMessage(&message);
        QCOMPARE(sender->Send({QStringLiteral("a@example.cn")}, {QString()}), 0);
        // A cancelled wait gives the same -3 as a refused mail. The cancel comes in the third of
        // 20 possible waits, and the count staying at 3 shows that it is noticed before another
        // wait begins.
        QCOMPARE(sender->Send({QStringLiteral("b@example.cn")}, {QString()}), -3);
        QCOMPARE(calls, 1);
        QCOMPARE(clock.waits, 3);
    }

    void blindCopiesLeaveTheToListAlone()
    {
        int calls = 0;
        QStringList recipients;
        QByteArray sent;
        auto sender = FakeSender(std::make_unique<RecordingTransport>(SmtpOutcome{}, &calls, &recipients, &sent), 0,
                                 SenderClock::System(), true);
        EmailMessage message = ComposedMail();
        // With blind copies the To list belongs to the caller: Send leaves this one entry and puts
        // the two recipients into the Bcc list of the same message object.
        message.To = {{QStringLiteral("本人"), QStringLiteral("me@example.cn")}};
        sender->SetMessage(&message);
        QCOMPARE(sender->Send({QStringLiteral("x@example.cn"), QStringLiteral("y@example.cn")},
                              {QStringLiteral("甲"), QStringLiteral("乙")}),
                 0);
        QCOMPARE(message.To.size(), 1);
        QCOMPARE(message.Bcc.size(), 2);
        QCOMPARE(message.Bcc[1].name, QStringLiteral("乙"));
        // The envelope carries the To address first and then the blind copies; the server must
        // know them all, although the message text names only the first.
        QCOMPARE(recipients, QStringList({QStringLiteral("me@example.cn"), QStringLiteral("x@example.cn"),
                                          QStringLiteral("y@example.cn")}));
        const MimeReadBack mail(sent);
        QCOMPARE(mail.Header("Bcc"), QString());
        // Not "a@…": the message id is random hex before the sender's domain.
        QVERIFY(!sent.contains("x@example.cn"));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(TestEmailSender)
#include "tst_emailsender.moc"
