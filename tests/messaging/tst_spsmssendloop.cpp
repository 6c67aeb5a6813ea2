// The personalised send loop against a fake gateway: segments, retry answers and the log.

#include "FakeSmsGateway.h"
#include "SmsTestDatabase.h"

#include "core/SendRecovery.h"
#include "messaging/AccountBalance.h"
#include "messaging/SmsSendLogStore.h"
#include "messaging/SpSmsRunLog.h"
#include "messaging/SpSmsSendLoop.h"

#include <QtTest>

using namespace SpSms;

namespace {

// One send joined to one recipient. The fields stand in the column order of the select in LogRows,
// which reads them by position, so a new field must be added in both places. clientSeq is the
// stored text of a whole row's segments, such as "|3000000001||3000000002|".
struct LogRow
{
    QString content;
    int segments = 0;
    QString number;
    QString clientSeq;
};

// Reads back the finished single-recipient sends of user bob, oldest first, so at(0) is the first
// row logged. A row written ahead and not yet completed carries 接收号码个数=-1 and therefore drops out,
// as does a send without a number row because of the inner join. The size of the result thus
// counts completed log entries.
QList<LogRow> LogRows(TCommon &common)
{
    QList<LogRow> rows;
    QSqlQuery query = common.ExecSql(QStringLiteral(
        "select l.短信内容, l.内容条数, n.手机号码, n.ClientSeq from smssendlog l join SendLogNumbers n on n.短信编号=l.编号 "
        "where l.说明='普通' and l.接收号码个数=1 and l.UserId='bob' and n.userId='bob' order by l.编号"));
    // The column positions follow the select list: content, segment count, number, ClientSeq.
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString(), query.value(3).toString()});
    return rows;
}

} // namespace

// Each test builds its own database and fake gateway, scripts the answers in gateway.results, and
// then calls Run on a list of rows. The fake takes one result per call from the front, and once
// the script is used up calls succeed, which is why second runs go through without new results.
// Run changes the caller's list: what went out is removed, what did not stays, so the tests check
// the list as well as the log and the gateway calls.
class TestSpSmsSendLoop : public QObject
{
    Q_OBJECT
private slots:
    void segments_data();
    void segments();
    void declinedRetryLogsEarlierRows();
    void partlySentRowIsLoggedWithItsSentSegments();
    void retryYesSendsTheSameSegmentAgain();
    void stopAndEmptyRows();
    void noReplyQuestionSaysItMayHaveGone();
    void requestThatNeverLeftIsNotHeld_data();
    void requestThatNeverLeftIsNotHeld();
    void failedLogStopsAndNamesTheSentNumber();
    void unwrittenRowIsNotSent_data();
    void unwrittenRowIsNotSent();
    void lostAnswerDeclinedIsHeld();
    void failedGatewayStatementEndsAsKilled();
};

// pieces holds the expected length of every gateway call in order, and its values add up to
// length. The cases sit around the limits: 70 characters fit one mobile segment, 71 need a second
// one for a single character, and the number starting with 0 is cut at 56, giving 56 + 15 = 71.
void TestSpSmsSendLoop::segments_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("pieces");
    QTest::newRow("71 to mobile") << QStringLiteral("13800000001") << 71 << QList<int>{70, 1};
    QTest::newRow("71 to PHS") << QStringLiteral("01088888888") << 71 << QList<int>{56, 15};
    QTest::newRow("70 to mobile") << QStringLiteral("13800000001") << 70 << QList<int>{70};
    QTest::newRow("141 to mobile") << QStringLiteral("13800000001") << 141 << QList<int>{70, 70, 1};
}

