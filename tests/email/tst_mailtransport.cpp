// The mail connections against loopback servers: one SMTP connection per mailbox and run,
// addresses that cannot smuggle commands, the message's own id, the user's word before a password
// crosses in clear or a certificate that cannot be checked is used (SMTP, POP3, FTP), and the
// states the progress windows show.

#include "email/ConnectionStatusText.h"
#include "email/EmailReceiver.h"
#include "email/EmailSender.h"
#include "email/MailReceiveRun.h"
#include "email/MailSendJob.h"
#include "email/EmailSenderBatch.h"
#include "email/TemplateUpload.h"
#include "LoopbackServer.h"
#include "MimeReadBack.h"
#include "TestCertificate.h"
#include "tests/core/EmbeddedCommon.h"

#include <QJsonArray>
#include <QMutex>
#include <QtTest>

namespace {

EmailMessage PlainMail()
{
    EmailMessage message;
    message.Subject = QStringLiteral("通知");
    message.ContentType = QStringLiteral("text/plain");
    MailPart text;
    text.contentType = QStringLiteral("text/plain");
    text.charset = QStringLiteral("gbk");
    text.text = QStringLiteral("正文");
    message.AddPart(text);
    return message;
}

std::unique_ptr<EmailSender> LoopbackSender(int port, const QString &user = QString())
{
    return std::make_unique<EmailSender>(QStringLiteral("127.0.0.1"), port, user, user.isEmpty() ? QString() : QStringLiteral("pw"),
                                         QStringLiteral("me@example.cn"), QString(), false, 0);
}

// A loopback SMTP server and a sender of one plain mail to it.
struct LoopbackMailbox
{
    explicit LoopbackMailbox(const QString &user = QString()) : sender(LoopbackSender(server.port, user))
    {
        sender->SetMessage(&message);
    }
    LoopbackServer server{PELMARK_TEST_SMTP_SERVER};
    EmailMessage message = PlainMail();
    std::unique_ptr<EmailSender> sender;
};

// The questions a connection asked, answered with a fixed word.
struct RecordingDecider
{
    bool answer = false;
    QList<TrustQuestion> asked;
    TrustDecider Decider()
    {
        return [this](const TrustQuestion &question, ServerTrust &trust) {
            asked << question;
            trust.Record(question, answer);
            return answer;
        };
    }
};

MailboxRow Pop3Mailbox(int port)
{
    MailboxRow row;
    row.id = 1;
    row.email = QStringLiteral("box@example.cn");
    row.pop3Addr = QStringLiteral("127.0.0.1");
    row.pop3Port = port;
    row.pop3User = QStringLiteral("u");
    row.pop3Password = QStringLiteral("p");
    return row;
}

void PlaceMessage(LoopbackServer &server, const QString &uidl)
{
    QFile file(server.dir.filePath(uidl + QStringLiteral(".eml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("From: a@example.cn\r\nSubject: " + uidl.toLatin1() + "\r\n\r\nbody\r\n");
}

// The states of a connection in the order they came, from any thread.
struct StatusLog
{
    QMutex mutex;
    QList<CurlSession::Status> seen;
    CurlSession::Events Events()
    {
        return {[this](CurlSession::Status status, const QString &) {
                    QMutexLocker lock(&mutex);
                    seen << status;
                },
                {}};
    }
};

} // namespace

class TestMailTransport : public QObject
{
    Q_OBJECT

    // The user's two answers to a question.
    static void AddAnswerRows()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("allowed") << true;
        QTest::newRow("refused") << false;
    }

private slots:
    // A run's messages of one mailbox share one connection, each a new transaction right after
    // the server accepted the last one.
    void oneConnectionPerMailbox()
    {
        LoopbackMailbox box;
        QVERIFY(box.server.IsRunning());
        LoopbackServer &server = box.server;
        EmailSender *sender = box.sender.get();
        for (const char *address : {"a@example.cn", "b@example.cn", "c@example.cn"})
            QCOMPARE(sender->Send({QString::fromLatin1(address)}, {QString()}), 0);
        QCOMPARE(server.Received(), 3);
        const int port = server.Envelope(1).value(QStringLiteral("port")).toInt();
        for (int n = 1; n <= 3; ++n) {
            QCOMPARE(server.Envelope(n).value(QStringLiteral("port")).toInt(), port);
            QCOMPARE(server.Envelope(n).value(QStringLiteral("to")).toArray().size(), 1);
        }
    }

    // A failed transaction leaves nothing behind for the next message of the mailbox.
    void nextMessageAfterARefusal()
    {
        LoopbackMailbox box;
        QVERIFY(box.server.IsRunning());
        LoopbackServer &server = box.server;
        EmailSender *sender = box.sender.get();
        QCOMPARE(sender->Send({QStringLiteral("a@example.cn")}, {QString()}), 0);
        QCOMPARE(sender->Send({QStringLiteral("reject@example.cn")}, {QString()}), EmailSender::SendFailed);
        QCOMPARE(sender->Send({QStringLiteral("b@example.cn")}, {QString()}), 0);
        QCOMPARE(server.Received(), 2);
        QCOMPARE(server.Envelope(2).value(QStringLiteral("to")).toArray(), QJsonArray({QStringLiteral("b@example.cn")}));
    }

    // A line break in an address would end RCPT TO and start commands of its own (a second mail
    // with a forged sender over the user's login).
    void controlCharactersNeverReachTheServer_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("recipient");
        const QString smuggled = QStringLiteral("\r\nDATA\r\nFrom: boss@example.cn\r\n\r\nforged\r\n.\r\nMAIL FROM:<x@example.cn>");
        QTest::newRow("recipient crlf") << QStringLiteral("me@example.cn") << QStringLiteral("a@example.cn>") + smuggled;
        QTest::newRow("recipient lf") << QStringLiteral("me@example.cn") << QStringLiteral("a@example.cn\nRCPT TO:<b@example.cn>");
        QTest::newRow("recipient nul") << QStringLiteral("me@example.cn") << QString(QStringLiteral("a@example.cn") + QChar(0));
        QTest::newRow("sender crlf") << QStringLiteral("me@example.cn>") + smuggled << QStringLiteral("a@example.cn");
    }
    void controlCharactersNeverReachTheServer()
    {
        QFETCH(QString, from);
        QFETCH(QString, recipient);
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        CurlSmtpTransport transport;
        const std::atomic_bool abort = false;
        const SmtpOutcome outcome = transport.Deliver({QStringLiteral("127.0.0.1"), server.port, QString(), QString(), {}},
                                                      from, {recipient}, QByteArrayLiteral("Subject: x\r\n\r\nbody\r\n"), abort);
        QCOMPARE(outcome.stage, SmtpOutcome::Stage::Transaction);
        QCOMPARE(server.Received(), 0);
    }

    void everyMessageHasItsIdAndDate()
    {
        LoopbackMailbox box;
        QVERIFY(box.server.IsRunning());
        LoopbackServer &server = box.server;
        EmailSender *sender = box.sender.get();
        QCOMPARE(sender->Send({QStringLiteral("a@example.cn")}, {QString()}), 0);
        QCOMPARE(sender->Send({QStringLiteral("b@example.cn")}, {QString()}), 0);
        const MimeReadBack first(server.Message(1));
        const MimeReadBack second(server.Message(2));
        const QString id = first.Header("Message-ID");
        QVERIFY2(QRegularExpression(QStringLiteral("^<[^<>@\\s]+@example\\.cn>$")).match(id).hasMatch(), qPrintable(id));
        QVERIFY(second.Header("Message-ID") != id);
        QVERIFY(!first.Header("Date").isEmpty());
    }

    // Without encryption on offer the password crosses in clear only with the user's word, asked
    // once and remembered.
    void clearSmtpLoginNeedsTheUsersWord_data() { AddAnswerRows(); }
    void clearSmtpLoginNeedsTheUsersWord()
    {
        QFETCH(bool, answer);
        LoopbackMailbox box(QStringLiteral("me"));
        QVERIFY(box.server.IsRunning());
        LoopbackServer &server = box.server;
        EmailSender *sender = box.sender.get();
        RecordingDecider decider{answer, {}};
        sender->DecideTrust = decider.Decider();
        const int expected = answer ? 0 : EmailSender::ConnectFailed;
        QCOMPARE(sender->Send({QStringLiteral("a@example.cn")}, {QString()}), expected);
        QCOMPARE(sender->Send({QStringLiteral("b@example.cn")}, {QString()}), expected);
        QCOMPARE(decider.asked.size(), 1);
        QCOMPARE(int(decider.asked.first().kind), int(TrustQuestion::Kind::PlainLogin));
        QCOMPARE(server.Received(), answer ? 2 : 0);
        if (answer)
            QVERIFY(server.Envelope(1).value(QStringLiteral("authenticated")).toBool());
        else
            QVERIFY2(sender->LastError.contains(QStringLiteral("不提供加密连接")), qPrintable(sender->LastError));
    }

    // A self-signed certificate: its fingerprint is shown, and once trusted the server is used;
    // another certificate on the same server is not.
    void selfSignedSmtpCertificateTrustedByFingerprint()
    {
        TestCertificate certificate;
        QVERIFY(certificate.Make());
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER, certificate.ServerArguments());
        QVERIFY(server.IsRunning());
        EmailMessage message = PlainMail();
        RecordingDecider decider{true, {}};
        ServerTrust trusted;
        {
            auto sender = LoopbackSender(server.port, QStringLiteral("me"));
            sender->SetMessage(&message);
            sender->DecideTrust = [&](const TrustQuestion &question, ServerTrust &trust) {
                decider.Decider()(question, trust);
                trusted = trust;
                return true;
            };
            QCOMPARE(sender->Send({QStringLiteral("a@example.cn")}, {QString()}), 0);
        }
        QCOMPARE(decider.asked.size(), 1);
        QCOMPARE(int(decider.asked.first().kind), int(TrustQuestion::Kind::Certificate));
        QCOMPARE(ServerTrust::FingerprintText(decider.asked.first().certificateSha256), certificate.Fingerprint());
        QVERIFY(server.Envelope(1).value(QStringLiteral("authenticated")).toBool());

        // Kept with the mailbox: the next run is not asked.
        auto again = LoopbackSender(server.port, QStringLiteral("me"));
        again->SetMessage(&message);
        again->SetTrust(trusted);
        again->DecideTrust = decider.Decider();
        QCOMPARE(again->Send({QStringLiteral("b@example.cn")}, {QString()}), 0);
        QCOMPARE(decider.asked.size(), 1);

        TestCertificate other;
        QVERIFY(other.Make());
        LoopbackServer impostor(PELMARK_TEST_SMTP_SERVER, other.ServerArguments());
        QVERIFY(impostor.IsRunning());
        auto fooled = LoopbackSender(impostor.port, QStringLiteral("me"));
        fooled->SetMessage(&message);
        fooled->SetTrust(trusted);
        QCOMPARE(fooled->Send({QStringLiteral("c@example.cn")}, {QString()}), EmailSender::ConnectFailed);
        QVERIFY2(fooled->LastError.contains(other.Fingerprint()), qPrintable(fooled->LastError));
        QCOMPARE(impostor.Received(), 0);
    }

