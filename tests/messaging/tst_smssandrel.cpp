// End to end: 450 marked contacts, a two-segment SMS from the composer, Sandrel's COM server
// loaded from the built library, the fake messaging service on loopback and an embedded
// database; the service's requests, the log rows and the emptied queue are checked.
#include "SandrelService.h"
#include "ScriptedSmsSendForm.h"
#include "SmsTestDatabase.h"

#include "core/NumberCheck.h"
#include "core/Utils.h"
#include "messaging/BStrText.h"
#include "messaging/SmsGateway.h"
#include "service-client/IMobileSDK.h"

#include <QPlainTextEdit>
#include <QPushButton>


namespace {
// What the program's gateway does for these calls, over Sandrel's interface: invalid numbers
// dropped, the numbers as one comma list, the ClientSeq's bits read unsigned.
class SandrelGateway : public SmsGateway
{
public:
    explicit SandrelGateway(IMobileSDK &sdk) : sdk_(sdk) {}
    int SendSmsBatch(QStringList &numbers, const QString &content, quint32 &clientSeq, const QString &schTime,
                     bool isSameBlock) override
    {
        numbers.removeIf([](const QString &number) { return !IsMobileNumber(number); });
        Com::BStr price;
        std::int32_t seq = 0;
        std::int32_t result = -1;
        sdk_.SendSMS(u"SN1", u"pw", ToBStr(content), ToBStr(schTime), ToBStr(numbers.join(QLatin1Char(','))), u"",
                     isSameBlock ? 1 : 0, &price, &seq, &result);
        clientSeq = static_cast<quint32>(seq);
        return result;
    }
    int SendPushBatch(QStringList &, const QString &, const QString &, const QString &, quint32 &, bool) override
    {
        return -1;
    }
    int SendVendorSms(QStringList &, const QString &, const QString &) override { return -1; }
    QString ErrorText(int code) override
    {
        Com::BStr text;
        sdk_.GetErrorDesc(code, &text);
        return FromBStr(text);
    }
    double RefreshBalance(const QString &, const QString &) override { return -1; }
    int BalanceFailureCode() override { return SmsGateway::NoReplyCode; }
    double MessagePrice(const QString &) override { return 0.1; }

private:
    IMobileSDK &sdk_;
};
// Numbers in the request's Mobile field.
size_t MobileCount(const std::string &body)
{
    const size_t start = body.find("\r\nMobile=");
    if (start == std::string::npos)
        return 0;
    const std::string line = body.substr(start + 9, body.find("\r\n", start + 2) - start - 9);
    return size_t(std::count(line.begin(), line.end(), ',')) + 1;
}
} // namespace

class TestSmsSandrel : public QObject
{
    Q_OBJECT
private slots:
    void sendsMarkedContactsThroughTheService();
};

void TestSmsSandrel::sendsMarkedContactsThroughTheService()
{
    SmsTestDatabase db;
    SandrelService sandrel;
    sandrel.Start(db.DataFolder(), "<Result>0</Result><Reserve>0.1</Reserve>");
    if (QTest::currentTestFailed())
        return;

    // 450 marked contacts of the user, and some that are not marked.
    TCommon &common = db.Common();
    QSqlQuery insert = common.PrepareSql(
        QStringLiteral("insert into addrbook (选择,姓名,单位,移动电话1,userId) values (?,?,'华信',?,'bob')"));
    const QStringList numbers = MobileNumbers(460);
    for (int i = 0; i < numbers.size(); ++i) {
        insert.addBindValue(i < 450);
        insert.addBindValue(QStringLiteral("客户%1").arg(i));
        insert.addBindValue(numbers.at(i));
        TCommon::ExecPrepared(insert);
    }
    QStringList marked;
    QSqlQuery rows = common.ExecSql(QStringLiteral("select 移动电话1 from addrbook where 选择=1 and userId='bob'"));
    while (rows.next())
        marked << rows.value(0).toString();

    SandrelGateway gateway(*sandrel.sdk.Get());
    {
        ScriptedSmsSendForm form(nullptr, common, gateway, TSMSSendForm::Hooks{},
                                 db.DataFolder() + QStringLiteral("/save.dat"));
        QCOMPARE(form.AddNumbersToQueue(ToCommaText(marked), false, false), 450);
        form.LogNote = QStringLiteral("普通短信");
        form.show();
        form.RichEdit1->setPlainText(QString(70, QChar(0x4e2d)) + QStringLiteral("第二条"));
        form.Button1->click();
        QCOMPARE(form.informed, QStringList{QStringLiteral("短信发送成功")});
    }

    const std::vector<HttpRequest> requests = sandrel.service.Requests();
    QCOMPARE(requests.size(), size_t(6));
    const QList<bool> sameBlock{false, false, false, false, true, true};
    for (size_t i = 0; i < requests.size(); ++i) {
        const std::string &body = requests.at(i).Body;
        QVERIFY(body.rfind("CommandId=0x102\r\n", 0) == 0);
        QCOMPARE(requests.at(i).Target, std::string("/sdk.cgi"));
        const size_t batch = i / 2 < 2 ? 200 : 50;
        QCOMPARE(MobileCount(body), batch);
        QVERIFY2(body.find(sameBlock.at(int(i)) ? "IsSameBlock=1" : "IsSameBlock=0") != std::string::npos, body.c_str());
    }
    // The second segment of each batch carries the GBK bytes of "第二条".
    QVERIFY(requests.at(1).Body.find("\xB5\xDA\xB6\xFE\xCC\xF5") != std::string::npos);

    QCOMPARE(db.Count(QStringLiteral("sendqueue")), 0);
    QCOMPARE(db.Count(QStringLiteral("smssendlog where 内容条数=2 and 接收号码个数=450 and 说明='普通短信'")), 1);
    QCOMPARE(db.Count(QStringLiteral("SendLogNumbers")), 450);
    QCOMPARE(db.Count(QStringLiteral("SendLogNumbers where ClientSeq like '|%||%|' and 单位='华信'")), 450);
    QCOMPARE(db.Count(QStringLiteral("(select distinct ClientSeq from SendLogNumbers) t")), 3);
}

QTEST_MAIN(TestSmsSandrel)
#include "tst_smssandrel.moc"