// Runs one row and compares the split in two places: the sizes of the gateway calls, and the
// segment count and sequence numbers in the log. However many segments a row needs, it counts as
// one success and one log row.
void TestSpSmsSendLoop::segments()
{
    QFETCH(QString, number);
    QFETCH(int, length);
    QFETCH(QList<int>, pieces);
    SmsTestDatabase db;
    FakeSmsGateway gateway;
    SendLoop loop(db.Common(), gateway);
    // The character U+4E2D takes one UTF-16 unit, so QString::size counts characters here and can
    // be compared with pieces directly.
    QList<Message> rows{{number, QString(length, QChar(0x4E2D))}};
    const SendResult result = loop.Run(rows);
    QCOMPARE(result.successes, 1);
    QList<int> sent;
    for (const GatewayCall &call : gateway.calls)
        sent << int(call.content.size());
    QCOMPARE(sent, pieces);
    // A row sent completely is emptied in place but not removed from the list, so the positions of
    // the later rows stay the same.
    QVERIFY(rows.first().number.isEmpty() && rows.first().text.isEmpty());
    const QList<LogRow> log = LogRows(db.Common());
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().segments, int(pieces.size()));
    QString expectedSeq;
    // The fake numbers its accepted segments upward from 3000000001, and the log joins them
    // without a separator between the bars. For 141 characters the expected text is
    // "|3000000001||3000000002||3000000003|". The start lies above 2147483647, so a signed 32-bit
    // value could not carry it.
    for (qsizetype i = 0; i < pieces.size(); ++i)
        expectedSeq += QStringLiteral("|%1|").arg(3000000001u + i);
    QCOMPARE(log.first().clientSeq, expectedSeq);
    QCOMPARE(log.first().number, number);
}

// Rows 1 and 2 go out, row 3 is refused with 17 and the answer to the question is no, so row 4 is
// not tried. The refusal must not cost the log entries of the two rows before it.
void TestSpSmsSendLoop::declinedRetryLogsEarlierRows()
{
    SmsTestDatabase db;
    FakeSmsGateway gateway;
    gateway.results = {0, 0, 17};
    SendLoop loop(db.Common(), gateway);
    QStringList questions;
    // Returning false ends the whole run, not just this row.
    loop.AskRetry = [&](const QString &question) {
        questions << question;
        return false;
    };
    QList<Message> rows;
    for (int i = 1; i <= 4; ++i)
        rows.append({QStringLiteral("1380000000%1").arg(i), QStringLiteral("第%1条").arg(i)});
    const SendResult result = loop.Run(rows);
    QCOMPARE(result.successes, 2);
    // Row 4 was not attempted and is not counted as a failure.
    QCOMPARE(result.failures, 1);
    QCOMPARE(questions.size(), 1);
    // The question counts rows from 1, so index 2 in the list appears as 第3.
    QVERIFY(questions.first().startsWith(QStringLiteral("第3短信发送失败。原因：错误17(17)\r\n是否继续重发该条?")));
    QCOMPARE(LogRows(db.Common()).size(), 2);
    QVERIFY(rows.at(0).number.isEmpty() && rows.at(1).number.isEmpty());
    QCOMPARE(rows.at(2).text, QStringLiteral("第3条"));
    QCOMPARE(rows.at(3).text, QStringLiteral("第4条"));
    // A run that ended early reports how many were sent; the completed second run below gets the
    // plain 短信发送完成 instead.
    QVERIFY(EndMessage(result).startsWith(QStringLiteral("短信发送结束，共成功发送 2 条。")));

    // A second run skips the cleared rows and starts with the third.
    gateway.calls.clear();
    // The single 17 in the script was used by the first run, so rows 3 and 4 now succeed. The
    // calls were cleared before this, which makes calls.first() the first call of this second run.
    const SendResult again = loop.Run(rows);
    QCOMPARE(again.successes, 2);
    QCOMPARE(gateway.calls.first().numbers, QStringList{QStringLiteral("13800000003")});
    QCOMPARE(EndMessage(again), QStringLiteral("短信发送完成"));
}

