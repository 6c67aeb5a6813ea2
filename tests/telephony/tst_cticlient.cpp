// The CTI client against a CTI server of the test's own on loopback: requests and their
// bytes, waiting for replies, result codes and the notifications of the server.

#include "FakeCtiServer.h"

#include "core/CommonCtiReplies.h"
#include "telephony/CtiClient.h"
#include "telephony/CtiNotificationHandler.h"
#include "telephony/CtiPendingRequests.h"
#include "telephony/SendMsgThr.h"

#include <QSet>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Drives the client and its notification handler against a fake server on loopback, so requests,
// replies and notifications travel as datagrams. FakeCtiLink wires the parts together and records
// what comes out: status texts, timed notices, hook calls and call windows. A test sets the
// server's answer, issues a request and then polls with QTRY_COMPARE, which keeps the event loop
// running while the answer is on its way. Where nothing is expected to happen there is nothing to
// poll for, so the test lets a fixed time pass and then checks that the counts did not move.
const QString UserId = QStringLiteral("bob");
const QString Connected = QStringLiteral("电话服务连接成功");
const QString Disconnected = QStringLiteral("电话服务连接失败");
// A request waits about 2 seconds, in rounds; a loaded machine runs them slower.
static_assert(SendMsgThr::ReplyRounds * SendMsgThr::ReplyRoundMs >= 1900);
// Passed to the checks that sit through a whole unanswered wait, so it has to be longer than all
// the rounds added up in the assertion above.
constexpr int NoReplyWaitMs = PelmarkTryTimeoutMs;

// The order of the members matters. They are built from top to bottom and each initialiser uses an
// earlier member: the client takes the reply list, the handler the client, the server the handler,
// the spies the client. Destruction runs the other way, so the spies and the server go before the
// objects they were given.
struct FakeCtiLink
{
    CtiReplyList replies;
    // The user id is handed over as a function, and the tests compare the login and logout texts
    // with what it returns.
    CtiClient client{replies, [] { return UserId; }};
    CtiNotificationHandler handler{client};
    FakeCtiServer server{handler};
    QSignalSpy status{&client, &CtiClient::StatusTextChanged};
    QSignalSpy notices{&client, &CtiClient::TimedNoticeRequested};

    // Calls of the dial window's hook, once RecordHookCalls installed it.
    QList<std::pair<int, QString>> hookCalls;
    // (number, call-log id) of every call window brought up.
    QList<QStringList> incomingWindows;
    QList<QStringList> outgoingWindows;

    // The server exists by the time this body runs, so its port can be read here. The window
    // callbacks capture this, so a link must stay where it was built; the tests keep it as a local
    // variable.
    FakeCtiLink()
    {
        // Tests about other senders or line PCs overwrite the host after construction.
        client.CtiHost = QStringLiteral("127.0.0.1");
        client.CtiPort = server.Port();
        handler.IncomingCallWindow = [this](const QString &number, const QString &id) {
            incomingWindows.append({number, id});
        };
        // Number first and id second, as for incoming calls, although the server's text for an
        // outgoing call has the id in front.
        handler.OutgoingCallWindow = [this](const QString &number, const QString &id) {
            outgoingWindows.append({number, id});
        };
    }

    // Installing the hook changes where results go: dial results and outgoing calls then reach the
    // hook instead of a notice or a window. It is therefore left to the tests that want that path.
    void RecordHookCalls()
    {
        client.CallResultHook = [this](int code, const QString &text) { hookCalls.append({code, text}); };
    }
};

} // namespace

// QtTest runs the private slots in the order declared and calls a test once for each row of its
// _data function. Each test builds its own FakeCtiLink, so connection flags and recorded calls do
// not carry over.
class TestCtiClient : public QObject
{
    Q_OBJECT
private slots:
    void loginConnects();
    void replyInSecondRound();
    void noReplyGivesMinusOne();
    void nonNumericReplyGivesMinusOne();
    void dialResults_data();
    void dialResults();
    void dialCarriesPrefix();
    void monitorFailure();
    void logoutIsSentBeforeItReturns();
    void requestsWithoutReply_data();
    void requestsWithoutReply();
    void requestIdsAreUnique();
    void lateReplyNeverAnswersNewRequest();
    void replyNobodyWaitsForIsDropped();
    void endingSendsNothing();
    void otherSendersIgnored_data();
    void otherSendersIgnored();
    void otherPortOfTheServerAccepted();
    void type0LogsInAgain();
    void type1Disconnects();
    void type2IncomingCall();
    void type2IncomingCallNotice();
    void type4GoesToHookWhileDialling();
    void type4OutgoingCall();
    void outgoingNoticeClick();
};

