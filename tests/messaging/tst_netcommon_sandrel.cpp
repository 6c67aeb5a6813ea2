// The gateway bound to the real libsandrel.so, registered in a class registry of the test's
// own, talking to the loopback fake messaging service.

#include "FakeHttpServer.h"
#include "NetCommonTestSupport.h"

#include "messaging/NetCommon.h"
#include "messaging/ReceptionHooks.h"
#include "platform/com/Unknown.h"

#include <QFile>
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
    void lostReplyIsNeitherRetriedNorPostedAgain();
    void requestThatFoundNoServiceSurelyWentNowhere();
    void balanceAndErrorText();
    void receptionThreadsUseTheirOwnInstance();

private:
    // Gives an empty string when the service has had no request, so a find() on it fails the check
    // instead of reading through an empty result.
    std::string LastBody() const
    {
        const auto request = service_->LastRequest();
        return request ? request->Body : std::string();
    }

    std::unique_ptr<NetCommonWorld> world_;
    // Handle from dlopen, held from init() to cleanup(); null means there is nothing to close.
    void *library_ = nullptr;
    std::unique_ptr<CFakeHttpServer> service_;
    std::unique_ptr<TNetCommon> gateway_;
    // Raised by the gateway's Pause hook, which stands in for the real wait.
    int pauses_ = 0;
};

void TestNetCommonSandrel::init()
{
    world_ = std::make_unique<NetCommonWorld>();
    QVERIFY(world_->IsReady());
    // RTLD_NOW resolves the library's undefined functions here, so a missing symbol fails init()
    // and not some later call in the middle of a test.
    library_ = dlopen(SANDREL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(library_, dlerror());
    auto registerServer = reinterpret_cast<Com::DllRegisterServerFunction>(dlsym(library_, "DllRegisterServer"));
    QVERIFY(registerServer);
    // Registration comes before the gateway is made, so that the library's classes can be found
    // when the gateway binds to them.
    QCOMPARE(registerServer(), Com::S_OK);
    service_ = std::make_unique<CFakeHttpServer>();
    gateway_ = std::make_unique<TNetCommon>();
    pauses_ = 0;
    gateway_->Pause = [this](int) { ++pauses_; };
    // A clock that stands still: every call after a paced one waits.
    gateway_->Clock = [] { return qint64(0); };
    // The port is known only once the service exists, so the address is set last.
    QCOMPARE(gateway_->SetServer(QStringLiteral("127.0.0.1"), service_->Port()), 0);
}

// The gateway goes before the library: code it still calls while being destroyed must not have
// been unloaded yet. Resetting service_ a second time is harmless, which matters because one test
// has already dropped it.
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
    // The middle entry is no phone number. It is left out of the Mobile field and out of the
    // charge, and the batch still returns 0.
    QStringList numbers{QStringLiteral("13800000001"), QStringLiteral("bad"), QStringLiteral("13800000002")};
    std::uint32_t clientSeq = 0;
    QCOMPARE(gateway_->SendSmsBatch(numbers, QStringLiteral("你好"), clientSeq, QString(), false), 0);
    const std::string body = LastBody();
    QVERIFY(body.find("CommandId=0x102") != std::string::npos);
    QVERIFY(body.find("SerialCode=SN100") != std::string::npos);
    QVERIFY(body.find("Mobile=13800000001,13800000002") != std::string::npos);
    QCOMPARE(service_->RequestCount(), size_t(1)); // SetIP asks the service nothing
    QVERIFY(clientSeq > 100000000u);
    // Two numbers went out at 0.05 each, so 100 becomes 99.9.
    QVERIFY(qFuzzyCompare(world_->Stored("Balance"), 100 - 2 * 0.05));
    // The pause comes before the next call, not after this one.
    QCOMPARE(pauses_, 0);
}

// A refusal code from the service is a definite answer, so sending again cannot deliver twice.
// RetryCount counts the extra attempts: with 1 there are two requests and one pause between them,
// and the last code, 21, is returned.
void TestNetCommonSandrel::refusedSendIsRetriedAndFree()
{
    gateway_->RetryCount = 1;
    // Set as the default and not scripted, because both attempts have to meet the same refusal.
    service_->SetDefault(HttpResponse{200, "<Result>21</Result>", {}});
    std::uint32_t clientSeq = 0;
    QCOMPARE(gateway_->SendSmsTo(QStringLiteral("13800000001"), QStringLiteral("x"), clientSeq, QString(), false), 21);
    QCOMPARE(service_->RequestCount(), size_t(2));
    QCOMPARE(pauses_, 1);
    QCOMPARE(world_->Stored("Balance"), 100.0);
}

