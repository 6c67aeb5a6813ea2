// Messages beyond the receiver's bounds: one the list shows too large is never retrieved, one
// with an endless line is read to its end and dropped, a server that sends a message without end
// is cut off; each stays on the server and the run names it. Memory is counted in bytes.

#include "email/MailReceiveRun.h"
#include "Pop3TestMailbox.h"
#include "tests/core/PictureFiles.h"
#include "tests/core/EmbeddedCommon.h"

#include <QtTest>

namespace {

QByteArray Message(const QByteArray &subject, const QByteArray &body)
{
    return "From: sender@example.cn\r\nTo: me@example.cn\r\nSubject: " + subject
           + "\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n" + body + "\r\n";
}

constexpr qint64 MiB = 1024 * 1024;

} // namespace

class TestReceiveBounds : public QObject
{
    Q_OBJECT

private slots:
    void largeMessageStaysOnTheServer_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("large");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("mailboxFails");
        const QStringList all{QStringLiteral("m1.eml"), QStringLiteral("m2.eml"), QStringLiteral("m3.eml")};
        // 51 MB by LIST: only its header is read, with TOP.
        QTest::newRow("larger than allowed") << QStringList() << Message("big", QByteArray(51 * MiB, 'z')) << 2
                                             << QStringList{QStringLiteral("m2.eml")}
                                             << QStringLiteral("发件人：sender@example.cn 标题：big（51.0 MB）") << false;
        // Within the size, one line of 2 MB: read to its end and dropped; the session goes on.
        QTest::newRow("endless line") << QStringList() << Message("wide", QByteArray(2 * MiB, 'w')) << 2
                                      << QStringList{QStringLiteral("m2.eml")}
                                      << QStringLiteral("发件人：sender@example.cn 标题：wide") << false;
        // LIST gives a small size and the server sends without end: the transfer is cut off,
        // which ends the session (no deletion takes effect), the first message stored.
        QTest::newRow("sent without end") << QStringList({QStringLiteral("--endless"), QStringLiteral("m2.eml")})
                                          << Message("stream", "start") << 1 << all
                                          << QStringLiteral("发件人：sender@example.cn 标题：stream") << true;
        QTest::newRow("one line without end")
            << QStringList({QStringLiteral("--endless"), QStringLiteral("m2.eml"), QStringLiteral("--endless-line")})
            << Message("line", "start") << 1 << all << QStringLiteral("发件人：sender@example.cn 标题：line") << true;
    }
    void largeMessageStaysOnTheServer()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, large);
        QFETCH(int, stored);
        QFETCH(QStringList, left);
        QFETCH(QString, named);
        QFETCH(bool, mailboxFails);
        EmbeddedCommon db;
        LoopbackServer server(PELMARK_TEST_POP3_SERVER, options);
        QVERIFY(server.IsRunning());
        PlacePop3Message(server, QStringLiteral("m1"), Message("first", "one"));
        PlacePop3Message(server, QStringLiteral("m2"), large);
        PlacePop3Message(server, QStringLiteral("m3"), Message("third", "three"));
        large.clear();
        ResetPeakMemory();
        const qint64 resident = PeakMemoryKiB() * 1024;
        const MailReceiveRun::Result result = MailReceiveRun::ReceiveMailboxes(*db.common, {Pop3TestMailbox(1, server.port)}, {});
        // Everything kept stays within the bound of one message and what the parts need.
        const qint64 grown = PeakMemoryKiB() * 1024 - resident;
        QVERIFY2(grown < 3 * Pop3Client::LargestMessage, qPrintable(QString::number(grown / MiB)));
        QCOMPARE(result.stored, stored);
        QCOMPARE(QDir(server.dir.path()).entryList({QStringLiteral("*.eml")}), left);
        QStringList titles;
        for (const auto &[title, text] : result.notices)
            titles << title;
        QStringList expected;
        if (mailboxFails)
            expected << QStringLiteral("box1@example.cn邮箱");
        expected << MailReceiveRun::TooLargeTitle;
        QCOMPARE(titles, expected);
        const QString notice = result.notices.last().second;
        QVERIFY2(notice.startsWith(QStringLiteral("以下邮件超过50 MB或含有过长的行，未接收，已留在服务器上：\r\n")), qPrintable(notice));
        QCOMPARE(notice.section(QStringLiteral("\r\n"), 1), named);
        if (mailboxFails) {
            QVERIFY2(result.notices.first().second.startsWith(QStringLiteral("邮件接收失败。\r\n原因:邮件超过50 MB")),
                     qPrintable(result.notices.first().second));
            // Cut off once the bound of bytes read was passed (what the socket buffers beside).
            QTRY_VERIFY(QFile::exists(server.dir.filePath(QStringLiteral("sent.txt"))));
            QTRY_VERIFY(!server.Read(QStringLiteral("sent.txt")).isEmpty());
            const qint64 sent = server.Read(QStringLiteral("sent.txt")).toLongLong();
            QVERIFY2(sent > Pop3Client::MostRead && sent < Pop3Client::MostRead + 32 * MiB, qPrintable(QString::number(sent)));
        }
    }
};

QTEST_MAIN(TestReceiveBounds)
#include "tst_receivebounds.moc"