void TestCtiClient::loginConnects()
{
    FakeCtiLink link;
    // No reply code is set here, so the fake server gives its default answer, which the client
    // takes as success.
    link.client.CtiLogin();
    QTRY_COMPARE(link.status.count(), 1);
    QCOMPARE(link.status.at(0).at(0).toString(), Connected);
    QVERIFY(link.client.CtiConnected);
    QCOMPARE(link.server.Received.size(), 1);
    const CtiDatagram &sent = link.server.Received.at(0);
    QCOMPARE(int(sent.Type), int(ctiLogin));
    QCOMPARE(sent.TextString(), UserId);
    // Login leaves the length field at 0 although the text holds the user id; logout does fill it,
    // with 3 for the same id.
    QCOMPARE(sent.TextLength, 0);
    // A request that waits for an answer carries an id other than 0, by which the reply finds it.
    QVERIFY(sent.RequestId != 0);
    // The reply was taken out of the list once the login used it.
    QCOMPARE(link.replies.Count(), 0);
}

void TestCtiClient::replyInSecondRound()
{
    FakeCtiLink link;
    link.server.ReplyDelayMs = 50;
    // The reply ends the wait: the login is told while a request sent before it, which the
    // server never answers, still waits out its rounds.
    link.server.SilentTypes = {ctiMonitor};
    link.client.CtiConnected = true;
    link.client.CtiMonitor(3);
    link.client.CtiLogin();
    QTRY_COMPARE(link.status.count(), 1);
    // No notice yet means the monitor request is still waiting, although it was sent first. If the
    // waits ran one after the other, the login would be told only after the monitor failure.
    QCOMPARE(link.notices.count(), 0);
    QCOMPARE(link.status.at(0).at(0).toString(), Connected);
    QCOMPARE(link.replies.Count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(link.notices.count(), 1, NoReplyWaitMs);
    QCOMPARE(link.notices.at(0).at(0).toString(), QStringLiteral("监听失败"));
}

void TestCtiClient::noReplyGivesMinusOne()
{
    FakeCtiLink link;
    // Without a reply code the server stays silent for every request type, unlike SilentTypes,
    // which silences chosen ones.
    link.server.ReplyCode.reset();
    link.client.CtiConnected = true;
    link.client.CtiLogin();
    link.client.CtiDial(QStringLiteral("13800138000"));
    link.client.CtiMonitor(3);
    // All three requests wait side by side, so one long timeout covers them and the notices below
    // need only the default one.
    QTRY_COMPARE_WITH_TIMEOUT(link.status.count(), 1, NoReplyWaitMs);
    QCOMPARE(link.status.at(0).at(0).toString(), Disconnected);
    QVERIFY(!link.client.CtiConnected);
    QTRY_COMPARE(link.notices.count(), 2);
    // The two failure notices may come in either order, so their titles are compared as a set.
    QSet<QString> titles;
    for (const QList<QVariant> &notice : link.notices) {
        titles.insert(notice.at(0).toString());
        QCOMPARE(notice.at(1).toString(), QStringLiteral("服务器连接失败"));
        QCOMPARE(notice.at(2).toInt(), 6);
    }
    QCOMPARE(titles, QSet<QString>({QStringLiteral("呼叫失败"), QStringLiteral("监听失败")}));
}

// The reply arrives but is no number, and the caller sees the same failure text as with no reply
// at all. It comes at once, so the default timeout is enough.
void TestCtiClient::nonNumericReplyGivesMinusOne()
{
    FakeCtiLink link;
    link.server.ReplyCode = QByteArray("ok");
    link.client.CtiDial(QStringLiteral("13800138000"));
    QTRY_COMPARE(link.notices.count(), 1);
    QCOMPARE(link.notices.at(0).at(1).toString(), QStringLiteral("服务器连接失败"));
}

// The notice column is read only for rows without the hook. Codes 1 and 77 both have an empty
// notice there but mean different things: 1 shows no notice, 77 shows one with an empty text, and
// the test tells them apart by the code.
void TestCtiClient::dialResults_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<bool>("hook");
    QTest::addColumn<QString>("notice");
    QTest::newRow("success: no notice") << QByteArray("1") << false << QString();
    QTest::newRow("hook off first") << QByteArray("1001") << false << QStringLiteral("请先摘机再进行拨号");
    QTest::newRow("phone in use") << QByteArray("1002") << false << QStringLiteral("电话正在使用无法拨号");
    QTest::newRow("unknown code: empty text") << QByteArray("77") << false << QString();
    QTest::newRow("dial window hook: success") << QByteArray("1") << true << QString();
    QTest::newRow("dial window hook: failure") << QByteArray("1002") << true << QString();
}

