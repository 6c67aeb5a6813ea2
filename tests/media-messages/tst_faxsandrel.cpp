// End to end: a fax of a small PDF to 150 typed numbers from the composer, Sandrel's COM server
// loaded from the built library, the fake messaging service on loopback and an embedded
// database; the service's requests and the log rows are checked.
#include "MediaTestSupport.h"
#include "SandrelMediaGateway.h"
#include "tests/messaging/SandrelService.h"

#include "core/Utils.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>


// Drives one send through the composer's button and then checks both ends of it, the request
// bodies the service recorded and the rows the log kept. The 150 numbers go out as two requests,
// which carry the same document and are told apart by IsSameBlock, 0 in the first and 1 in the
// second. The log must show the same split as two ClientSeq values.
class TestFaxSandrel : public QObject
{
    Q_OBJECT
private slots:
    void sendsAPdfToTypedNumbers();
};

void TestFaxSandrel::sendsAPdfToTypedNumbers()
{
    SmsTestDatabase db;
    SandrelService sandrel;
    sandrel.Start(db.DataFolder(), "<Result>0</Result><Reserve>0.5</Reserve>");
    // A check that fails inside a helper returns only from the helper, so the test has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;

    QTemporaryDir files;
    const QString pdf = files.path() + QStringLiteral("/报价单.pdf");
    const QByteArray pdfBytes("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
    {
        // The block closes the file, so its bytes are written out before the composer reads it.
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdfBytes);
    }
    QStringList numbers;
    // Padding to four digits keeps the numbers distinct and equally long: 7 gives 01055550007.
    for (int i = 0; i < 150; ++i)
        numbers << QStringLiteral("0105555%1").arg(i, 4, 10, QLatin1Char('0'));

    SandrelMediaGateway gateway(*sandrel.sdk.Get());
    {
        ScriptedFaxSendForm form(nullptr, db.Common(), gateway, db.DataFolder() + QStringLiteral("/save.dat"));
        QCOMPARE(form.AddNumbersToQueue(ToCommaText(numbers), true, false), 150);
        form.Edit1->setText(QStringLiteral("报价"));
        form.AddDocument(pdf);
        form.show();
        form.Button1->click();
        // The whole list is compared, so a further message beside the success fails the test too.
        QCOMPARE(form.informed, QStringList{QStringLiteral("传真发送成功")});
    }

    const std::vector<HttpRequest> requests = sandrel.service.Requests();
    QCOMPARE(requests.size(), size_t(2));
    for (size_t i = 0; i < requests.size(); ++i) {
        const std::string &body = requests.at(i).Body;
        QVERIFY2(body.rfind("CommandId=0x202\r\n", 0) == 0, body.c_str());
        QVERIFY(body.find(i == 0 ? "IsSameBlock=0" : "IsSameBlock=1") != std::string::npos);
        QVERIFY(body.find(pdfBytes.toBase64().toStdString()) != std::string::npos);
    }
    // The title's GBK bytes.
    QVERIFY(requests.at(0).Body.find("\xB1\xA8\xBC\xDB") != std::string::npos);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLog where 状态=1 and 标题='报价'")), 1);
    QCOMPARE(db.Count(QStringLiteral("FaxSendLogNumbers where 单位='新传真号码'")), 150);
    // A row without a ClientSeq would add a null to the distinct values and raise the count to 3.
    QCOMPARE(db.Count(QStringLiteral("(select distinct ClientSeq from FaxSendLogNumbers) t")), 2);
}

QTEST_MAIN(TestFaxSandrel)
#include "tst_faxsandrel.moc"
