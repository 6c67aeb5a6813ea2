// The settings of save.dat as the settings dialog keeps them: defaults, the round trip through
// the scrambled file and the rules of the fields.

#include "core/IniFileRM.h"
#include "shell/OptionsModel.h"

#include <QTemporaryDir>
#include <QtTest>

// Tests OptionsModel without any dialog, in two groups. Some tests write a model to a save.dat in
// a temporary folder and read it back, or look at single keys to see what was really stored. The
// others feed field texts to the static rules for ports, retries, days, intervals and replies. The
// model keeps several numbers as the text typed by the user, so unusable text is only replaced
// when a rule converts it, and the fallback differs from field to field.
class TestOptionsModel : public QObject
{
    Q_OBJECT

private slots:
    void defaultsOfAnEmptyFile()
    {
        QTemporaryDir dir;
        const OptionsModel model = OptionsModel::Read(TIniFileRM(dir.filePath("save.dat")));
        QVERIFY(model.servers.isEmpty());
        // With no servers there is no default, and -1 says so; 0 would point at a first row that
        // does not exist.
        QCOMPARE(model.defaultIndex, -1);
        QVERIFY(!model.useProxy);
        QVERIFY(!model.autoReceive);
        QCOMPARE(model.receiveInterval, 5);
        QCOMPARE(model.revertContent, QStringLiteral("您的短信已经收到，我将尽快回复您。谢谢！"));
        QVERIFY(!model.divertOpen);
        QVERIFY(model.playMsgReceive);
        // This is the value for a missing key. Text that is present but unusable counts as 1 retry
        // instead, see storedNumbers.
        QCOMPARE(model.retryText, QStringLiteral("3"));
        QCOMPARE(model.dayText, QStringLiteral("0"));
    }

    void roundTrip()
    {
        QTemporaryDir dir;
        TIniFileRM saveDat(dir.filePath("save.dat"));
        OptionsModel model;
        // The third value is the tick. The default index is not set here; Write takes it from the
        // ticked row, which is why reading back gives 1.
        model.servers = {{"10.0.0.1", "8080", false}, {"sms.example.cn", "80", true}};
        model.onlineUpUrl = "http://up.example.cn";
        model.onlineMsgUrl = "http://msg.example.cn";
        model.retryText = "5";
        model.autoReceiveStatusReport = true;
        model.useProxy = true;
        model.proxyHost = "proxy";
        model.proxyPort = "3128";
        model.proxyUser = "张三";
        // A quote and an equals sign could both be mistaken for syntax in an ini file, so they
        // have to survive the round trip, as do the Chinese characters of the user name.
        model.proxyPassword = "p\"w=1";
        model.autoReceive = true;
        model.receiveInterval = 30;
        model.autoRevert = true;
        model.revertContent = "收到，谢谢";
        model.divertNum = "13800000000";
        model.playMsgReceive = false;
        model.hideCallNotify = true;
        model.hideCallOutNotify = true;
        model.callOutPreNum = "9,";
        model.dayText = "2";
        model.Write(saveDat);
        // Forwarding is the button's: "确定" leaves DivertOpen alone.
        saveDat.WriteBool("SMS", "DivertOpen", true);

        // Read from the same file object that was written, after DivertOpen was set directly.
        OptionsModel read = OptionsModel::Read(saveDat);
        QCOMPARE(read.servers.size(), 2);
        QCOMPARE(read.servers[1].Text(), QStringLiteral("sms.example.cn:80"));
        QVERIFY(read.servers[1].ticked && !read.servers[0].ticked);
        QCOMPARE(read.defaultIndex, 1);
        QCOMPARE(read.proxyUser, model.proxyUser);
        QCOMPARE(read.proxyPassword, model.proxyPassword);
        QCOMPARE(read.revertContent, model.revertContent);
        QCOMPARE(read.receiveInterval, 30);
        QCOMPARE(read.callOutPreNum, model.callOutPreNum);
        QVERIFY(read.divertOpen);
        // Model and file now disagree on purpose. If Write stored this field, the next read would
        // give false.
        read.divertOpen = false;
        read.Write(saveDat);
        QVERIFY(OptionsModel::Read(saveDat).divertOpen);
        // The texts "2" and "5" must have been stored as numbers; the fallback -1 would show a
        // missing key.
        QCOMPARE(saveDat.ReadInteger("Alert", "advanceDay", -1), 2);
        QCOMPARE(saveDat.ReadInteger("Server", "ErrReSendTimes", -1), 5);
    }

