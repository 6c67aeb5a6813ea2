// A link that breaks or stalls in the middle of a message, between the program and a real
// Postfix: a message the server did not acknowledge through its final dot goes again through the
// next mailbox; one whose final dot went and whose answer never came is not sent twice
// unasked: the server never confirmed it, so it is not logged, stays listed and held, and goes
// again when the user says so. No address gets nothing, none gets the mail twice unasked.
#include "core/SendRecovery.h"
#include "email/MailSendLogStore.h"
#include "LoopbackServer.h"
#include "PostfixServer.h"
#include "SoonGivenUpSenders.h"
#include "TestCertificate.h"
#include "tests/core/EmbeddedCommon.h"

namespace {

constexpr int kAddresses = 60;
constexpr int kBatch = 20;

// About 200 KB once written as MIME (lines: 1200), or about 43 KB (120).
QString CutLinkBody(int lines)
{
    QString text;
    for (int line = 0; line < lines; ++line)
        text += QStringLiteral("<p>第%1行：本公司新品上市，欢迎各位客户前来选购，详情请致电客服中心。</p>").arg(line);
    return QStringLiteral("<html><body>") + text + QStringLiteral("</body></html>");
}

} // namespace

class TestMailCutConnection : public QObject
{
    Q_OBJECT

    TestCertificate certificate;
    std::unique_ptr<PostfixServer> postfix;

private slots:
    void initTestCase()
    {
        if (!certificate.Make())
            QSKIP("no certificate for the server's TLS (openssl failed)");
        postfix = std::make_unique<PostfixServer>(certificate.cert, certificate.key);
        if (!postfix->IsRunning())
            QSKIP(qPrintable(QStringLiteral("no Postfix to send to: ") + postfix->Problem()));
    }

    void noMailLostOrTwice_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<int>("lines");
        // The first batch's final dot went and no answer came.
        QTest::addColumn<bool>("firstBatchUnconfirmed");
        QTest::addColumn<bool>("serverTookFirstBatch");
        QTest::newRow("cut after 100 KB") << QStringLiteral("cut:102400") << false << 1200 << false << true;
        QTest::newRow("link swallows the message") << QStringLiteral("swallow:20000") << false << 1200 << false << true;
        QTest::newRow("final answer lost") << QStringLiteral("lostanswer:150000") << false << 1200 << true << true;
        QTest::newRow("TLS, cut after 100 KB") << QStringLiteral("cut:102400") << true << 1200 << false << true;
        QTest::newRow("TLS, final answer lost") << QStringLiteral("lostanswer:150000") << true << 1200 << true << true;
        // A proxy takes the whole of a 43 KB message, passes 20,000 bytes and resets.
        QTest::newRow("proxy resets after the data") << QStringLiteral("drop:20000") << false << 120 << true << false;
        QTest::newRow("TLS, proxy resets after the data") << QStringLiteral("drop:20000") << true << 120 << true << false;
    }

    void noMailLostOrTwice()
    {
        QFETCH(QString, fault);
        QFETCH(bool, tls);
        QFETCH(int, lines);
        QFETCH(bool, firstBatchUnconfirmed);
        QFETCH(bool, serverTookFirstBatch);
        LoopbackServer link(PELMARK_TEST_CUTTING_PROXY, {QString::number(tls ? postfix->tlsPort : postfix->port), fault});
        QVERIFY(link.IsRunning());
        EmbeddedCommon db;
        const QString row = QString::fromLatin1(QTest::currentDataTag()).remove(u',').replace(u' ', u'-');
        QStringList addresses;
        MailSendJob::Input input;
        for (int n = 1; n <= kAddresses; ++n) {
            addresses << QStringLiteral("%1-%2@example.cn").arg(row).arg(n, 2, 10, QLatin1Char('0'));
            input.recipients << MailRecipient{addresses.last(), QString(), QString(), 0};
        }
        input.composition.html = CutLinkBody(lines);
        input.composition.subject = QStringLiteral("新品通知");
        EmailMessage probe;
        MailSendJob::BuildMessage(input.composition, nullptr, probe);
        QString error;
        const qsizetype size = probe.ToMime(&error).size();
        QVERIFY2(lines > 1000 ? size > 150000 : size > 40000 && size < 50000, qPrintable(QString::number(size)));
        QList<MailboxRow> boxes;
        for (qint64 id = 1; id <= 2; ++id) {
            MailboxRow box;
            box.id = id;
            box.email = QStringLiteral("box%1@example.cn").arg(id);
            box.smtpAddr = QStringLiteral("127.0.0.1");
            box.smtpPort = link.port;
            if (tls)
                box.smtpTrust.certificateSha256 = certificate.Fingerprint().remove(u':').toLower();
            boxes << box;
        }
        MailSettingsRow settings;
        settings.sendMaxCount = kBatch;

        const MailSendJob::Outcome outcome =
            MailSendJob(*db.common, SoonGivenUpSenders()).Run(input, settings, boxes, {}, {});

        const QStringList firstBatch = addresses.mid(0, kBatch);
        const QStringList reached = serverTookFirstBatch ? addresses : addresses.mid(kBatch);
        QCOMPARE(postfix->Delivered(row + u'-', int(reached.size())), reached);
        QCOMPARE(postfix->DeliveredOverTls(row + u'-'), tls ? reached : QStringList());
        const QStringList unconfirmed = firstBatchUnconfirmed ? firstBatch : QStringList();
        QCOMPARE(outcome.unanswered, unconfirmed);
        // Every address the server answered for is logged once as sent; the others are held.
        const int logged = kAddresses - int(unconfirmed.size());
        QCOMPARE(db.Column(QStringLiteral("select count(distinct Email) from EmailSendLogAddr")), QStringList{QString::number(logged)});
        QCOMPARE(db.Column(QStringLiteral("select count(*) from EmailSendLogAddr")), QStringList{QString::number(logged)});
        for (const QString &address : unconfirmed)
            QVERIFY2(db.Column(QStringLiteral("select count(*) from EmailSendLogAddr where Email='%1'").arg(address))
                         == QStringList{QStringLiteral("0")},
                     qPrintable(address));
        QCOMPARE(SendHolds::Among(*db.common, db.common->CurrentUserId, MailSendLogStore::TableName, addresses).All(),
                 unconfirmed);
        if (unconfirmed.isEmpty())
            return;

        // The user sends them again: he is asked, says yes, and they go.
        MailSendJob::Input again = input;
        again.recipients = input.recipients.mid(0, kBatch);
        QStringList asked;
        again.askSendHeld = [&asked](const QStringList &held) {
            asked = held;
            return true;
        };
        const MailSendJob::Outcome retried =
            MailSendJob(*db.common, SoonGivenUpSenders()).Run(again, settings, boxes, {}, {});
        QCOMPARE(asked, firstBatch);
        QVERIFY(retried.success);
        QStringList copies = addresses + (serverTookFirstBatch ? firstBatch : QStringList());
        copies.sort();
        QCOMPARE(postfix->Delivered(row + u'-', int(copies.size())), copies);
    }
};

QTEST_MAIN(TestMailCutConnection)
#include "tst_mailcutconnection.moc"