// The 71 letters split into 70 + 1, the first segment is accepted and the second refused with 5.
// The row is no success, yet the 70 letters that went out have to be logged, or the record would
// miss a real send.
void TestSpSmsSendLoop::partlySentRowIsLoggedWithItsSentSegments()
{
    SmsTestDatabase db;
    FakeSmsGateway gateway;
    gateway.results = {0, 5};
    SendLoop loop(db.Common(), gateway);
    loop.AskRetry = [](const QString &) { return false; };
    QList<Message> rows{{QStringLiteral("13800000001"), QString(71, QLatin1Char('a'))}};
    const SendResult result = loop.Run(rows);
    QCOMPARE(result.successes, 0);
    const QList<LogRow> log = LogRows(db.Common());
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().segments, 1);
    QCOMPARE(log.first().clientSeq, QStringLiteral("|3000000001|"));
    QCOMPARE(log.first().content, QString(70, QLatin1Char('a')));
    // The row keeps only what did not go out: a second start sends just that.
    QCOMPARE(rows.first().number, QStringLiteral("13800000001"));
    QCOMPARE(rows.first().text, QStringLiteral("a"));
    // Both scripted results are used up, so the remaining "a" goes out as the third call. The two
    // log rows together hold 70 + 1 letters, the original text with nothing sent twice.
    QCOMPARE(loop.Run(rows).successes, 1);
    QCOMPARE(gateway.calls.size(), 3);
    QCOMPARE(gateway.calls.at(2).content, QStringLiteral("a"));
    QCOMPARE(LogRows(db.Common()).size(), 2);
    QCOMPARE(LogRows(db.Common()).at(1).content, QStringLiteral("a"));
}

// Call 1 takes the first 70 letters, calls 2 and 3 fail with 9, and call 4 delivers the last
// letter. A retry repeats the failed segment alone, so the first segment is not sent again.
void TestSpSmsSendLoop::retryYesSendsTheSameSegmentAgain()
{
    SmsTestDatabase db;
    FakeSmsGateway gateway;
    gateway.results = {0, 9, 9, 0};
    SendLoop loop(db.Common(), gateway);
    int asked = 0;
    // Counts the question and answers yes, since asked is at least 1 after the increment.
    loop.AskRetry = [&](const QString &) { return ++asked > 0; };
    QList<Message> rows{{QStringLiteral("13800000001"), QString(71, QLatin1Char('a'))}};
    QCOMPARE(loop.Run(rows).successes, 1);
    QCOMPARE(asked, 2);
    QCOMPARE(gateway.calls.size(), 4);
    QCOMPARE(gateway.calls.at(3).content, QStringLiteral("a"));
    // The refused attempts leave no trace in the log: four calls were made, but the row carries
    // the two consecutive numbers of the accepted segments.
    QCOMPARE(LogRows(db.Common()).first().clientSeq, QStringLiteral("|3000000001||3000000002|"));
}

// Covers two ways a row is left out: a blank number is passed over, and a stop request keeps the
// next row from starting. Rows after the stop keep their text for a later run.
void TestSpSmsSendLoop::stopAndEmptyRows()
{
    SmsTestDatabase db;
    FakeSmsGateway gateway;
    SendLoop loop(db.Common(), gateway);
    QList<int> progress;
    loop.Progress = [&](int row, int) { progress << row; };
    // Shares the progress list with the callback above. After row 1 it holds one entry and the run
    // goes on; the step for row 3 makes it two, and the stop takes effect before that row's call.
    loop.StopRequested = [&] { return progress.size() >= 2; };
    loop.Interactive = true;
    QList<Message> rows{{QStringLiteral("13800000001"), QStringLiteral("a")},
                        {QStringLiteral("  "), QStringLiteral("b")},
                        {QStringLiteral("13800000003"), QStringLiteral("c")},
                        {QStringLiteral("13800000004"), QStringLiteral("d")}};
    // The stop comes in at the third row's progress step (where a queued cancel click is read):
    // that row does not start.
    QCOMPARE(loop.Run(rows).successes, 1);
    // Row 2 has only blanks as its number, so it gets no progress step; the reported numbers are
    // still positions in the list, hence 3 and not 2.
    QCOMPARE(progress, (QList<int>{1, 3}));
    // With Interactive set the send takes the vendor call. Both counts being 1 shows that no other
    // kind of call was made beside it.
    QCOMPARE(gateway.CallsOf(QStringLiteral("vendor")).size(), 1);
    QCOMPARE(gateway.calls.size(), 1);
    QCOMPARE(rows.at(2).text, QStringLiteral("c"));
    QCOMPARE(rows.at(3).text, QStringLiteral("d"));
    // A send through the vendor call has no sequence numbers to log.
    QCOMPARE(LogRows(db.Common()).first().clientSeq, QString());
}

