// A POP3 server without UIDL: messages already stored are recognised by their text, so a session cut before its deletions took effect stores nothing twice.

#include "email/EmailReceiver.h"
#include "email/ReceivedMailStore.h"
#include "Pop3TestMailbox.h"
#include "tests/core/EmbeddedCommon.h"

#include <QCryptographicHash>
#include <QtTest>

namespace {

QByteArray NumberedMessage(int n, bool withId)
{
    return "From: sender@example.cn\r\nTo: me@example.cn\r\nSubject: mail " + QByteArray::number(n) + "\r\n"
           + (withId ? "Message-ID: <m" + QByteArray::number(n) + "@example.cn>\r\n" : QByteArray())
           + "Content-Type: text/plain; charset=us-ascii\r\n\r\nbody " + QByteArray::number(n) + "\r\n";
}

// The same 30 messages in the folder of the server.
void FillThirty(LoopbackServer &server, bool withId)
{
    for (int n = 1; n <= 30; ++n)
        PlacePop3Message(server, QStringLiteral("n%1").arg(n, 2, 10, QLatin1Char('0')), NumberedMessage(n, withId));
}

} // namespace

class TestReceiveWithoutUidl : public QObject
{
    Q_OBJECT

private slots:
    // The link drops after the 10th message of 30 came; none of the session's deletions took
    // effect. The next session finds all 30 and stores only the 20 new ones.
    void cutSessionStoresNothingTwice_data()
    {
        QTest::addColumn<bool>("withId");
        QTest::newRow("Message-ID") << true;
        QTest::newRow("no Message-ID") << false;
    }
    void cutSessionStoresNothingTwice()
    {
        QFETCH(bool, withId);
        EmbeddedCommon db;
        {
            LoopbackServer cut(PELMARK_TEST_POP3_SERVER,
                               {QStringLiteral("--no-uidl"), QStringLiteral("--cut-after-retr"), QStringLiteral("10")});
            QVERIFY(cut.IsRunning());
            FillThirty(cut, withId);
            EmailReceiver receiver(*db.common, Pop3TestMailbox(1, cut.port));
            QCOMPARE(receiver.ReceiveAll(), EmailReceiver::ReceiveFailed);
            QCOMPARE(receiver.Stored, 10);
        }
        LoopbackServer server(PELMARK_TEST_POP3_SERVER, {QStringLiteral("--no-uidl")});
        QVERIFY(server.IsRunning());
        FillThirty(server, withId);
        {
            EmailReceiver receiver(*db.common, Pop3TestMailbox(1, server.port));
            QCOMPARE(receiver.ReceiveAll(), 30);
            QCOMPARE(receiver.Stored, 20);
        }
        QCOMPARE(db.Column(QStringLiteral("select count(*) from EmailReceive")), QStringList{QStringLiteral("30")});
        QCOMPARE(db.Column(QStringLiteral("select count(distinct 标题) from EmailReceive")), QStringList{QStringLiteral("30")});
        // Every message, stored now or before, is gone from the server.
        QCOMPARE(server.Received(), 0);
    }