void TestCtiClient::dialResults()
{
    QFETCH(QByteArray, code);
    QFETCH(bool, hook);
    QFETCH(QString, notice);

    FakeCtiLink link;
    link.server.ReplyCode = code;
    if (hook)
        link.RecordHookCalls();
    link.client.CtiDial(QStringLiteral("13800138000"));

    if (hook) {
        QTRY_COMPARE(link.hookCalls.size(), 1);
        QCOMPARE(link.hookCalls.at(0).first, code.toInt());
        // The answer to a dial brings only the result code. The call-log id follows later with the
        // server's outgoing call message, so the text is empty here.
        QCOMPARE(link.hookCalls.at(0).second, QString());
        QCOMPARE(link.notices.count(), 0);
    } else if (code == "1") {
        // The wait returns false when no signal came within 500 ms, which is the expected outcome
        // for a successful dial.
        QVERIFY(!link.notices.wait(500));
    } else {
        QTRY_COMPARE(link.notices.count(), 1);
        QCOMPARE(link.notices.at(0).at(0).toString(), QStringLiteral("呼叫失败"));
        QCOMPARE(link.notices.at(0).at(1).toString(), notice);
    }
}

// The prefix is sent as stored, comma included, and a bar separates it from the number. The length
// covers the whole text: 2 for the prefix, 1 for the bar and 12 for the number make 15.
void TestCtiClient::dialCarriesPrefix()
{
    FakeCtiLink link;
    link.client.CallOutPreNum = QStringLiteral("9,");
    link.client.CtiDial(QStringLiteral("057188886666"));
    QTRY_COMPARE(link.server.Received.size(), 1);
    const CtiDatagram &sent = link.server.Received.at(0);
    QCOMPARE(int(sent.Type), int(ctiDial));
    QCOMPARE(sent.TextString(), QStringLiteral("9,|057188886666"));
    QCOMPARE(sent.TextLength, 15);
    QVERIFY(sent.RequestId != 0);
}

void TestCtiClient::monitorFailure()
{
    FakeCtiLink link;
    link.server.ReplyCode = QByteArray("2105");
    link.client.CtiMonitor(12);
    QTRY_COMPARE(link.notices.count(), 1);
    QCOMPARE(link.notices.at(0).at(0).toString(), QStringLiteral("监听失败"));
    QCOMPARE(link.notices.at(0).at(1).toString(), QStringLiteral("当前用户无分配线路,无法进行监听"));
    // The notice was caused by the server's answer, so the request is already in the list and
    // needs no polling.
    const CtiDatagram &sent = link.server.Received.at(0);
    QCOMPARE(int(sent.Type), int(ctiMonitor));
    QCOMPARE(sent.TextString(), QStringLiteral("12"));
    QCOMPARE(sent.TextLength, 2);
}

void TestCtiClient::logoutIsSentBeforeItReturns()
{
    FakeCtiLink link;
    link.client.CtiLogout();
    QTRY_COMPARE(link.server.Received.size(), 1);
    const CtiDatagram &sent = link.server.Received.at(0);
    QCOMPARE(int(sent.Type), int(ctiLogout));
    QCOMPARE(sent.TextString(), UserId);
    QCOMPARE(sent.TextLength, 3);
    // Id 0 marks a request nobody waits on, so a logout leaves nothing pending while the program
    // closes.
    QCOMPARE(sent.RequestId, 0);
}

void TestCtiClient::requestsWithoutReply_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("reject") << int(ctiReject);
    QTest::newRow("reload lines") << int(ctiReloadLines);
    QTest::newRow("hang up") << int(ctiHangUp);
    QTest::newRow("watch lines") << int(ctiWatchLines);
    QTest::newRow("unwatch lines") << int(ctiUnwatchLines);
}