// An answer of -100 leaves open whether the message went, so the question must warn of a possible
// double send instead of claiming a failure. Answering yes sends the row again, and the second
// call succeeds.
void TestSpSmsSendLoop::noReplyQuestionSaysItMayHaveGone()
{
    SmsTestDatabase db;
    FakeSmsGateway gateway;
    gateway.results = {SmsGateway::NoReplyCode};
    SendLoop loop(db.Common(), gateway);
    QStringList questions;
    loop.AskRetry = [&](const QString &question) {
        questions << question;
        return true;
    };
    QList<Message> rows{{QStringLiteral("13800000001"), QStringLiteral("a")}};
    QCOMPARE(loop.Run(rows).successes, 1);
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions.first().startsWith(QStringLiteral("第1短信发送结果未知，可能已发送。原因：错误-100(-100)\r\n")));
    QVERIFY(questions.first().contains(QStringLiteral("选择'是'继续发送，选择'否'结束发送")));
    QCOMPARE(gateway.calls.size(), 2);

    // A vendor result that does not say the message was not sent is asked about the same way.
    gateway.results = {7};
    // Marks the following result 7 as one that does not rule out delivery. Without such a mark a
    // plain code like 17 is worded as a failure, as in declinedRetryLogsEarlierRows.
    gateway.mayHaveGone = true;
    loop.Interactive = true;
    // The first run emptied its row, so a fresh list is needed; its row number in the question
    // starts again at 1.
    rows = {{QStringLiteral("13800000002"), QStringLiteral("b")}};
    QCOMPARE(loop.Run(rows).successes, 1);
    QVERIFY(questions.at(1).startsWith(QStringLiteral("第1短信发送结果未知，可能已发送。原因：错误7(7)\r\n")));
}

// No reply (-100) to a request the gateway knows never left (nothing listened): the question
// says it failed, and the number declined is not held; one that may have gone is.
void TestSpSmsSendLoop::requestThatNeverLeftIsNotHeld_data()
{
    QTest::addColumn<bool>("neverLeft");
    QTest::newRow("never left") << true;
    QTest::newRow("may have gone") << false;
}

// Both cases get the same code, -100, and the same answer no; only surelyNotSent differs. It must
// decide the wording, unknownNumbers and the stored hold together, since a number named as unknown
// but not held could be sent to twice.
void TestSpSmsSendLoop::requestThatNeverLeftIsNotHeld()
{
    QFETCH(bool, neverLeft);
    const QString number = QStringLiteral("13800000001");
    SmsTestDatabase db;
    FakeSmsGateway gateway;
    gateway.results = {SmsGateway::NoReplyCode};
    gateway.surelyNotSent = neverLeft;
    SendLoop loop(db.Common(), gateway);
    QStringList questions;
    loop.AskRetry = [&](const QString &question) {
        questions << question;
        return false;
    };
    QList<Message> rows{{number, QStringLiteral("a")}};
    const SendResult result = loop.Run(rows);
    QCOMPARE(questions.size(), 1);
    // Comparing two booleans checks both directions: the failure wording must appear when the
    // request never left and must be absent when it may have gone.
    QCOMPARE(questions.first().startsWith(QStringLiteral("第1短信发送失败。原因：错误-100(-100)\r\n")), neverLeft);
    QCOMPARE(questions.first().contains(QStringLiteral("可能已发送")), !neverLeft);
    QCOMPARE(result.unknownNumbers, neverLeft ? QStringList() : QStringList{number});
    // Asks the database which of the given numbers are held for bob in SMS sending, so this checks
    // the stored hold and not just the result object.
    QCOMPARE(SendHolds::Among(db.Common(), QStringLiteral("bob"), SmsSendLogStore::TableName, {number}).All(),
             neverLeft ? QStringList() : QStringList{number});
    // The row stays in the list in both cases, so the user can still decide to send it.
    QCOMPARE(rows.first().text, QStringLiteral("a"));
}

