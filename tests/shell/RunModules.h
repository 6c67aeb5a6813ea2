#pragma once
// The data modules of a logged-in user in the start-up's order, with the telephone server link
// to a stub server of the test's own: the gateway listens on a free port, which the stub answers
// to, and save.dat names the stub's port.

#include "CtiServerStub.h"

#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/IniFileRM.h"
#include "messaging/NetCommon.h"
#include "shell/CtiLink.h"

#include <QtTest>

#include <memory>

// Line 7, served by this machine: the users on it reach the stub server.
inline const char *const LocalLineRow = "insert into Lines (ID, ClientIP) values (7, '127.0.0.1')";

class RunModules
{
public:
    // Without the link when linked is false; statusText receives TCommon's status texts.
    void Create(const QString &user, bool linked = true, std::function<void(const QString &, int)> statusText = {})
    {
        common = std::make_unique<TCommon>();
        QVERIFY(common->IsConnected());
        common->CurrentUserId = user;
        if (statusText)
            common->SetMainWindowHooks({std::move(statusText), {}});
        netCommon = std::make_unique<TNetCommon>();
        netCommon->CtiListenPort = 0;
        QCOMPARE(netCommon->RestartCtiServer(), QString());
        if (!linked)
            return;
        server = std::make_unique<CtiServerStub>(netCommon->IdUDPServer1.localPort());
        TIniFileRM(DataFolder::FilePath(QStringLiteral("save.dat")))
            .WriteInteger(QStringLiteral("CTIServer"), QStringLiteral("Port"), server->Port());
        Link();
    }

    void Link() { link = std::make_unique<CtiLink>(*common, *netCommon); }

    // In the reverse order of the creation.
    void Reset()
    {
        link.reset();
        server.reset();
        netCommon.reset();
        common.reset();
    }

    std::unique_ptr<TCommon> common;
    std::unique_ptr<TNetCommon> netCommon;
    std::unique_ptr<CtiServerStub> server;
    std::unique_ptr<CtiLink> link;
};
