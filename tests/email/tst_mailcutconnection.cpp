// A link that breaks or stalls in the middle of a message, between the program and a real
// Postfix: a message the server did not acknowledge through its final dot goes again through the
// next mailbox; one it acknowledged whole and never answered is not sent twice. No address gets
// nothing, none gets the mail twice.
#include "LoopbackServer.h"
#include "PostfixServer.h"
#include "SoonGivenUpSenders.h"
#include "TestCertificate.h"
#include "tests/core/EmbeddedCommon.h"

namespace {

constexpr int kAddresses = 60;
constexpr int kBatch = 20;

// About 200 KB once written as MIME.
QString LargeBody()
{
    QString text;
    for (int line = 0; line < 1200; ++line)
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
        QTest::addColumn<bool>("firstBatchUnanswered");
        // The message takes about 200 KB.
        QTest::newRow("cut after 100 KB") << QStringLiteral("cut:102400") << false << false;
        QTest::newRow("link swallows the message") << QStringLiteral("swallow:20000") << false << false;
        QTest::newRow("final answer lost") << QStringLiteral("lostanswer:150000") << false << true;
        QTest::newRow("TLS, cut after 100 KB") << QStringLiteral("cut:102400") << true << false;
        QTest::newRow("TLS, final answer lost") << QStringLiteral("lostanswer:150000") << true << true;
    }

    void noMailLostOrTwice()
    {
        QFETCH(QString, fault);
        QFETCH(bool, tls);
        QFETCH(bool, firstBatchUnanswered);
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
        input.composition.html = LargeBody();
        input.composition.subject = QStringLiteral("新品通知");
        EmailMessage probe;
        MailSendJob::BuildMessage(input.composition, nullptr, probe);
        QString error;
        QVERIFY(probe.ToMime(&error).size() > 150000);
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

        QCOMPARE(postfix->Delivered(row + u'-', kAddresses), addresses);
        QCOMPARE(postfix->DeliveredOverTls(row + u'-'), tls ? addresses : QStringList());
        QCOMPARE(outcome.unanswered, firstBatchUnanswered ? addresses.mid(0, kBatch) : QStringList());
        // Every address is logged once as sent.
        QCOMPARE(db.Column(QStringLiteral("select count(distinct Email) from EmailSendLogAddr")),
                 QStringList{QString::number(kAddresses)});
        QCOMPARE(db.Column(QStringLiteral("select count(*) from EmailSendLogAddr")), QStringList{QString::number(kAddresses)});
    }
};

QTEST_MAIN(TestMailCutConnection)
#include "tst_mailcutconnection.moc"