// The first row goes out but its log cannot be finished: the run stops there, the row leaves the
// list and the end message names its number; written ahead, the number stays in a running row
// that the recovery completes.
void TestSpSmsSendLoop::failedLogStopsAndNamesTheSentNumber()
{
    SmsTestDatabase db;
    FakeSmsGateway gateway;
    // Only UPDATE is made to fail. Inserting the row ahead still works, so the message goes out,
    // and the fault strikes when the entry is completed after the send.
    MakeWritesFail(db.Common(), QStringLiteral("SendLogNumbers"), QStringLiteral("UPDATE"));
    SendLoop loop(db.Common(), gateway);
    QList<Message> rows{{QStringLiteral("13800000001"), QStringLiteral("a")},
                        {QStringLiteral("13800000002"), QStringLiteral("b")}};
    const SendResult result = loop.Run(rows);
    QCOMPARE(gateway.calls.size(), 1);
    // The message did go out, but a row without a finished log is not counted as a success; its
    // number is reported through unloggedNumbers instead.
    QCOMPARE(result.successes, 0);
    QCOMPARE(result.unloggedNumbers, QStringList{QStringLiteral("13800000001")});
    QVERIFY(rows.first().number.isEmpty());
    QCOMPARE(rows.at(1).text, QStringLiteral("b"));
    // The count -1 marks the entry as still running, and the number row beside it keeps the
    // recipient for the recovery.
    QCOMPARE(db.Count(QStringLiteral("smssendlog where 接收号码个数=-1")), 1);
    QCOMPARE(db.Count(QStringLiteral("SendLogNumbers where 手机号码='13800000001'")), 1);
    const QString message = EndMessage(result);
    QVERIFY(message.startsWith(QStringLiteral("短信发送被终止\r\n发送记录保存失败，原因：")));
    QVERIFY(message.contains(QStringLiteral("disk I/O error")));
    QVERIFY(EndNumbers(result, {}).contains(QStringLiteral("13800000001")));
}

// A row that cannot be written ahead, or whose run marker cannot be written, never goes out.
void TestSpSmsSendLoop::unwrittenRowIsNotSent_data()
{
    QTest::addColumn<QString>("failing");
    QTest::newRow("number row") << "SendLogNumbers";
    QTest::newRow("log row") << "smssendlog";
    QTest::newRow("run marker") << "";
}

