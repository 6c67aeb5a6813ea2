// Result texts, the telephone status texts, the call texts of the notifications and the dial
// prefix rules.

#include "telephony/CtiTexts.h"

#include <QtTest>

// Table tests for the plain text functions of the CTI code, which need neither a client nor a
// server. They cover the texts for result codes and connection status, the splitting of a call
// message into number and call-log id, and the dial prefix both as it is added for sending and as
// it is taken off a reported number.
class TestCtiTexts : public QObject
{
    Q_OBJECT
private slots:
    void resultText_data();
    void resultText();
    void statusText();
    void callText_data();
    void callText();
    void dialText_data();
    void dialText();
    void stripDialPrefix_data();
    void stripDialPrefix();
};

// An empty text does not mean success: 1, 0 and an unknown code all give one. A caller has to look
// at the code itself.
void TestCtiTexts::resultText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("success") << 1 << QString();
    QTest::newRow("dial: hook off first") << 1001 << QStringLiteral("请先摘机再进行拨号");
    QTest::newRow("dial: phone in use") << 1002 << QStringLiteral("电话正在使用无法拨号");
    QTest::newRow("listen: no line") << 2105 << QStringLiteral("当前用户无分配线路,无法进行监听");
    QTest::newRow("listen: channels apart") << 2103 << QStringLiteral("监听和被监听通道不在同一块卡上,且没有连线,无法监听");
    QTest::newRow("playback: file") << 3003 << QStringLiteral("录音文件打开失败");
    QTest::newRow("no reply") << -1 << QStringLiteral("服务器连接失败");
    QTest::newRow("unknown") << 4711 << QString();
    QTest::newRow("zero") << 0 << QString();
}

void TestCtiTexts::resultText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(CtiResultText(code), text);
}

void TestCtiTexts::statusText()
{
    QCOMPARE(CtiStatusText(true), QStringLiteral("电话服务连接成功"));
    QCOMPARE(CtiStatusText(false), QStringLiteral("电话服务连接失败"));
}

// The text is split at the first bar, and the two directions have opposite orders: number and id
// for incoming calls, id and number for outgoing ones.
void TestCtiTexts::callText_data()
{
    QTest::addColumn<bool>("incoming");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("callLogId");
    QTest::newRow("in: number and id") << true << "13800138000|4711" << "13800138000" << "4711";
    QTest::newRow("in: leading bar") << true << "|4711" << "" << "4711";
    // Without a bar an incoming text counts wholly as the id, whereas the outgoing row without a
    // bar takes it wholly as the number.
    QTest::newRow("in: no bar") << true << "4711" << "" << "4711";
    // Only the first bar separates, so 123|45|6 gives the number 123 and the id 45|6.
    QTest::newRow("in: second bar stays in the id") << true << "123|45|6" << "123" << "45|6";
    QTest::newRow("in: empty") << true << "" << "" << "";
    QTest::newRow("out: id and number") << false << "4711|13800138000" << "13800138000" << "4711";
    QTest::newRow("out: leading bar") << false << "|13800138000" << "13800138000" << "";
    QTest::newRow("out: no bar") << false << "13800138000" << "13800138000" << "";
}

// One table serves both parsers; the incoming column picks which one reads the text.
void TestCtiTexts::callText()
{
    QFETCH(bool, incoming);
    QFETCH(QString, text);
    QFETCH(QString, number);
    QFETCH(QString, callLogId);
    const CtiCallText call = incoming ? ParseIncomingCallText(text) : ParseOutgoingCallText(text);
    QCOMPARE(call.Number, number);
    QCOMPARE(call.CallLogId, callLogId);
}

void TestCtiTexts::dialText_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("no prefix") << "" << "13800138000" << "13800138000";
    // The commas stay in the sent text and the bar marks where the prefix ends. Without a prefix
    // there is no bar either.
    QTest::newRow("prefix with pauses as stored") << "9,," << "0571888" << "9,,|0571888";
}

void TestCtiTexts::dialText()
{
    QFETCH(QString, prefix);
    QFETCH(QString, number);
    QFETCH(QString, text);
    QCOMPARE(DialText(prefix, number), text);
}

// Commas belong to the stored prefix but do not occur in the reported number, so they are removed
// before the comparison.
void TestCtiTexts::stripDialPrefix_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("stripped");
    // The prefix 9,0, becomes 90, which is taken off 9013800138000 and leaves 13800138000.
    QTest::newRow("prefix less its commas") << "9,0," << "9013800138000" << "13800138000";
    // 45 digits go in and exactly the 5 of the prefix come off; the other 40 must not be cut.
    QTest::newRow("long number keeps its digits") << "17951" << "17951" + QString(40, QLatin1Char('8'))
                                                  << QString(40, QLatin1Char('8'));
    QTest::newRow("no prefix") << "" << "9013800138000" << "9013800138000";
    QTest::newRow("number without the prefix") << "9" << "013800138000" << "013800138000";
    // Without its commas this prefix is empty, so the number stays as it is.
    QTest::newRow("prefix only commas") << ",," << "12345" << "12345";
}

void TestCtiTexts::stripDialPrefix()
{
    QFETCH(QString, prefix);
    QFETCH(QString, number);
    QFETCH(QString, stripped);
    QCOMPARE(StripDialPrefix(prefix, number), stripped);
}

QTEST_GUILESS_MAIN(TestCtiTexts)
#include "tst_ctitexts.moc"