    // A certificate the user refused is not asked about again in the same run (one question for
    // the run's three messages); the next run asks again.
    void refusedCertificateIsAskedOncePerRun()
    {
        SelfSignedServer tls(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(tls.IsRunning());
        EmailMessage message = PlainMail();
        RecordingDecider decider{false, {}};
        for (int run = 1; run <= 2; ++run) {
            auto sender = LoopbackSender(tls.server.port, QStringLiteral("me"));
            sender->SetMessage(&message);
            sender->DecideTrust = decider.Decider();
            for (const char *address : {"a@example.cn", "b@example.cn", "c@example.cn"}) {
                QCOMPARE(sender->Send({QString::fromLatin1(address)}, {QString()}), EmailSender::ConnectFailed);
                QVERIFY2(sender->LastError.contains(tls.certificate.Fingerprint()), qPrintable(sender->LastError));
            }
            QCOMPARE(decider.asked.size(), run);
        }
        QCOMPARE(tls.server.Received(), 0);
    }

    // Two mailboxes of one send run on the same server: its certificate, refused for the first,
    // is not asked about again for the second; a new run asks again.
    void refusedCertificateIsAskedOncePerSendRun()
    {
        SelfSignedServer tls(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(tls.IsRunning());
        EmailMessage message = PlainMail();
        RecordingDecider decider{false, {}};
        MailSendJob::SenderHooks hooks;
        hooks.DecideTrust = [&decider](const MailboxRow &, const TrustQuestion &question, ServerTrust &trust) {
            return decider.Decider()(question, trust);
        };
        for (int run = 1; run <= 2; ++run) {
            const MailSendJob::SenderFactory senders = MailSendJob::EmailSenders(hooks);
            for (const char *from : {"one@example.cn", "two@example.cn"}) {
                MailboxRow mailbox;
                mailbox.email = QString::fromLatin1(from);
                mailbox.smtpAddr = QStringLiteral("127.0.0.1");
                mailbox.smtpPort = tls.server.port;
                mailbox.smtpUser = QStringLiteral("me");
                mailbox.smtpPassword = QStringLiteral("pw");
                const std::unique_ptr<BatchSender> sender = senders(mailbox, MailSettingsRow(), &message);
                QCOMPARE(sender->Send({QStringLiteral("a@example.cn")}, {QString()}), EmailSender::ConnectFailed);
            }
            QCOMPARE(decider.asked.size(), run);
        }
        QCOMPARE(tls.server.Received(), 0);
    }

    // Two mailboxes of one receive run on the same server: its certificate, refused for the
    // first, is not asked about again for the second.
    void refusedCertificateIsAskedOncePerReceiveRun()
    {
        EmbeddedCommon db;
        SelfSignedServer tls(PELMARK_TEST_POP3_SERVER);
        QVERIFY(tls.IsRunning());
        PlaceMessage(tls.server, QStringLiteral("m1"));
        MailboxRow second = Pop3Mailbox(tls.server.port);
        second.id = 2;
        second.email = QStringLiteral("other@example.cn");
        RecordingDecider decider{false, {}};
        MailReceiveRun::Hooks hooks;
        hooks.DecideTrust = [&decider](const MailboxRow &, const TrustQuestion &question, ServerTrust &trust) {
            return decider.Decider()(question, trust);
        };
        const MailReceiveRun::Result result =
            MailReceiveRun::ReceiveMailboxes(*db.common, {Pop3Mailbox(tls.server.port), second}, hooks);
        QCOMPARE(decider.asked.size(), 1);
        // One notice per failed mailbox, and no "没有新邮件": their mail may wait on the server.
        QCOMPARE(result.notices.size(), 2);
        for (int n = 0; n < 2; ++n)
            QVERIFY2(result.notices[n].second.contains(tls.certificate.Fingerprint()), qPrintable(result.notices[n].second));
        QCOMPARE(tls.server.Read(QStringLiteral("logins.txt")), QByteArray());
    }

    // The server shows another certificate than the one the user trusted: the question says that
    // it changed and names both fingerprints; refused, the old one stays trusted.
    void changedCertificateIsToldAsChanged()
    {
        EmbeddedCommon db;
        TestCertificate before;
        TestCertificate now;
        QVERIFY(before.Make());
        QVERIFY(now.Make());
        LoopbackServer server(PELMARK_TEST_POP3_SERVER, now.ServerArguments());
        QVERIFY(server.IsRunning());
        PlaceMessage(server, QStringLiteral("m1"));
        MailboxRow mailbox = Pop3Mailbox(server.port);
        mailbox.pop3Trust.certificateSha256 = before.Fingerprint().remove(u':').toLower();
        RecordingDecider decider{false, {}};
        EmailReceiver::Hooks hooks;
        ServerTrust answered;
        hooks.DecideTrust = [&](const TrustQuestion &question, ServerTrust &trust) {
            decider.Decider()(question, trust);
            answered = trust;
            return false;
        };
        EmailReceiver receiver(*db.common, mailbox);
        QCOMPARE(receiver.ReceiveAll(hooks), EmailReceiver::ConnectFailed);
        QCOMPARE(decider.asked.size(), 1);
        const QString text = ServerTrust::QuestionText(decider.asked.first());
        QVERIFY2(text.contains(QStringLiteral("证书已经改变")), qPrintable(text));
        QVERIFY2(text.contains(before.Fingerprint()) && text.contains(now.Fingerprint()), qPrintable(text));
        QVERIFY(text.indexOf(before.Fingerprint()) < text.indexOf(now.Fingerprint()));
        QVERIFY2(receiver.LastError.contains(QStringLiteral("证书已经改变")) && receiver.LastError.contains(now.Fingerprint()),
                 qPrintable(receiver.LastError));
        QCOMPARE(answered.certificateSha256, mailbox.pop3Trust.certificateSha256);
        QCOMPARE(server.Read(QStringLiteral("logins.txt")), QByteArray());

        // A server never trusted before gets the first-time question.
        TrustQuestion first = decider.asked.first();
        first.trustedBefore.clear();
        QVERIFY(!ServerTrust::QuestionText(first).contains(QStringLiteral("证书已经改变")));
    }

    void clearPop3LoginNeedsTheUsersWord_data() { AddAnswerRows(); }
    void clearPop3LoginNeedsTheUsersWord()
    {
        QFETCH(bool, answer);
        EmbeddedCommon db;
        LoopbackServer server(PELMARK_TEST_POP3_SERVER);
        QVERIFY(server.IsRunning());
        PlaceMessage(server, QStringLiteral("m1"));
        RecordingDecider decider{answer, {}};
        EmailReceiver::Hooks hooks;
        hooks.DecideTrust = decider.Decider();
        {
            EmailReceiver receiver(*db.common, Pop3Mailbox(server.port));
            QCOMPARE(receiver.ReceiveAll(hooks), answer ? 1 : EmailReceiver::ConnectFailed);
        }
        QCOMPARE(decider.asked.size(), 1);
        QCOMPARE(int(decider.asked.first().kind), int(TrustQuestion::Kind::PlainLogin));
        QCOMPARE(server.Read(QStringLiteral("logins.txt")), answer ? QByteArray("clear\n") : QByteArray());
    }

    void selfSignedPop3CertificateTrustedByFingerprint()
    {
        EmbeddedCommon db;
        TestCertificate certificate;
        QVERIFY(certificate.Make());
        LoopbackServer server(PELMARK_TEST_POP3_SERVER, certificate.ServerArguments());
        QVERIFY(server.IsRunning());
        PlaceMessage(server, QStringLiteral("m1"));
        RecordingDecider decider{true, {}};
        EmailReceiver::Hooks hooks;
        hooks.DecideTrust = decider.Decider();
        {
            EmailReceiver receiver(*db.common, Pop3Mailbox(server.port));
            QCOMPARE(receiver.ReceiveAll(hooks), 1);
            QCOMPARE(receiver.Stored, 1);
        }
        QCOMPARE(decider.asked.size(), 1);
        QCOMPARE(ServerTrust::FingerprintText(decider.asked.first().certificateSha256), certificate.Fingerprint());
        QCOMPARE(server.Read(QStringLiteral("logins.txt")), QByteArray("tls\n"));
    }

    // The template server's certificate: refused with its fingerprint until the user trusts it.
    // (The test server's encrypted data connections fail against libcurl, so the upload itself is
    // not awaited: once trusted the control connection gets past the certificate.)
    void selfSignedFtpCertificateTrustedByFingerprint()
    {
        TestCertificate certificate;
        QVERIFY(certificate.Make());
        LoopbackServer server(PELMARK_TEST_FTP_SERVER, certificate.ServerArguments());
        QVERIFY(server.IsRunning());
        const FtpEndpoint endpoint{QStringLiteral("127.0.0.1"), server.port, QStringLiteral("u"), QStringLiteral("p"), {}};
        const QString refused = TemplateUpload::Upload(endpoint, QStringLiteral("a.html"), QByteArrayLiteral("x"));
        QVERIFY2(refused.contains(certificate.Fingerprint()), qPrintable(refused));
        RecordingDecider decider{true, {}};
        const QString trusted =
            TemplateUpload::Upload(endpoint, QStringLiteral("a.html"), QByteArrayLiteral("x"), decider.Decider());
        QCOMPARE(decider.asked.size(), 1);
        QCOMPARE(ServerTrust::FingerprintText(decider.asked.first().certificateSha256), certificate.Fingerprint());
        QVERIFY2(!trusted.contains(certificate.Fingerprint()), qPrintable(trusted));
    }

    void statusTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("sending");
        QTest::addColumn<QString>("receiving");
        using S = CurlSession::Status;
        QTest::newRow("resolving") << int(S::Resolving) << QStringLiteral("正在解析服务器地址")
                                   << QStringLiteral("正在解析服务器地址(pop.example.cn)");
        QTest::newRow("connecting") << int(S::Connecting) << QStringLiteral("正在连接服务器")
                                    << QStringLiteral("正在连接服务器(pop.example.cn)");
        QTest::newRow("connected") << int(S::Connected) << QStringLiteral("服务器已连接") << QString();
        QTest::newRow("disconnecting") << int(S::Disconnecting) << QStringLiteral("正在断开服务器连接")
                                       << QStringLiteral("正在断开服务器连接(pop.example.cn)");
        QTest::newRow("disconnected") << int(S::Disconnected) << QStringLiteral("连接已断开")
                                      << QStringLiteral("连接已断开(pop.example.cn)");
        QTest::newRow("working") << int(S::Working) << QStringLiteral("正在发送邮件...")
                                 << QStringLiteral("正在接收邮件(pop.example.cn)");
    }
    void statusTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, sending);
        QFETCH(QString, receiving);
        QCOMPARE(ConnectionStatusText::Sending(CurlSession::Status(status)), sending);
        QCOMPARE(ConnectionStatusText::Receiving(CurlSession::Status(status), QStringLiteral("pop.example.cn")), receiving);
    }

    // The states of a send as the progress window hears of them: connecting, connected, sending,
    // and leaving when the run's sender goes.
    void sendReportsItsStates()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        StatusLog log;
        EmailMessage message = PlainMail();
        {
            auto sender = LoopbackSender(server.port);
            sender->SetEvents(log.Events());
            sender->SetMessage(&message);
            QCOMPARE(sender->Send({QStringLiteral("a@example.cn")}, {QString()}), 0);
        }
        using S = CurlSession::Status;
        QList<S> order;
        QStringList seen;
        for (S status : log.seen) {
            seen << QString::number(int(status));
            // An address needs no name look-up.
            if (status != S::Resolving && (order.isEmpty() || order.last() != status))
                order << status;
        }
        qInfo() << "states" << seen.join(u',');
        QCOMPARE(order, QList<S>({S::Connecting, S::Connected, S::Working, S::Disconnecting, S::Disconnected}));
    }
};

QTEST_MAIN(TestMailTransport)
#include "tst_mailtransport.moc"