// These five requests carry only their type: id 0, length 0 and no text.
void TestCtiClient::requestsWithoutReply()
{
    QFETCH(int, type);
    FakeCtiLink link;
    // Line PCs are reached at their own address; the server address must not be used for them.
    const QString linePc = QStringLiteral("127.0.0.1");
    // The line PC and the server share one address in this test, so only an empty server address
    // shows which of the two the client used.
    if (type == ctiWatchLines || type == ctiUnwatchLines)
        link.client.CtiHost.clear();
    switch (type) {
    case ctiReject: link.client.CtiReject(); break;
    case ctiReloadLines: link.client.CtiReloadLines(); break;
    case ctiHangUp: link.client.CtiHangUp(); break;
    case ctiWatchLines: link.client.CtiSubscribeLineStates(linePc); break;
    case ctiUnwatchLines: link.client.CtiUnsubscribeLineStates(linePc); break;
    }
    QTRY_COMPARE(link.server.Received.size(), 1);
    const CtiDatagram &sent = link.server.Received.at(0);
    QCOMPARE(int(sent.Type), type);
    QCOMPARE(sent.RequestId, 0);
    QCOMPARE(sent.TextLength, 0);
    QVERIFY(sent.Text.isEmpty());
}

// Eight dials go out without the event loop running in between, so all are pending at once. The
// set drops duplicates, so a size of 8 proves that no two requests shared an id.
void TestCtiClient::requestIdsAreUnique()
{
    FakeCtiLink link;
    link.RecordHookCalls();
    for (int i = 0; i < 8; ++i)
        link.client.CtiDial(QString::number(i));
    QTRY_COMPARE(link.hookCalls.size(), 8);
    QSet<qint32> ids;
    for (const CtiDatagram &sent : link.server.Received)
        ids.insert(sent.RequestId);
    QCOMPARE(ids.size(), 8);
    // An id of 0 would make the request look like one that expects no reply.
    QVERIFY(!ids.contains(0));
    for (const auto &call : link.hookCalls)
        QCOMPARE(call.first, 1);
}

// With the wait at its nominal 2 seconds, the first dial gives up at about 2000 ms and its reply
// is due at 2600 ms. That falls some 600 ms into the second dial's wait, before that dial's own
// reply at 800 ms. Matching replies by id keeps the two apart.
void TestCtiClient::lateReplyNeverAnswersNewRequest()
{
    FakeCtiLink link;
    link.server.ReplyCode = QByteArray("1002");
    link.server.ReplyDelayMs = 2600;
    link.RecordHookCalls();
    link.client.CtiDial(QStringLiteral("1"));
    QTRY_COMPARE_WITH_TIMEOUT(link.hookCalls.size(), 1, NoReplyWaitMs);
    // The code -1 stands for a wait that ended without a reply.
    QCOMPARE(link.hookCalls.at(0).first, -1);
    // The late reply arrives while a new request waits; it must be dropped, not kept or used.
    link.server.ReplyCode = QByteArray("1");
    link.server.ReplyDelayMs = 800;
    link.client.CtiDial(QStringLiteral("2"));
    QTRY_COMPARE_WITH_TIMEOUT(link.hookCalls.size(), 2, NoReplyWaitMs);
    QCOMPARE(link.hookCalls.at(1).first, 1);
    // Neither the late reply nor the one that was used may stay in the list, or it would grow with
    // each timeout.
    QCOMPARE(link.replies.Count(), 0);
}

// Begin opens an id, AcceptReply stores a text only while that id is open, TakeReply fetches it,
// and End closes the id and discards whatever is still stored for it.
void TestCtiClient::replyNobodyWaitsForIsDropped()
{
    CtiReplyList replies;
    CtiPendingRequests pending(replies);
    // The return value tells whether somebody is waiting; 42 was not handed out by Begin.
    QVERIFY(!pending.AcceptReply(42, QStringLiteral("1")));
    const qint32 id = pending.Begin();
    QVERIFY(pending.AcceptReply(id, QStringLiteral("1001")));
    QCOMPARE(pending.TakeReply(id), std::optional<QString>(QStringLiteral("1001")));
    // A second reply before the wait ends goes with it.
    QVERIFY(pending.AcceptReply(id, QStringLiteral("1")));
    pending.End(id);
    QCOMPARE(replies.Count(), 0);
    QVERIFY(!pending.AcceptReply(id, QStringLiteral("1")));
    // A closed id is not handed out again by the next Begin, so a reply still under way for it
    // cannot answer the new request.
    QVERIFY(pending.Begin() != id);

    // Through the handler: a reply to nothing, and a reply with id 0.
    FakeCtiLink link;
    link.server.Notify(ctiReply, QStringLiteral("1"), 12345);
    link.server.Notify(ctiReply, QStringLiteral("1"), 0);
    QTest::qWait(200);
    QCOMPARE(link.replies.Count(), 0);
}

