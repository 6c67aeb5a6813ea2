// The personalised send loop against a fake gateway: segments, retry answers and the log.

#include "NetCommonTestSupport.h"
#include "messaging/SmsGateway.h"
#include "messaging/SpSmsSendLoop.h"

#include <QtTest>

using namespace SpSms;

namespace {

// Records one call per number and segment, as the loop sends them one by one.
class FakeGateway : public SmsGateway
{
public:
    struct Call
    {
        QString number;
        QString segment;
    };
    int SendSmsBatch(QStringList &numbers, const QString &segment, quint32 &clientSeq, const QString &, bool) override
    {
        calls.append({numbers.value(0), segment});
        clientSeq = nextSeq++;
        return results.isEmpty() ? 0 : results.takeFirst();
    }
    int SendVendorSms(QStringList &numbers, const QString &segment, const QString &) override
    {
        vendorCalls.append({numbers.value(0), segment});
        return results.isEmpty() ? 0 : results.takeFirst();
    }
    int SendPushBatch(QStringList &, const QString &, const QString &, const QString &, quint32 &, bool) override
    {
        return -1;
    }
    QString ErrorText(int code) override { return QStringLiteral("错误%1").arg(code); }
    double RefreshBalance(const QString &, const QString &) override { return 0; }
    double MessagePrice(const QString &) override { return 0; }

    QList<Call> calls;
    QList<Call> vendorCalls;
    QList<int> results;
    quint32 nextSeq = 3000000000u;
};

struct LogRow
{
    QString content;
    int segments = 0;
    QString number;
    QString clientSeq;
};

QList<LogRow> LogRows(TCommon &common)
{
    QList<LogRow> rows;
    QSqlQuery query = common.ExecSql(QStringLiteral(
        "select l.短信内容, l.内容条数, n.手机号码, n.ClientSeq from smssendlog l join SendLogNumbers n on n.短信编号=l.编号 "
        "where l.说明='普通' and l.接收号码个数=1 and l.UserId='bob' and n.userId='bob' order by l.编号"));
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString(), query.value(3).toString()});
    return rows;
}

} // namespace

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
};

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

void TestSpSmsSendLoop::segments()
{
    QFETCH(QString, number);
    QFETCH(int, length);
    QFETCH(QList<int>, pieces);
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    FakeGateway gateway;
    SendLoop loop(*world.common, gateway);
    QList<Message> rows{{number, QString(length, QChar(0x4E2D))}};
    const SendResult result = loop.Run(rows);
    QCOMPARE(result.successes, 1);
    QList<int> sent;
    for (const FakeGateway::Call &call : gateway.calls)
        sent << int(call.segment.size());
    QCOMPARE(sent, pieces);
    QVERIFY(rows.first().number.isEmpty() && rows.first().text.isEmpty());
    const QList<LogRow> log = LogRows(*world.common);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().segments, int(pieces.size()));
    QString expectedSeq;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        expectedSeq += QStringLiteral("|%1|").arg(3000000000u + i);
    QCOMPARE(log.first().clientSeq, expectedSeq);
    QCOMPARE(log.first().number, number);
}

void TestSpSmsSendLoop::declinedRetryLogsEarlierRows()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    FakeGateway gateway;
    gateway.results = {0, 0, 17};
    SendLoop loop(*world.common, gateway);
    QStringList questions;
    loop.AskRetry = [&](const QString &question) {
        questions << question;
        return false;
    };
    QList<Message> rows;
    for (int i = 1; i <= 4; ++i)
        rows.append({QStringLiteral("1380000000%1").arg(i), QStringLiteral("第%1条").arg(i)});
    const SendResult result = loop.Run(rows);
    QCOMPARE(result.successes, 2);
    QCOMPARE(result.failures, 1);
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions.first().startsWith(QStringLiteral("第3短信发送失败。原因：错误17(17)\r\n是否继续重发该条?")));
    QCOMPARE(LogRows(*world.common).size(), 2);
    QVERIFY(rows.at(0).number.isEmpty() && rows.at(1).number.isEmpty());
    QCOMPARE(rows.at(2).text, QStringLiteral("第3条"));
    QCOMPARE(rows.at(3).text, QStringLiteral("第4条"));
    QVERIFY(EndMessage(result).startsWith(QStringLiteral("短信发送结束，共成功发送 2 条。")));

    // A second run skips the cleared rows and starts with the third.
    gateway.calls.clear();
    const SendResult again = loop.Run(rows);
    QCOMPARE(again.successes, 2);
    QCOMPARE(gateway.calls.first().number, QStringLiteral("13800000003"));
    QCOMPARE(EndMessage(again), QStringLiteral("短信发送完成"));
}

void TestSpSmsSendLoop::partlySentRowIsLoggedWithItsSentSegments()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    FakeGateway gateway;
    gateway.results = {0, 5};
    SendLoop loop(*world.common, gateway);
    loop.AskRetry = [](const QString &) { return false; };
    QList<Message> rows{{QStringLiteral("13800000001"), QString(71, QLatin1Char('a'))}};
    const SendResult result = loop.Run(rows);
    QCOMPARE(result.successes, 0);
    const QList<LogRow> log = LogRows(*world.common);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().segments, 1);
    QCOMPARE(log.first().clientSeq, QStringLiteral("|3000000000|"));
    QCOMPARE(rows.first().number, QStringLiteral("13800000001"));
}

void TestSpSmsSendLoop::retryYesSendsTheSameSegmentAgain()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    FakeGateway gateway;
    gateway.results = {0, 9, 9, 0};
    SendLoop loop(*world.common, gateway);
    int asked = 0;
    loop.AskRetry = [&](const QString &) { return ++asked > 0; };
    QList<Message> rows{{QStringLiteral("13800000001"), QString(71, QLatin1Char('a'))}};
    QCOMPARE(loop.Run(rows).successes, 1);
    QCOMPARE(asked, 2);
    QCOMPARE(gateway.calls.size(), 4);
    QCOMPARE(gateway.calls.at(3).segment, QStringLiteral("a"));
    QCOMPARE(LogRows(*world.common).first().clientSeq, QStringLiteral("|3000000000||3000000003|"));
}

void TestSpSmsSendLoop::stopAndEmptyRows()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    FakeGateway gateway;
    SendLoop loop(*world.common, gateway);
    QList<int> progress;
    loop.Progress = [&](int row, int) { progress << row; };
    loop.StopRequested = [&] { return progress.size() >= 2; };
    loop.Interactive = true;
    QList<Message> rows{{QStringLiteral("13800000001"), QStringLiteral("a")},
                        {QStringLiteral("  "), QStringLiteral("b")},
                        {QStringLiteral("13800000003"), QStringLiteral("c")},
                        {QStringLiteral("13800000004"), QStringLiteral("d")}};
    QCOMPARE(loop.Run(rows).successes, 2);
    QCOMPARE(progress, (QList<int>{1, 3}));
    QCOMPARE(gateway.vendorCalls.size(), 2);
    QVERIFY(gateway.calls.isEmpty());
    QCOMPARE(rows.at(3).text, QStringLiteral("d"));
    QCOMPARE(LogRows(*world.common).first().clientSeq, QString());
}

QTEST_GUILESS_MAIN(TestSpSmsSendLoop)
#include "tst_spsmssendloop.moc"
