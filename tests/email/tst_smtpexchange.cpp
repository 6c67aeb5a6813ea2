// The SMTP transaction our own commands carry over the connection libcurl opened: the envelope's
// words and extensions, the message arriving byte for byte whatever its lines begin with, a kept
// connection the server closed opened again unnoticed, and a cancel that waits a while for the
// answer to a message the server holds whole.
#include "email/EmailSender.h"
#include "email/SmtpEnvelope.h"
#include "email/SmtpTransport.h"
#include "LoopbackServer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QtTest>

#include <thread>

namespace {

SmtpServer Loopback(int port)
{
    return {QStringLiteral("127.0.0.1"), port, QString(), QString(), {}};
}

// Delivers the message to the recipient on a thread of its own, cancelled once the server holds
// it whole (its heldMessages-th message saved, the answer still to come).
SmtpOutcome DeliverCancelled(CurlSmtpTransport &transport, const LoopbackServer &server, const QString &recipient,
                             int heldMessages, qint64 *tookMs)
{
    std::atomic_bool abort = false;
    SmtpOutcome outcome;
    QElapsedTimer timer;
    timer.start();
    std::thread delivery([&] {
        outcome = transport.Deliver(Loopback(server.port), QStringLiteral("me@example.cn"), {recipient},
                                    QByteArrayLiteral("Subject: x\r\n\r\nbody\r\n"), abort);
    });
    QDeadlineTimer failed(PelmarkTryTimeoutMs);
    while (server.Received() < heldMessages && !failed.hasExpired())
        QThread::msleep(10);
    abort = true;
    delivery.join();
    *tookMs = timer.elapsed();
    return outcome;
}

} // namespace

class TestSmtpExchange : public QObject
{
    Q_OBJECT

private slots:
    void envelopeWords_data()
    {
        QTest::addColumn<QList<QByteArray>>("ehlo");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QByteArray>("mailFrom");
        QTest::addColumn<QByteArray>("rcptTo");
        const QList<QByteArray> plain{"220 mx.example.cn ESMTP", "250-mx.example.cn", "250 HELP"};
        const QList<QByteArray> offers{"220 mx.example.cn ESMTP", "250-mx.example.cn", "250-SIZE 10240000",
                                       "250-8BITMIME", "250 SMTPUTF8"};
        QTest::newRow("no extensions") << plain << QStringLiteral(" me@example.cn ") << QStringLiteral("a@example.cn")
                                       << QByteArray("MAIL FROM:<me@example.cn>") << QByteArray("RCPT TO:<a@example.cn>");
        QTest::newRow("size offered") << offers << QStringLiteral("me@example.cn") << QStringLiteral("a@example.cn")
                                      << QByteArray("MAIL FROM:<me@example.cn> SIZE=12") << QByteArray("RCPT TO:<a@example.cn>");
        QTest::newRow("lower-case keyword, no size given")
            << QList<QByteArray>{"250-mx", "250 size"} << QStringLiteral("me@example.cn") << QStringLiteral("a@example.cn")
            << QByteArray("MAIL FROM:<me@example.cn> SIZE=12") << QByteArray("RCPT TO:<a@example.cn>");
        // A domain beyond ASCII goes in its ASCII form (xn--fiqs8s is 中国); a local part beyond
        // ASCII needs SMTPUTF8.
        QTest::newRow("domain beyond ascii") << offers << QStringLiteral("me@example.cn") << QStringLiteral("a@例子.中国")
                                             << QByteArray("MAIL FROM:<me@example.cn> SIZE=12 SMTPUTF8")
                                             << QByteArray("RCPT TO:<a@xn--fsqu00a.xn--fiqs8s>");
        QTest::newRow("local part beyond ascii, no SMTPUTF8 offered")
            << plain << QStringLiteral("me@example.cn") << QStringLiteral("张三@example.cn")
            << QByteArray("MAIL FROM:<me@example.cn>") << QStringLiteral("RCPT TO:<张三@example.cn>").toUtf8();
    }
    void envelopeWords()
    {
        QFETCH(QList<QByteArray>, ehlo);
        QFETCH(QString, from);
        QFETCH(QString, recipient);
        QFETCH(QByteArray, mailFrom);
        QFETCH(QByteArray, rcptTo);
        const SmtpCapabilities capabilities = SmtpCapabilities::Of(ehlo);
        QCOMPARE(SmtpEnvelope::MailFrom(from, {recipient}, 12, capabilities), mailFrom);
        QCOMPARE(SmtpEnvelope::RcptTo(recipient), rcptTo);
    }