    void storedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("retries");
        QTest::addColumn<int>("days");
        QTest::newRow("number") << "7" << 7 << 7 << 7;
        QTest::newRow("empty") << "" << 80 << 1 << 0;
        QTest::newRow("letters") << "abc" << 80 << 1 << 0;
        // These conversions take whole numbers only, so "2.5" falls back to 80, 1 and 0.
        // ServerPort is more lenient and cuts "80.9" to 80.
        QTest::newRow("fraction") << "2.5" << 80 << 1 << 0;
    }
    void storedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        QFETCH(int, retries);
        QFETCH(int, days);
        QCOMPARE(OptionsModel::StoredPort(text), port);
        QCOMPARE(OptionsModel::RetryCount(text), retries);
        QCOMPARE(OptionsModel::Days(text), days);
    }

    void serverItemSplitsAtTheFirstColon_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::newRow("plain") << "sms.example.cn:80" << "sms.example.cn" << "80";
        // Everything after the first colon belongs to the port, even if it is no number; the split
        // itself checks nothing.
        QTest::newRow("two colons") << "a:b:8080" << "a" << "b:8080";
        // Without a colon the whole text is the address and the port is empty, the same result as
        // for "host:".
        QTest::newRow("no colon") << "host" << "host" << "";
        QTest::newRow("empty port") << "host:" << "host" << "";
    }
    void serverItemSplitsAtTheFirstColon()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QFETCH(QString, port);
        const ServerItem item = ServerItem::FromText(text);
        QCOMPARE(item.address, address);
        QCOMPARE(item.port, port);
    }

    void theLastTickWins()
    {
        QTemporaryDir dir;
        TIniFileRM saveDat(dir.filePath("save.dat"));
        OptionsModel model;
        model.servers = {{"a", "1", true}, {"b", "2", false}, {"c", "3", true}};
        // Rows 0 and 2 are both ticked and the later one counts, so the index is 2 and Write
        // stores 2 as ServerDefault.
        QCOMPARE(model.TickedIndex(), 2);
        model.Write(saveDat);
        QCOMPARE(saveDat.ReadInteger("Server", "ServerDefault", 0), 2);
        model.servers = {{"a", "1", false}};
        model.Write(saveDat);
        // With no tick left, Write stores -1 over the earlier 2. The fallback 0 matches neither
        // value, so a missing key would be noticed.
        QCOMPARE(saveDat.ReadInteger("Server", "ServerDefault", 0), -1);
        model.Tick(0);
        QCOMPARE(model.TickedIndex(), 0);
        // Tick keeps defaultIndex in step with the tick, so the two can be read in either order.
        QCOMPARE(model.defaultIndex, 0);
    }

    void serverPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port"); // -1: refused
        QTest::newRow("number") << "8080" << 8080;
        // The fraction is cut, not rounded: 80.9 gives 80, not 81.
        QTest::newRow("fraction dropped") << "80.9" << 80;
        QTest::newRow("blanks") << " 81 " << 81;
        QTest::newRow("letters") << "8o" << -1;
        QTest::newRow("empty") << "" << -1;
        // A port has 16 bits, so 65535 is the highest and 70000 is refused instead of being
        // wrapped to a smaller number.
        QTest::newRow("too large") << "70000" << -1;
    }
    void serverPort()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        // The rule returns an optional; -1 replaces the empty case so that one column can hold
        // both outcomes.
        QCOMPARE(OptionsModel::ServerPort(text).value_or(-1), port);
    }

    void replyCutAtSeventyCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kept");
        QTest::newRow("70 Chinese") << QString(70, QChar(0x6536)) << 70;
        QTest::newRow("71 Chinese") << QString(71, QChar(0x6536)) << 70;
        QTest::newRow("short") << QStringLiteral("好") << 1;
        // A character outside the basic plane counts one and is never cut in half.
        QTest::newRow("surrogates") << QString(69, QLatin1Char('a')) + QStringLiteral("😀😀") << 71;
    }
    void replyCutAtSeventyCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, kept);
        QCOMPARE(OptionsModel::CutReply(text).size(), kept);
    }

    void intervalAccepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // Both ends, 5 and 300, belong to the accepted range.
        QTest::newRow("minimum") << "5" << true;
        QTest::newRow("maximum") << "300" << true;
        QTest::newRow("below") << "3" << false;
        QTest::newRow("above") << "301" << false;
        QTest::newRow("letters") << "x" << false;
    }
    void intervalAccepted()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(OptionsModel::IntervalAccepted(text), accepted);
        // What a refused interval is reset to must itself be accepted.
        QVERIFY(OptionsModel::IntervalAccepted(QString::number(OptionsModel::IntervalMinimum)));
    }

    void proxyHandOver_data()
    {
        QTest::addColumn<bool>("used");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("handed");
        QTest::newRow("on") << true << "proxy" << "3128" << true;
        QTest::newRow("off") << false << "proxy" << "3128" << false;
        // A host made only of blanks counts as no host.
        QTest::newRow("blank host") << true << "  " << "3128" << false;
        QTest::newRow("port not a number") << true << "proxy" << "x" << false;
        QTest::newRow("empty port") << true << "proxy" << "" << false;
    }
    void proxyHandOver()
    {
        QFETCH(bool, used);
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(bool, handed);
        OptionsModel model;
        model.useProxy = used;
        model.proxyHost = host;
        model.proxyPort = port;
        model.proxyUser = "u";
        model.proxyPassword = "p";
        // It is all or nothing: when one condition fails, the user and password are withheld too
        // and a default ProxyHandOver is expected.
        const ProxyHandOver expected = handed ? ProxyHandOver{host, port.toInt(), "u", "p"} : ProxyHandOver{};
        QCOMPARE(model.ProxyToApply(), expected);
    }

    void noticeAddress()
    {
        OptionsModel model;
        // Without a base address the result is empty, not the bare path, so a caller can tell that
        // there is no page to open.
        QCOMPARE(model.NoticeAddress(), QString());
        model.onlineMsgUrl = "http://msg.example.cn";
        QCOMPARE(model.NoticeAddress(), QStringLiteral("http://msg.example.cn/software/imnotify/client-improduct.html"));
    }
};

QTEST_MAIN(TestOptionsModel)
#include "tst_optionsmodel.moc"