// When the request was read but the reply never came, the message may already be out, so another
// post could deliver and charge it twice. RetryCount is 3 to show that even a generous setting
// does not lead to a second request.
void TestNetCommonSandrel::lostReplyIsNeitherRetriedNorPostedAgain()
{
    gateway_->RetryCount = 3;
    std::uint32_t clientSeq = 0;
    // This accepted send opens the connection that the first hangup then cuts, and it is the only
    // one that is charged.
    QCOMPARE(gateway_->SendSmsTo(QStringLiteral("13800000001"), QStringLiteral("x"), clientSeq, QString(), false), 0);
    // The service takes the next request on the kept-alive connection and hangs up.
    for (const HttpHangup hangup : {HttpHangup::Close, HttpHangup::Reset}) {
        service_->Script(HttpResponse{200, "<Result>0</Result>", {}, hangup});
        service_->ClearRequests();
        QCOMPARE(gateway_->SendSmsTo(QStringLiteral("13800000001"), QStringLiteral("x"), clientSeq, QString(), false),
                 -100);
        // The requests were cleared just before the send, so 1 rules out both a retry by the
        // gateway and a silent repost by the HTTP layer on a fresh connection.
        QCOMPARE(service_->RequestCount(), size_t(1));
        QVERIFY(gateway_->ErrorText(-100).contains(QStringLiteral("服务器没有响应")));
        // Opens the kept-alive connection again.
        QCOMPARE(gateway_->SetMOTransfer(QString(), false), 0);
    }
    // Charged for the one accepted send only.
    QVERIFY(qFuzzyCompare(world_->Stored("Balance"), 100 - 0.1));
    // The first send had nothing before it to wait for; each of the two sends in the loop waits
    // once.
    QCOMPARE(pauses_, 2);
}

// With nothing listening at the server's address, an SMS or a fax gets the library's -100 as
// always, and the gateway knows that nothing went; a request the service read before it hung up
// may have gone.
void TestNetCommonSandrel::requestThatFoundNoServiceSurelyWentNowhere()
{
    const QString document = world_->home.filePath(QStringLiteral("a.tif"));
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first three bytes of a little-endian TIFF header, enough here for the fax call to have a
    // document to send.
    file.write("II*");
    file.close();
    std::uint32_t clientSeq = 0;
    service_->SetDefault(HttpResponse{200, "<Result>0</Result>", {}, HttpHangup::Close});
    // The listening pass has to come first, since the other one destroys the service. The return
    // code is -100 in both passes, so only the two LastSend flags tell the cases apart, and they
    // are always opposites here.
    for (const bool listening : {true, false}) {
        if (!listening)
            service_.reset();
        QCOMPARE(gateway_->SendSmsTo(QStringLiteral("13800000001"), QStringLiteral("x"), clientSeq, QString(), false), -100);
        QCOMPARE(gateway_->LastSendSurelyNotSent(), !listening);
        QCOMPARE(gateway_->LastSendMayHaveGone(), listening);
        QCOMPARE(gateway_->SendFaxBatch({QStringLiteral("01065550001")}, QString(), QString(), QStringLiteral("报价"),
                                        QString(), QString(), document, false, clientSeq),
                 -100);
        QCOMPARE(gateway_->LastSendSurelyNotSent(), !listening);
        QCOMPARE(gateway_->LastSendMayHaveGone(), listening);
        // One request for the SMS and one for the fax, neither repeated. In the second pass
        // service_ is null and cannot be asked.
        if (listening)
            QCOMPARE(service_->RequestCount(), size_t(2));
    }
    // Nothing was charged.
    QCOMPARE(world_->Stored("Balance"), 100.0);
}