    // No line of a message ends the data early, whatever it begins with: the server reads back
    // the very bytes.
    void messageArrivesByteForByte_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("received");
        const QByteArray dots = "Subject: dots\r\n\r\n.\r\n..\r\n.line\r\nmid.dle\r\n.\r\n";
        QTest::newRow("lines of dots") << dots << dots;
        QTest::newRow("dot in the first line") << QByteArray(".Subject: x\r\n\r\nbody\r\n") << QByteArray(".Subject: x\r\n\r\nbody\r\n");
        QTest::newRow("no line end at the end") << QByteArray("Subject: x\r\n\r\nlast.") << QByteArray("Subject: x\r\n\r\nlast.\r\n");
        QTest::newRow("ends in a lone dot") << QByteArray("Subject: x\r\n\r\nbody\r\n.") << QByteArray("Subject: x\r\n\r\nbody\r\n.\r\n");
    }
    void messageArrivesByteForByte()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, received);
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        CurlSmtpTransport transport;
        const std::atomic_bool abort = false;
        const SmtpOutcome outcome = transport.Deliver(Loopback(server.port), QStringLiteral("me@example.cn"),
                                                      {QStringLiteral("a@example.cn")}, message, abort);
        QCOMPARE(outcome.stage, SmtpOutcome::Stage::Delivered);
        QCOMPARE(server.Received(), 1);
        QCOMPARE(server.Message(1), received);
    }

    // A lone dot after a bare line feed would end the data for a server that takes one as a
    // line's end: it goes doubled.
    void noLoneDotAfterABareLineFeed()
    {
        const QByteArray data = SmtpEnvelope::DataOf("Subject: x\r\n\r\nfirst\n.\r\nforged\r\n");
        QCOMPARE(data, QByteArray("Subject: x\r\n\r\nfirst\n..\r\nforged\r\n.\r\n"));
    }

    // The server closed the kept connection between two messages (its idle time-out): the next
    // message goes over a new one, and no failure is told.
    void keptConnectionClosedByTheServerOpensAgain()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        EmailMessage message;
        message.Subject = QStringLiteral("通知");
        message.ContentType = QStringLiteral("text/plain");
        EmailSender sender(QStringLiteral("127.0.0.1"), server.port, QString(), QString(), QStringLiteral("me@example.cn"),
                           QString(), false, 0);
        sender.SetMessage(&message);
        QCOMPARE(sender.Send({QStringLiteral("last@example.cn")}, {QString()}), 0);
        QTRY_COMPARE(server.ClosedByServer(), 1);
        QCOMPARE(sender.Send({QStringLiteral("b@example.cn")}, {QString()}), 0);
        QCOMPARE(sender.LastError, QString());
        QCOMPARE(server.Received(), 2);
        QVERIFY(server.Envelope(1).value(QStringLiteral("port")) != server.Envelope(2).value(QStringLiteral("port")));
        QCOMPARE(server.Envelope(2).value(QStringLiteral("to")).toArray(), QJsonArray({QStringLiteral("b@example.cn")}));
    }

    // A cancel while the server holds the whole message waits for its answer a few seconds: an
    // answer that comes makes the message delivered; one that does not leaves it as "may have
    // received", never as not sent.
    void cancelWaitsForTheAnswerToAWholeMessage()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        qint64 took = 0;
        CurlSmtpTransport slow;
        // Answered after 1.5 s.
        QCOMPARE(DeliverCancelled(slow, server, QStringLiteral("slow@example.cn"), 1, &took).stage,
                 SmtpOutcome::Stage::Delivered);
        // Answered after a minute, the same as the connection's stall time: only the cancel ends
        // the wait, a few seconds after it (far below the minute however loaded the machine).
        CurlSmtpTransport held;
        QCOMPARE(DeliverCancelled(held, server, QStringLiteral("hold@example.cn"), 2, &took).stage,
                 SmtpOutcome::Stage::Unanswered);
        QVERIFY2(took >= 4500 && took < 40000, qPrintable(QString::number(took)));
        QCOMPARE(server.Received(), 2);
    }
};

QTEST_MAIN(TestSmtpExchange)
#include "tst_smtpexchange.moc"
