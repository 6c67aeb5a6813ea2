// What a user reads when receiving fails: the program's words first, libcurl's English only as
// the detail; a mailbox without a POP3 server is not tried at all.

#include "email/CurlSessionFailure.h"
#include "email/MailReceiveRun.h"
#include "Pop3TestMailbox.h"
#include "tests/core/EmbeddedCommon.h"

#include <QtTest>

namespace {

// Checks the wording at two levels. One test feeds libcurl codes and details straight to
// CurlSession::FailureReason and compares whole strings. The others run
// MailReceiveRun::ReceiveMailboxes against a loopback POP3 server and an embedded database, then
// look at the notices, the stored count and the captions it reports. Each of those builds its own
// database and server inside the test function, so no row depends on another, and messages are
// placed before the run that is to fetch them.
const QByteArray kPlainMessage = "From: a@example.cn\r\nSubject: s\r\n\r\nbody\r\n";

// The reason after the notice's "原因:".
QString NoticeReason(const QString &notice)
{
    // Without the separator, section() from field 1 gives an empty string, which StartsInChinese
    // then rejects, so a notice that lost its "原因:" fails too.
    return notice.section(QStringLiteral("原因:"), 1);
}

// Looks at the first UTF-16 unit only, within the CJK Unified Ideographs block: Latin letters,
// full-width punctuation and an empty text all give false, while English later in the text does no
// harm.
bool StartsInChinese(const QString &text)
{
    return !text.isEmpty() && text.at(0).unicode() >= 0x4e00 && text.at(0).unicode() <= 0x9fff;
}

} // namespace

class TestReceiveFailureTexts : public QObject
{
    Q_OBJECT

private slots:
    void reasonsInOurWords_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("reason");
        // The code is cast to int because a value's type must match the column's declared type;
        // reasonsInOurWords() casts it back to CURLcode.
        QTest::newRow("read") << int(CURLE_RECV_ERROR) << "response reading failed (errno: 115)"
                              << "读取服务器的应答失败，连接已断开（response reading failed (errno: 115)）";
        QTest::newRow("send") << int(CURLE_SEND_ERROR) << "Send failure: Broken pipe"
                              << "向服务器发送数据失败，连接已断开（Send failure: Broken pipe）";
        QTest::newRow("connect") << int(CURLE_COULDNT_CONNECT) << "Couldn't connect to server"
                                 << "无法连接到服务器（Couldn't connect to server）";
        QTest::newRow("address") << int(CURLE_URL_MALFORMAT) << "URL using bad/illegal format or missing URL"
                                 << "服务器地址不正确（URL using bad/illegal format or missing URL）";
        // An empty detail must leave out the full-width brackets as well, not end in "（）".
        QTest::newRow("no detail") << int(CURLE_OPERATION_TIMEDOUT) << "" << "服务器没有及时应答";
        // Stands for the codes without words of their own: they share a general sentence, and the
        // detail still follows it.
        QTest::newRow("unknown code") << int(CURLE_FTP_WEIRD_227_FORMAT) << "x" << "与服务器通信失败（x）";
    }
    void reasonsInOurWords()
    {
        QFETCH(int, code);
        QFETCH(QString, detail);
        QTEST(CurlSession::FailureReason(CURLcode(code), detail), "reason");
    }

    // The notices of real failures start in Chinese.
    void noticesStartInOurWords_data()
    {
        QTest::addColumn<QStringList>("serverOptions");
        QTest::addColumn<bool>("closedPort");
        QTest::newRow("nothing listens") << QStringList() << true;
        // Two messages are placed and the link drops after the first RETR, so the failure comes in
        // mid-session, with a message still outstanding.
        QTest::newRow("cut after a message") << QStringList({QStringLiteral("--cut-after-retr"), QStringLiteral("1")}) << false;
    }
    void noticesStartInOurWords()
    {
        QFETCH(QStringList, serverOptions);
        QFETCH(bool, closedPort);
        EmbeddedCommon db;
        LoopbackServer server(PELMARK_TEST_POP3_SERVER, serverOptions);
        QVERIFY(server.IsRunning());
        for (const char *name : {"a1", "a2"})
            PlacePop3Message(server, QString::fromLatin1(name), kPlainMessage);
        // The server runs in both rows; the "nothing listens" row merely points the mailbox at
        // another port, so the connection itself fails.
        const int port = closedPort ? LoopbackServer::ClosedPort() : server.port;
        const MailReceiveRun::Result result =
            MailReceiveRun::ReceiveMailboxes(*db.common, {Pop3TestMailbox(1, port)}, {});
        // The mailbox's notice, never "没有新邮件": its mail may wait on the server.
        QCOMPARE(result.notices.size(), 1);
        // Indexing [0] relies on the size check above, since a failed QCOMPARE returns from the
        // test function.
        QCOMPARE(result.notices[0].first, QStringLiteral("box1@example.cn邮箱"));
        const QString reason = NoticeReason(result.notices[0].second);
        QVERIFY2(StartsInChinese(reason), qPrintable(result.notices[0].second));
    }

    // A mailbox whose POP3 address is empty is left out, without a notice; the others are received.
    void mailboxWithoutPop3ServerIsNotTried_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        // Blanks have to count as no address, just like the empty string.
        QTest::newRow("blanks") << QStringLiteral("  ");
    }
    void mailboxWithoutPop3ServerIsNotTried()
    {
        QFETCH(QString, address);
        EmbeddedCommon db;
        LoopbackServer server(PELMARK_TEST_POP3_SERVER);
        QVERIFY(server.IsRunning());
        PlacePop3Message(server, QStringLiteral("a1"), kPlainMessage);
        QStringList started;
        MailReceiveRun::Hooks hooks;
        hooks.MailboxStarted = [&started](const QString &caption) { started << caption; };
        // Only the first mailbox has the address under test; the second reaches the loopback
        // server and shows that the run goes on past the one left out.
        const MailReceiveRun::Result result = MailReceiveRun::ReceiveMailboxes(
            *db.common, {Pop3TestMailbox(1, 110, address), Pop3TestMailbox(2, server.port)}, hooks);
        // The conditional keeps [0] from being read on an empty list, because the message argument
        // may be evaluated even when the check passes.
        QVERIFY2(result.notices.isEmpty(), result.notices.isEmpty() ? "" : qPrintable(result.notices[0].second));
        QCOMPARE(result.stored, 1);
        // The total is 1/1 although two mailboxes were passed in: one left out counts neither in
        // the position nor in the total, and triggers no MailboxStarted.
        QCOMPARE(started, QStringList{QStringLiteral("正在接收box2@example.cn的邮件 1/1")});
    }
};

QTEST_MAIN(TestReceiveFailureTexts)
#include "tst_receivefailuretexts.moc"
