// An SMS from the composer through the program's gateway and the real libsandrel.so. With nothing
// listening at the server's address the request never left: the retry question says it failed,
// not that it may have gone, the number stays listed and is not held, and the next send does not
// ask about it. A service that read the request and hung up may have sent it: that number is
// held and asked about.
#include "FakeHttpServer.h"
#include "NetCommonTestSupport.h"
#include "ScriptedSmsSendForm.h"

#include "core/SendHolds.h"
#include "messaging/NetCommon.h"
#include "messaging/NetCommonSmsGateway.h"
#include "messaging/SmsSendLogStore.h"
#include "platform/com/Unknown.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <dlfcn.h>

class TestUnsentRequest : public QObject
{
    Q_OBJECT

private slots:
    void onlyWhatMayHaveGoneIsHeld_data();
    void onlyWhatMayHaveGoneIsHeld();
};

void TestUnsentRequest::onlyWhatMayHaveGoneIsHeld_data()
{
    QTest::addColumn<bool>("listening");
    QTest::newRow("nothing listens at the server's address") << false;
    QTest::newRow("the service reads the request and hangs up") << true;
}

void TestUnsentRequest::onlyWhatMayHaveGoneIsHeld()
{
    QFETCH(bool, listening);
    const QString number = QStringLiteral("13800000001");
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    void *library = dlopen(SANDREL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(library, dlerror());
    auto registerServer = reinterpret_cast<Com::DllRegisterServerFunction>(dlsym(library, "DllRegisterServer"));
    QVERIFY(registerServer);
    QCOMPARE(registerServer(), Com::S_OK);
    auto service = std::make_unique<CFakeHttpServer>();
    service->SetDefault(HttpResponse{200, "<Result>0</Result>", {}, HttpHangup::Close});
    const int port = service->Port();
    if (!listening)
        service.reset();
    {
        TNetCommon netCommon;
        netCommon.Pause = [](int) {};
        netCommon.Clock = [] { return qint64(0); };
        QCOMPARE(netCommon.SetServer(QStringLiteral("127.0.0.1"), port), 0);
        NetCommonSmsGateway gateway;
        ScriptedSmsSendForm form(nullptr, *world.common, gateway, TSMSSendForm::Hooks{},
                                 world.home.filePath(QStringLiteral("save.dat")));
        QCOMPARE(form.AddNumbersToQueue(number, false, false), 1);
        form.RichEdit1->setPlainText(QStringLiteral("您好"));
        form.Button1->click();

        QCOMPARE(form.questions.size(), 1);
        QVERIFY2(form.questions.first().contains(QStringLiteral("(-100)")), qPrintable(form.questions.first()));
        QCOMPARE(form.questions.first().contains(QStringLiteral("可能已发送")), listening);
        QCOMPARE(form.informed.join(u'\n').contains(QStringLiteral("发送结果未知")), listening);
        const QStringList held =
            SendHolds::Among(*world.common, QStringLiteral("bob"), SmsSendLogStore::TableName, {number}).All();
        QCOMPARE(held, listening ? QStringList{number} : QStringList());
        QCOMPARE(form.CountRecipients(), 1);

        // The next send asks first only about a number that may have gone.
        form.Button1->click();
        QCOMPARE(form.heldAsked, listening ? QStringList{number} : QStringList());
    }
    if (service)
        QCOMPARE(service->RequestCount(), size_t(1));
    dlclose(library);
}

QTEST_MAIN(TestUnsentRequest)
#include "tst_unsentrequest.moc"