// For this command Result carries the amount itself and not a status code. A good answer is
// returned and replaces the stored balance; a failure returns -1, keeps the old balance and leaves
// its reason in BalanceFailureCode().
void TestNetCommonSandrel::balanceAndErrorText()
{
    service_->Script("<Result>12.5</Result>");
    QCOMPARE(gateway_->RefreshBalance(QStringLiteral("SN100"), QStringLiteral("pw100")), 12.5);
    QVERIFY(LastBody().find("CommandId=0x02") != std::string::npos);
    QCOMPARE(world_->Stored("Balance"), 12.5);

    // No reply, or a Result that is no number, is no balance: the stored one stays.
    for (const HttpResponse &reply : {HttpResponse{500, "", {}}, HttpResponse{200, "<Result>nan</Result>", {}}}) {
        service_->Script(reply);
        QCOMPARE(gateway_->RefreshBalance(QStringLiteral("SN100"), QStringLiteral("pw100")), -1.0);
        QCOMPARE(gateway_->BalanceFailureCode(), -100);
        QCOMPARE(world_->Stored("Balance"), 12.5);
    }
    // Every code has a text.
    for (int code = -400; code <= 500; ++code)
        QVERIFY2(!gateway_->ErrorText(code).isEmpty(), qPrintable(QString::number(code)));
}

// Runs one SMS reception and one report reception on their background threads and checks the
// notices and the rows they store.
void TestNetCommonSandrel::receptionThreadsUseTheirOwnInstance()
{
    // The hooks are shared by the whole process and the new ones refer to the local list, so the
    // old set is kept and put back once both receptions have ended.
    const ReceptionHooks saved = Reception();
    QStringList notices;
    Reception().Notice = [&notices](const QString &title, const QString &, int) { notices << title; };
    Reception().MessageBox = [&notices](const QString &, const QString &text, bool) { notices << text; };
    world_->common->InteractiveAccountId.clear();
    // The report below is matched to this row by phone number and ClientSeq, which is how it gets
    // OpId 8. The sequence number 3000000000 is above 2147483647, so a signed 32-bit value
    // anywhere on the way would spoil the match.
    world_->common->ExecSql(QStringLiteral(
        "insert into SendLogNumbers (短信编号, 手机号码, ClientSeq, UserId) values (8, '13800000001', '|3000000000|', 'bob')"));

    // The content holds a bare < and &, an escape character and a \x01, which well-formed XML
    // would not allow. The text must still be stored unchanged.
    service_->Script("<Result>0</Result><Count>1</Count><loop><Sender>13900000000</Sender>"
                     "<SMSContent>a<b> & \x1b[1mhello\x01</SMSContent><SMSTime>20110305142208</SMSTime></loop>"
                     "<HaveNext>0</HaveNext>");
    gateway_->StartSmsReceive(true);
    // qWaitFor keeps this thread's event loop running, so work that the reception thread posts
    // here can be handled while the test waits.
    QVERIFY(QTest::qWaitFor([this] { return !gateway_->SmsReceiveRunning; }, 10000));
    QVERIFY(LastBody().find("CommandId=0x103") != std::string::npos);

    service_->Script("<Result>0</Result><Count>1</Count><loop><BSType>1</BSType><Mobile>13800000001</Mobile>"
                     "<ErrorCode>0</ErrorCode><Desc>DELIVRD</Desc><AddiCode></AddiCode><ClientSeq>3000000000</ClientSeq>"
                     "<RecvDate>20110325101112</RecvDate></loop><HaveNext>0</HaveNext>");
    gateway_->StartReportReceive(true);
    QVERIFY(QTest::qWaitFor([this] { return !gateway_->ReportReceiveRunning; }, 10000));
    QVERIFY(LastBody().find("CommandId=0x07") != std::string::npos);
    Reception() = saved;

    QCOMPARE(notices, (QStringList{QStringLiteral("收到1条新短信"), QStringLiteral("收到1条状态报告")}));
    QSqlQuery sms = world_->common->ExecSql(QStringLiteral("select 手机号码, 短信内容, 发送时间 from smsreceive"));
    QVERIFY(sms.next());
    // The three columns are compared as one string. The literal is split after \x01 because a hex
    // escape would otherwise swallow the digits of 2011. The time 20110305142208 is stored as
    // 2011-03-05 14:22:08.
    QCOMPARE(sms.value(0).toString() + sms.value(1).toString() + sms.value(2).toString(),
             QStringLiteral("13900000000a<b> & \x1b[1mhello\x01" "2011-03-05 14:22:08"));
    QSqlQuery report = world_->common->ExecSql(QStringLiteral("select OpId, ClientSeq from StatusReport"));
    QVERIFY(report.next());
    QCOMPARE(report.value(0).toLongLong(), 8LL);
    QCOMPARE(report.value(1).toLongLong(), 3000000000LL);
}

QTEST_MAIN(TestNetCommonSandrel)
#include "tst_netcommon_sandrel.moc"