void TestCtiClient::endingSendsNothing()
{
    FakeCtiLink link;
    // Set before the calls, because it is the later requests that must neither be sent nor report
    // a result.
    link.client.SetEnding();
    link.client.CtiLogin();
    link.client.CtiDial(QStringLiteral("1"));
    QTest::qWait(400);
    QCOMPARE(link.server.Received.size(), 0);
    QCOMPARE(link.status.count(), 0);
    QCOMPARE(link.notices.count(), 0);
}

// In the first four rows the sender differs from the server's address. One of them uses a second
// loopback address, which shows that the exact address counts and not merely being local. In the
// last row no server address is set, and then even a local sender is ignored.
void TestCtiClient::otherSendersIgnored_data()
{
    QTest::addColumn<QString>("serverHost");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<int>("type");
    QTest::newRow("other address: disconnect") << "127.0.0.1" << "192.0.2.7" << int(ctiLogout);
    QTest::newRow("other address: log in again") << "127.0.0.1" << "192.0.2.7" << int(ctiLogin);
    QTest::newRow("other address: incoming call") << "127.0.0.1" << "192.0.2.7" << int(ctiCallIn);
    QTest::newRow("other address: outgoing call") << "127.0.0.1" << "127.0.0.2" << int(ctiCallOut);
    QTest::newRow("user without a line") << "" << "127.0.0.1" << int(ctiCallIn);
}

void TestCtiClient::otherSendersIgnored()
{
    QFETCH(QString, serverHost);
    QFETCH(QString, sender);
    QFETCH(int, type);
    FakeCtiLink link;
    link.client.CtiHost = serverHost;
    // Set so that a disconnect message wrongly obeyed would show as a cleared flag.
    link.client.CtiConnected = true;
    QSignalSpy notices(&link.handler, &CtiNotificationHandler::IncomingCallNotice);
    // The text parses both as an incoming and as an outgoing call, so the message can only be
    // dropped for its sender.
    const QByteArray bytes = CtiDatagram::Request(TCtiMessageType(type), QStringLiteral("1|2")).ToBytes();
    // Handed over directly, since a datagram sent on this machine could not carry a foreign sender
    // address.
    link.handler.Handle(bytes, QHostAddress(sender));
    QTest::qWait(200);
    QVERIFY(link.client.CtiConnected);
    QCOMPARE(link.status.count(), 0);
    QCOMPARE(link.incomingWindows.size(), 0);
    QCOMPARE(link.outgoingWindows.size(), 0);
    QCOMPARE(notices.count(), 0);
    QCOMPARE(link.server.Received.size(), 0);
}

// Senders are told apart by address alone. The two call-log ids show that the message from the
// other port and the one from the usual port both came through.
void TestCtiClient::otherPortOfTheServerAccepted()
{
    FakeCtiLink link;
    link.server.NotifyFromOtherPort(ctiCallIn, QStringLiteral("13800138000|1"));
    link.server.Notify(ctiCallIn, QStringLiteral("13800138000|2"));
    QTRY_COMPARE(link.incomingWindows.size(), 2);
    QCOMPARE(link.incomingWindows.at(0), QStringList({"13800138000", "1"}));
    QCOMPARE(link.incomingWindows.at(1), QStringList({"13800138000", "2"}));
}

// The server may ask for a new login, for example after it lost its users. The client sends the
// same login as at the start, and the status changes once that is answered.
void TestCtiClient::type0LogsInAgain()
{
    FakeCtiLink link;
    link.server.Notify(ctiLogin, QString());
    QTRY_COMPARE(link.status.count(), 1);
    QCOMPARE(link.server.Received.size(), 1);
    QCOMPARE(int(link.server.Received.at(0).Type), int(ctiLogin));
    QCOMPARE(link.server.Received.at(0).TextString(), UserId);
    QVERIFY(link.client.CtiConnected);
}

// A logout message from the server clears the flag and reports the lost connection.
void TestCtiClient::type1Disconnects()
{
    FakeCtiLink link;
    link.client.CtiConnected = true;
    link.server.Notify(ctiLogout, QString());
    QTRY_COMPARE(link.status.count(), 1);
    QCOMPARE(link.status.at(0).at(0).toString(), Disconnected);
    QVERIFY(!link.client.CtiConnected);
}

