// The telephone server link of a run: the client's settings from the user's line and save.dat,
// the gateway's socket feeding the handler, and the call notices while no call window is
// installed.

#include "CtiServerStub.h"
#include "ShellTestSupport.h"

#include "core/Common.h"
#include "core/IniFileRM.h"
#include "messaging/NetCommon.h"
#include "shell/CtiLink.h"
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
        data->CreateDatabase({"insert into Lines (ID, ClientIP) values (7, '127.0.0.1')",
                              "insert into userInfo (UserId, Password, LineId) values ('bob', '', 7)",
                              "insert into userInfo (UserId, Password) values ('amy', '')"});
    }
    void cleanup()
    {
        for (TMessageForm *notice : OpenNotices())
            notice->close();
        link.reset();
        server.reset();
        netCommon.reset();
        common.reset();
        data.reset();
    }

    void settingsOfTheUsersLine()
    {
        TIniFileRM saveDat(data->Path(QStringLiteral("save.dat")));
        saveDat.WriteInteger(QStringLiteral("CTIServer"), QStringLiteral("Port"), 9900);
        saveDat.WriteBool(QStringLiteral("Call"), QStringLiteral("HideCallNotify"), true);
        saveDat.WriteBool(QStringLiteral("Call"), QStringLiteral("HideCallOutNotify"), true);
        saveDat.WriteString(QStringLiteral("Call"), QStringLiteral("CallOutPreNum"), QStringLiteral("9,"));
        MakeModules(QStringLiteral("bob"));
        link = std::make_unique<CtiLink>(*common, *netCommon);
        const CtiClient &client = link->Client();
        QCOMPARE(client.CtiHost, QStringLiteral("127.0.0.1"));
        QCOMPARE(client.CtiPort, quint16(9900));
        QVERIFY(client.HideCallNotify);
        QVERIFY(client.HideCallOutNotify);
        QCOMPARE(client.CallOutPreNum, QStringLiteral("9,"));
        QCOMPARE(netCommon->Cti, &link->Client());

        link.reset();
        QCOMPARE(netCommon->Cti, nullptr);
        QVERIFY(!netCommon->IdUDPServer1UDPRead);
    }

    void defaultsWithoutALine()
    {
        MakeModules(QStringLiteral("amy"));
        link = std::make_unique<CtiLink>(*common, *netCommon);
        const CtiClient &client = link->Client();
        QVERIFY(client.CtiHost.isEmpty());
        QCOMPARE(client.CtiPort, quint16(9876));
        QVERIFY(!client.CtiConnected);
        QVERIFY(!client.HideCallNotify);
        QVERIFY(!client.CallResultHook);
    }

    void incomingCallWithoutWindowShowsTheNotice()
    {
        Start(QStringLiteral("bob"));
        server->Notify(ctiCallIn, QStringLiteral("13800000001|55"));
        QTRY_COMPARE(OpenNotices().size(), 1);
        QCOMPARE(OpenNotices().first()->KindId, CtiCallNoticeKind);
    }

    void incomingCallOpensTheInstalledWindow()
    {
        Start(QStringLiteral("bob"));
        QStringList opened;
        link->IncomingCallWindow = [&opened](const QString &number, const QString &callLogId) {
            opened << number << callLogId;
        };
        server->Notify(ctiCallIn, QStringLiteral("13800000001|55"));
        QTRY_COMPARE(opened, QStringList({"13800000001", "55"}));
        QVERIFY(OpenNotices().isEmpty());
    }

    void loginReplyReachesTheStatusPanel()
    {
        QStringList panel3;
        Start(QStringLiteral("bob"), [&panel3](const QString &text, int panel) {
            if (panel == 3)
                panel3 << text;
        });
        link->Client().CtiLogin();
        QTRY_COMPARE(panel3, QStringList{QStringLiteral("电话服务连接成功")});
        QVERIFY(link->Client().CtiConnected);
        QCOMPARE(server->Received.first().Text, QByteArray("bob"));
    }

private:
    // The modules of a logged-in user; the gateway listens on a free port.
    void MakeModules(const QString &user, std::function<void(const QString &, int)> statusText = {})
    {
        common = std::make_unique<TCommon>();
        QVERIFY(common->IsConnected());
        common->CurrentUserId = user;
        common->SetMainWindowHooks({std::move(statusText), {}});
        netCommon = std::make_unique<TNetCommon>();
        netCommon->CtiListenPort = 0;
        QCOMPARE(netCommon->RestartCtiServer(), QString());
    }

    // The modules and the link to the stub server, which answers to the gateway's port.
    void Start(const QString &user, std::function<void(const QString &, int)> statusText = {})
    {
        MakeModules(user, std::move(statusText));
        server = std::make_unique<CtiServerStub>(netCommon->IdUDPServer1.localPort());
        TIniFileRM(data->Path(QStringLiteral("save.dat")))
            .WriteInteger(QStringLiteral("CTIServer"), QStringLiteral("Port"), server->Port());
        link = std::make_unique<CtiLink>(*common, *netCommon);
    }

    std::unique_ptr<TestDataFolder> data;
    std::unique_ptr<TCommon> common;
    std::unique_ptr<TNetCommon> netCommon;
    std::unique_ptr<CtiServerStub> server;
    std::unique_ptr<CtiLink> link;
};

QTEST_MAIN(TestCtiLink)
#include "tst_ctilink.moc"