// Writing ahead has to come before the gateway call. If the order were reversed, a crash between
// the two could leave a sent message without any record.
void TestSpSmsSendLoop::unwrittenRowIsNotSent()
{
    QFETCH(QString, failing);
    SmsTestDatabase db;
    FakeSmsGateway gateway;
    if (failing.isEmpty()) {
        // A plain file with the name "running" in the data folder stands in the way of the run
        // marker. It stays on disk after QFile closes it at the end of the block, so it is still
        // there when Run starts.
        QFile blocker(db.DataFolder() + QStringLiteral("/running"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        MakeWritesFail(db.Common(), failing);
    }
    SendLoop loop(db.Common(), gateway);
    QList<Message> rows{{QStringLiteral("13800000001"), QStringLiteral("a")}};
    const SendResult result = loop.Run(rows);
    QCOMPARE(gateway.calls.size(), 0);
    QVERIFY(!result.logError.isEmpty());
    QCOMPARE(rows.first().text, QStringLiteral("a"));
    // Whichever step fails, no number row may remain, or the unsent number would look like one
    // from an interrupted send.
    QCOMPARE(db.Count(QStringLiteral("SendLogNumbers")), 0);
}

// A lost answer the user does not retry: the number stays in the list, is held and is named as
// of unknown result, not as failed.
void TestSpSmsSendLoop::lostAnswerDeclinedIsHeld()
{
    SmsTestDatabase db;
    FakeSmsGateway gateway;
    gateway.results = {SmsGateway::NoReplyCode};
    SendLoop loop(db.Common(), gateway);
    loop.AskRetry = [](const QString &) { return false; };
    QList<Message> rows{{QStringLiteral("13800000001"), QStringLiteral("a")}};
    const SendResult result = loop.Run(rows);
    QCOMPARE(result.unknownNumbers, QStringList{QStringLiteral("13800000001")});
    QCOMPARE(rows.first().text, QStringLiteral("a"));
    // The entry written ahead is gone after a declined question; the hold, not the log, now
    // remembers that the number may have been reached.
    QCOMPARE(db.Count(QStringLiteral("smssendlog")), 0);
    QCOMPARE(SendHolds::Among(db.Common(), QStringLiteral("bob"), SmsSendLogStore::TableName,
                                     {QStringLiteral("13800000001")}).All(),
             QStringList{QStringLiteral("13800000001")});
    // The unknown number must not slip into the wording for failed or unsent rows, which would
    // invite the user to send it again. EndNumbers lists it under its own heading instead.
    const QString message = EndMessage(result);
    QVERIFY(!message.contains(QStringLiteral("发送失败或未发送")));
    const QString named = EndNumbers(result, {});
    QVERIFY(named.contains(QStringLiteral("结果未知，可能已经发出")));
    QVERIFY(named.contains(QStringLiteral("13800000001")));
}

// A statement of the gateway fails during the second row's call (its balance write, on a disk
// that refuses it): the run ends by itself and says why, as a killed one. Recovery names the row
// written ahead as may-have-gone and holds it with the first, logged one; the third stays.
void TestSpSmsSendLoop::failedGatewayStatementEndsAsKilled()
{
    SmsTestDatabase db;
    // The balance update in the gateway call needs a row for bob; without one it would have
    // nothing to write and could not hit the failing table.
    db.Common().ExecSql(QStringLiteral("insert into account (UserId,Balance) values ('bob',100)"));
    MakeWritesFail(db.Common(), QStringLiteral("account"), QStringLiteral("UPDATE"));
    FakeSmsGateway gateway;
    // The fake has already recorded the current call when this runs, so a size of 2 means the
    // second row's request is under way. The first row's call touches no balance and completes
    // normally.
    gateway.duringCall = [&] {
        if (gateway.calls.size() == 2)
            LowerStoredBalance(db.Common(), BalanceColumn::Service, 0.1);
    };
    SendLoop loop(db.Common(), gateway);
    QList<Message> rows{{QStringLiteral("13800000001"), QStringLiteral("a")},
                        {QStringLiteral("13800000002"), QStringLiteral("b")},
                        {QStringLiteral("13800000003"), QStringLiteral("c")}};
    const SendResult result = loop.Run(rows);
    QCOMPARE(gateway.calls.size(), 2);
    QVERIFY2(result.logError.contains(QStringLiteral("disk I/O error")), qPrintable(result.logError));
    QCOMPARE(rows.at(2).text, QStringLiteral("c"));

    // The run kind has to be registered before the recovery, which then finds the one run that
    // ended without finishing. The returned 1 is that run.
    SendRecovery::Register(RunLog::RunKind());
    QCOMPARE(SendRecovery::RecoverEndedRuns(db.Common(), QStringLiteral("bob")), 1);
    const QList<SendNotice> notices = SendRecovery::UnseenNotices(db.Common(), QStringLiteral("bob"));
    QCOMPARE(notices.size(), 1);
    // The first number is missing here because its log entry was completed; only the second was in
    // flight when the run ended.
    QCOMPARE(notices.first().mayHaveGone, QStringList{QStringLiteral("13800000002")});
    // All three numbers are asked for and two come back, which shows that the third, not yet
    // attempted, is free to be sent.
    QCOMPARE(SendHolds::Among(db.Common(), QStringLiteral("bob"), SmsSendLogStore::TableName,
                                     {QStringLiteral("13800000001"), QStringLiteral("13800000002"),
                                      QStringLiteral("13800000003")}).All(),
             (QStringList{QStringLiteral("13800000001"), QStringLiteral("13800000002")}));
}

// Creates a core application without a GUI, which is enough because the questions are answered by
// lambdas. The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSpSmsSendLoop)
#include "tst_spsmssendloop.moc"