void TestCtiClient::type2IncomingCall()
{
    FakeCtiLink link;
    QSignalSpy notice(&link.handler, &CtiNotificationHandler::IncomingCallNotice);
    link.server.Notify(ctiCallIn, QStringLiteral("13800138000|4711"));
    QTRY_COMPARE(link.incomingWindows.size(), 1);
    QCOMPARE(link.incomingWindows.at(0), QStringList({"13800138000", "4711"}));
    // Gives a notice that should not come the time to appear.
    QTest::qWait(100);
    QCOMPARE(notice.count(), 0);
}

// With HideCallNotify set, a call raises the notice instead of the window. The window opens only
// when the notice is clicked, with the number and id the click hands back.
void TestCtiClient::type2IncomingCallNotice()
{
    FakeCtiLink link;
    link.client.HideCallNotify = true;
    QSignalSpy notice(&link.handler, &CtiNotificationHandler::IncomingCallNotice);
    link.server.Notify(ctiCallIn, QStringLiteral("057188886666|99"));
    QTRY_COMPARE(notice.count(), 1);
    QCOMPARE(notice.at(0).at(0).toString(), QStringLiteral("057188886666"));
    QCOMPARE(notice.at(0).at(1).toString(), QStringLiteral("99"));
    QCOMPARE(link.handler.LastNoticeNumber, QStringLiteral("057188886666"));
    QCOMPARE(link.handler.LastNoticeCallLogId, QStringLiteral("99"));
    QCOMPARE(link.incomingWindows.size(), 0);
    link.handler.OnIncomingNoticeClick(QStringLiteral("057188886666"), QStringLiteral("99"));
    QCOMPARE(link.incomingWindows, QList<QStringList>({{"057188886666", "99"}}));
}

// While the hook is installed, an outgoing call goes to it alone, as code 1 with the call-log id;
// neither window nor notice appears.
void TestCtiClient::type4GoesToHookWhileDialling()
{
    FakeCtiLink link;
    link.client.CallOutPreNum = QStringLiteral("9");
    link.RecordHookCalls();
    QSignalSpy notice(&link.handler, &CtiNotificationHandler::OutgoingCallNotice);
    link.server.Notify(ctiCallOut, QStringLiteral("4711|913800138000"));
    QTRY_COMPARE(link.hookCalls.size(), 1);
    QCOMPARE(link.hookCalls.at(0).first, 1);
    QCOMPARE(link.hookCalls.at(0).second, QStringLiteral("4711"));
    QCOMPARE(link.outgoingWindows.size(), 0);
    QCOMPARE(notice.count(), 0);
}

// The prefix is stripped without its comma: 9 comes off 913800138000 and leaves 13800138000. The
// second message has no bar, so the whole text is the number and the id stays empty.
void TestCtiClient::type4OutgoingCall()
{
    FakeCtiLink link;
    link.client.CallOutPreNum = QStringLiteral("9,");
    QSignalSpy notice(&link.handler, &CtiNotificationHandler::OutgoingCallNotice);
    link.server.Notify(ctiCallOut, QStringLiteral("4711|913800138000"));
    QTRY_COMPARE(link.outgoingWindows.size(), 1);
    QCOMPARE(link.outgoingWindows.at(0), QStringList({"13800138000", "4711"}));

    link.client.HideCallOutNotify = true;
    link.server.Notify(ctiCallOut, QStringLiteral("13800138000"));
    QTRY_COMPARE(notice.count(), 1);
    QCOMPARE(notice.at(0).at(0).toString(), QStringLiteral("13800138000"));
    QCOMPARE(notice.at(0).at(1).toString(), QString());
    // Still the one window from the first call: with HideCallOutNotify set, the second call raised
    // only the notice.
    QCOMPARE(link.outgoingWindows.size(), 1);
}

// The same click opens a window without the hook and goes to the hook once it is installed, so the
// window count stays at 1.
void TestCtiClient::outgoingNoticeClick()
{
    FakeCtiLink link;
    link.handler.OnOutgoingNoticeClick(QStringLiteral("139"), QStringLiteral("5"));
    QCOMPARE(link.outgoingWindows, QList<QStringList>({{"139", "5"}}));
    link.RecordHookCalls();
    link.handler.OnOutgoingNoticeClick(QStringLiteral("139"), QStringLiteral("6"));
    QCOMPARE(link.outgoingWindows.size(), 1);
    QCOMPARE(link.hookCalls.size(), 1);
    QCOMPARE(link.hookCalls.at(0).second, QStringLiteral("6"));
}

// Sockets and timers need an event loop but no windows, so a core application is enough. The moc
// include below is needed because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestCtiClient)
#include "tst_cticlient.moc"
