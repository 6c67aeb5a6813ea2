// The gateway bound to the real libsandrel.so, registered in a class registry of the test's
// own, talking to the loopback fake messaging service.

#include "FakeHttpServer.h"
#include "NetCommonTestSupport.h"

#include "messaging/NetCommon.h"
#include "platform/com/Unknown.h"

#include <QtTest>

#include <dlfcn.h>

class TestNetCommonSandrel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void acceptedSmsReachesTheServiceAndCharges();
    void refusedSendIsRetriedAndFree();
    void balanceAndErrorText();

private:
    std::string LastBody() const
    {
        const auto request = service_->LastRequest();
        return request ? request->Body : std::string();
    }

    std::unique_ptr<NetCommonWorld> world_;
    void *library_ = nullptr;
    std::unique_ptr<CFakeHttpServer> service_;
    std::unique_ptr<TNetCommon> gateway_;
    int pauses_ = 0;
};

void TestNetCommonSandrel::init()
{
    world_ = std::make_unique<NetCommonWorld>();
    QVERIFY(world_->IsReady());
    library_ = dlopen(SANDREL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(library_, dlerror());
    auto registerServer = reinterpret_cast<Com::DllRegisterServerFunction>(dlsym(library_, "DllRegisterServer"));
    QVERIFY(registerServer);
    QCOMPARE(registerServer(), Com::S_OK);
    service_ = std::make_unique<CFakeHttpServer>();
    gateway_ = std::make_unique<TNetCommon>();
    pauses_ = 0;
    gateway_->Pause = [this](int) { ++pauses_; };
    QCOMPARE(gateway_->SetServer(QStringLiteral("127.0.0.1"), service_->Port()), 0);
}

void TestNetCommonSandrel::cleanup()
{
    gateway_.reset();
    service_.reset();
    if (library_)
        dlclose(library_);
    library_ = nullptr;
    world_.reset();
}

void TestNetCommonSandrel::acceptedSmsReachesTheServiceAndCharges()
{
    service_->Script("<Result>0</Result><Reserve>0.05</Reserve>");
    QStringList numbers{QStringLiteral("13800000001"), QStringLiteral("bad"), QStringLiteral("13800000002")};
    std::uint32_t clientSeq = 0;
    QCOMPARE(gateway_->SendSmsBatch(numbers, QStringLiteral("你好"), clientSeq, QString(), false), 0);
    const std::string body = LastBody();
    QVERIFY(body.find("CommandId=0x102") != std::string::npos);
    QVERIFY(body.find("SerialCode=SN100") != std::string::npos);
    QVERIFY(body.find("Mobile=13800000001,13800000002") != std::string::npos);
    QCOMPARE(service_->RequestCount(), size_t(1)); // SetIP asks the service nothing
    QVERIFY(clientSeq > 100000000u);
    QVERIFY(qFuzzyCompare(world_->Stored("Balance"), 100 - 2 * 0.05));
    QCOMPARE(pauses_, 1);
}

void TestNetCommonSandrel::refusedSendIsRetriedAndFree()
{
    gateway_->RetryCount = 1;
    service_->SetDefault(HttpResponse{500, "", {}});
    std::uint32_t clientSeq = 0;
    QCOMPARE(gateway_->SendSmsTo(QStringLiteral("13800000001"), QStringLiteral("x"), clientSeq, QString(), false), -100);
    QCOMPARE(pauses_, 2);
    QCOMPARE(world_->Stored("Balance"), 100.0);
}

void TestNetCommonSandrel::balanceAndErrorText()
{
    service_->Script("<Result>12.5</Result>");
    QCOMPARE(gateway_->RefreshBalance(QStringLiteral("SN100"), QStringLiteral("pw100")), 12.5);
    QVERIFY(LastBody().find("CommandId=0x02") != std::string::npos);
    QCOMPARE(world_->Stored("Balance"), 12.5);
    QVERIFY(!gateway_->ErrorText(-100).isEmpty());
}

QTEST_MAIN(TestNetCommonSandrel)
#include "tst_netcommon_sandrel.moc"