    // A message whose Message-ID was seen before (a scanner's fixed id) is a message of its own:
    // stored, and only then deleted. A key "mid:" an earlier version stored for that id, or an
    // earlier message with it, makes nothing look stored.
    void reusedMessageIdIsStored_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("earlier message with the id") << QStringLiteral("message");
        QTest::newRow("earlier version's key of the id") << QStringLiteral("old key");
    }
    void reusedMessageIdIsStored()
    {
        QFETCH(QString, before);
        EmbeddedCommon db;
        LoopbackServer server(PELMARK_TEST_POP3_SERVER, {QStringLiteral("--no-uidl")});
        QVERIFY(server.IsRunning());
        const QByteArray id = "<scan@printer.example.cn>";
        const auto scan = [&id](const QByteArray &page) {
            return "From: printer@example.cn\r\nTo: me@example.cn\r\nSubject: Scan\r\nMessage-ID: " + id
                   + "\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n" + page + "\r\n";
        };
        if (before == QLatin1String("message")) {
            PlacePop3Message(server, QStringLiteral("s1"), scan("page 1"));
            EmailReceiver receiver(*db.common, Pop3TestMailbox(1, server.port));
            QCOMPARE(receiver.ReceiveAll(), 1);
            QCOMPARE(receiver.Stored, 1);
        } else {
            db.Run(QStringLiteral("insert into EmailReceiveUidl (MailboxId, Uidl, UserId) values (1, ?, ?)"),
                   {QStringLiteral("mid:") + QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex()),
                    db.common->CurrentUserId});
        }
        QCOMPARE(server.Received(), 0);
        PlacePop3Message(server, QStringLiteral("s2"), scan("page 2"));
        {
            EmailReceiver receiver(*db.common, Pop3TestMailbox(1, server.port));
            QCOMPARE(receiver.ReceiveAll(), 1);
            QCOMPARE(receiver.Stored, 1);
        }
        QCOMPARE(server.Received(), 0);
        QCOMPARE(db.Column(QStringLiteral("select 邮件内容 from EmailReceive order by 编号")).last(), QStringLiteral("page 2\r\n"));
    }

    // When two texts count as one message.
    void messageKey_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("same");
        const QByteArray plain = "From: a@example.cn\r\nSubject: s\r\n\r\nbody\r\n";
        QTest::newRow("same text") << plain << plain << true;
        QTest::newRow("other body") << plain << QByteArray("From: a@example.cn\r\nSubject: s\r\n\r\nbody2\r\n") << false;
        QTest::newRow("other subject") << plain << QByteArray("From: a@example.cn\r\nSubject: t\r\n\r\nbody\r\n") << false;
        QTest::newRow("read mark added") << plain
                                         << QByteArray("From: a@example.cn\r\nSubject: s\r\nStatus: RO\r\nX-Status: \r\n\r\nbody\r\n")
                                         << true;
        // Scanners and printers send one Message-ID with every message.
        QTest::newRow("same id, other text") << QByteArray("Message-ID: <x@y>\r\nSubject: s\r\n\r\none\r\n")
                                             << QByteArray("Message-ID: <x@y>\r\nSubject: s\r\n\r\ntwo\r\n") << false;
        QTest::newRow("same id, other header") << QByteArray("Message-ID: <x@y>\r\nSubject: s\r\n\r\none\r\n")
                                               << QByteArray("Message-ID: <x@y>\r\nSubject: t\r\n\r\none\r\n") << false;
        QTest::newRow("mbox server's lines") << plain
                                             << QByteArray("X-IMAPbase: 1700000000 0000000002\r\nFrom: a@example.cn\r\n"
                                                           "Subject: s\r\nX-UID: 1\r\nX-Keywords:                    \r\n"
                                                           "Content-Length: 6\r\nLines: 1\r\nX-Mozilla-Status: 0001\r\n\r\nbody\r\n")
                                             << true;
        QTest::newRow("status line in the body") << plain << QByteArray("From: a@example.cn\r\nSubject: s\r\n\r\nbody\r\nStatus: RO\r\n")
                                                 << false;
        QTest::newRow("other id") << QByteArray("Message-ID: <x@y>\r\n\r\nbody\r\n")
                                  << QByteArray("Message-ID: <z@y>\r\n\r\nbody\r\n") << false;
        QTest::newRow("empty id is none") << QByteArray("Message-ID:\r\n\r\nbody\r\n")
                                          << QByteArray("Message-ID:\r\n\r\nbody 2\r\n") << false;
    }
    void messageKey()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, same);
        const QString key = EmailReceiver::MessageKey(first);
        QCOMPARE(key == EmailReceiver::MessageKey(second), same);
        // Never the hexadecimal digits of a unique id, and within the column.
        QVERIFY(!QRegularExpression(QStringLiteral("^[0-9a-f]*$")).match(key).hasMatch());
        QVERIFY(key.size() <= 160);
    }
};

QTEST_MAIN(TestReceiveWithoutUidl)
#include "tst_receivewithoutuidl.moc"
