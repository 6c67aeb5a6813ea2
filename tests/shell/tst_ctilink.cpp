// The telephone server link of a run: the client's settings from the user's line and save.dat,
// the gateway's socket feeding the handler, and the call notices while no call window is
// installed.

#include "RunModules.h"
#include "ShellTestSupport.h"

#include "telephony/CtiNotices.h"
#include "tests/core/NoticeTestHelper.h"

#include <QLabel>

class TestCtiLink : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        data = std::make_unique<TestDataFolder>();
        data->RegisterSandrel();
        data->CreateDatabase({LocalLineRow,
                              "insert into userInfo (UserId, Password, LineId) values ('bob', '', 7)",
                              "insert into userInfo (UserId, Password) values ('amy', '')"});
    }
    void cleanup()
    {
        // A notice left open would be counted by the next test, which expects exactly one or none.
        for (TMessageForm *notice : OpenNotices())
            notice->close();
        // The modules run on the database inside the folder, so they go first.
        modules.Reset();
        data.reset();
    }

    void settingsOfTheUsersLine()
    {
        // The file is written before Create, with values unlike the defaults: 9900 against 9876,
        // and true where amy's client has false.
        TIniFileRM saveDat(data->Path(QStringLiteral("save.dat")));
        saveDat.WriteInteger(QStringLiteral("CTIServer"), QStringLiteral("Port"), 9900);
        saveDat.WriteBool(QStringLiteral("Call"), QStringLiteral("HideCallNotify"), true);
        saveDat.WriteBool(QStringLiteral("Call"), QStringLiteral("HideCallOutNotify"), true);
        saveDat.WriteString(QStringLiteral("Call"), QStringLiteral("CallOutPreNum"), QStringLiteral("9,"));
        modules.Create(QStringLiteral("bob"), false);
        modules.Link();
        const CtiClient &client = modules.link->Client();
        QCOMPARE(client.CtiHost, QStringLiteral("127.0.0.1"));
        QCOMPARE(client.CtiPort, quint16(9900));
        QVERIFY(client.HideCallNotify);
        QVERIFY(client.HideCallOutNotify);
        QCOMPARE(client.CallOutPreNum, QStringLiteral("9,"));
        QCOMPARE(modules.netCommon->Cti, &modules.link->Client());

        // netCommon points into the link, so destroying the link must clear both the client
        // pointer and the UDP handler, or they would dangle.
        modules.link.reset();
        QCOMPARE(modules.netCommon->Cti, nullptr);
        QVERIFY(!modules.netCommon->IdUDPServer1UDPRead);
    }

    void defaultsWithoutALine()
    {
        modules.Create(QStringLiteral("amy"), false);
        modules.Link();
        const CtiClient &client = modules.link->Client();
        QVERIFY(client.CtiHost.isEmpty());
        QCOMPARE(client.CtiPort, quint16(9876));
        QVERIFY(!client.CtiConnected);
        QVERIFY(!client.HideCallNotify);
        QVERIFY(!client.CallResultHook);
    }

    void incomingCallWithoutWindowShowsTheNotice()
    {
        modules.Create(QStringLiteral("bob"));
        // The text is the caller's number and the call log id, joined by a bar.
        modules.server->Notify(ctiCallIn, QStringLiteral("13800000001|55"));
        QTRY_COMPARE(OpenNotices().size(), 1);
        QCOMPARE(OpenNotices().first()->KindId, CtiCallNoticeKind);
    }

    void incomingCallOpensTheInstalledWindow()
    {
        modules.Create(QStringLiteral("bob"));
        QStringList opened;
        modules.link->Handler().IncomingCallWindow = [&opened](const QString &number, const QString &callLogId) {
            opened << number << callLogId;
        };
        // The handler splits the text at the bar: "13800000001|55" arrives as two arguments.
        modules.server->Notify(ctiCallIn, QStringLiteral("13800000001|55"));
        QTRY_COMPARE(opened, QStringList({"13800000001", "55"}));
        QVERIFY(OpenNotices().isEmpty());
    }

    void loginReplyReachesTheStatusPanel()
    {
        QStringList panel3;
        modules.Create(QStringLiteral("bob"), true, [&panel3](const QString &text, int panel) {
            if (panel == 3)
                panel3 << text;
        });
        modules.link->Client().CtiLogin();
        QTRY_COMPARE(panel3, QStringList{QStringLiteral("电话服务连接成功")});
        QVERIFY(modules.link->Client().CtiConnected);
        QCOMPARE(modules.server->Received.first().Text, QByteArray("bob"));
    }

private:
    std::unique_ptr<TestDataFolder> data;
    RunModules modules;
};

QTEST_MAIN(TestCtiLink)
#include "tst_ctilink.moc"
