#pragma once
// The world of a reception test: NetCommonWorld with the fake MobileSDK as the running object,
// the gateway, and the reception hooks and status texts recorded instead of shown.

#include "FakeMobileSdk.h"
#include "NetCommonTestSupport.h"

#include "messaging/NetCommon.h"
#include "messaging/ReceptionHooks.h"
#include "messaging/ReceptionList.h"
#include "platform/com/RunningObjects.h"

#include <QFile>
#include <QtTest>

#include <memory>
#include <utility>

// A reception list of the items.
inline QString ReceptionListOf(const QStringList &items)
{
    return QStringLiteral("<loops>") + items.join(QString()) + QStringLiteral("</loops>");
}

class ReceptionWorld
{
public:
    struct Shown
    {
        QString title;
        QString text;
    };

    ReceptionWorld()
    {
        QVERIFY(world.IsReady());
        QCOMPARE(Com::RegisterActiveObject(&sdk, Sandrel::CLSID_MobileSDK, &cookie), Com::S_OK);
        saved = Reception();
        Reception().MessageBox = [this](const QString &, const QString &text, bool) { boxes << text; };
        Reception().Notice = [this](const QString &title, const QString &text, int) { notices << Shown{title, text}; };
        Reception().PlaySound = [this](const QString &path) { sounds << path; };
        world.common->SetMainWindowHooks({[this](const QString &text, int panel) {
                                              if (panel == 1)
                                                  statusTexts << text;
                                          },
                                          {}});
    }
    ~ReceptionWorld()
    {
        gateway.reset();
        Reception() = saved;
        Com::RevokeActiveObject(cookie);
    }

    TNetCommon &Gateway()
    {
        if (!gateway) {
            gateway = std::make_unique<TNetCommon>();
            gateway->Pause = [](int) {};
            gateway->PlayReceiveSound = false;
            // The server is set as the main window sets it, without taking a scripted result.
            const QList<int> scripted = std::exchange(sdk.results, {});
            gateway->SetServer(QStringLiteral("127.0.0.1"), 80);
            sdk.results = scripted;
            sdk.calls.clear();
        }
        return *gateway;
    }
    TCommon &Common() { return *world.common; }

    // Runs one SMS fetch and waits for its end on the main thread.
    bool ReceiveSms(bool silent)
    {
        Gateway().StartSmsReceive(silent);
        return QTest::qWaitFor([this] { return !gateway->SmsReceiveRunning; }, 10000);
    }
    bool ReceiveReports(bool silent)
    {
        Gateway().StartReportReceive(silent);
        return QTest::qWaitFor([this] { return !gateway->ReportReceiveRunning; }, 10000);
    }

    // What the reception log holds; empty when there is none.
    static QString ReceptionLogText()
    {
        QFile log(ReceptionLogPath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    int Count(const QString &sql)
    {
        QSqlQuery row = Common().ExecSql(sql);
        return row.next() ? row.value(0).toInt() : -1;
    }

    NetCommonWorld world;
    FakeMobileSdk sdk;
    std::uint32_t cookie = 0;
    std::unique_ptr<TNetCommon> gateway;
    ReceptionHooks saved;
    QStringList boxes;
    QList<Shown> notices;
    QStringList sounds;
    QStringList statusTexts;
};
