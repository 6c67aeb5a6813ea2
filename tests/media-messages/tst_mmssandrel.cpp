// End to end: a two-frame MMS with a picture to 120 typed numbers from the composer, Sandrel's
// COM server loaded from the built library, the fake messaging service on loopback and an
// embedded database; the service's requests, the package and the log rows are checked.
#include "MediaTestSupport.h"
#include "SandrelMediaGateway.h"
#include "tests/messaging/SandrelService.h"

#include "core/Utils.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

// Drives the composer as a user would and compares what arrives at the service with what the
// window leaves behind. The clicks fill two frames, the send goes through SandrelMediaGateway to
// the service, and the service keeps the requests it got. The built package is read while the form
// is alive; requests and log rows are checked once it is gone. 120 numbers are too many for one
// call, so the split into batches is covered too.
class TestMmsSandrel : public QObject
{
    Q_OBJECT
private slots:
    void sendsTwoFramesToTypedNumbers();
};

void TestMmsSandrel::sendsTwoFramesToTypedNumbers()
{
    SmsTestDatabase db;
    SandrelService sandrel;
    sandrel.Start(db.DataFolder(), "<Result>0</Result><Reserve>0.5</Reserve>");
    // A failed check inside Start() returns from Start() alone, so the slot has to ask for it and
    // stop by itself.
    if (QTest::currentTestFailed())
        return;

    QTemporaryDir files;
    const QString picture = MakeMmsPicture(files.path(), QStringLiteral("新品.jpg"));
    const QStringList numbers = MobileNumbers(120);
    QByteArray package;
    // Declared outside the block below, so it outlives the form that sends through it.
    SandrelMediaGateway gateway(*sandrel.sdk.Get());
    {
        ScriptedMmsSendForm form(nullptr, db.Common(), gateway, db.DataFolder() + QStringLiteral("/save.dat"));
        QCOMPARE(form.AddNumbers(ToCommaText(numbers), true, false), 120);
        form.Edit1->setText(QStringLiteral("新品"));
        // The scripted form takes picture and frameText as the answers of its dialogs, so they are
        // set before the clicks that use them. The insert in between puts the picture in frame 1
        // and the text in frame 2.
        form.picture = picture;
        form.InsertPictureClick();
        form.InsertFrameClick();
        form.frameText = QStringLiteral("欢迎光临");
        form.InsertTextClick();
        form.show();
        form.Button1->click();
        QCOMPARE(form.informed, QStringList{QStringLiteral("彩信发送成功")});
        QVERIFY(form.Memo1->toPlainText().isEmpty());
        QFile built(MmsPackageFolder() + QStringLiteral("/smil.dat"));
        QVERIFY(built.open(QIODevice::ReadOnly));
        package = built.readAll();
    }

    const std::vector<HttpRequest> requests = sandrel.service.Requests();
    // A call takes 100 numbers, so 120 make one request of 100 and one of 20.
    QCOMPARE(requests.size(), size_t(2));
    for (size_t i = 0; i < requests.size(); ++i) {
        const std::string &body = requests.at(i).Body;
        QVERIFY2(body.rfind("CommandId=0x301\r\n", 0) == 0, body.c_str());
        // The flag is 0 in the first request and 1 in the second, while the whole package goes
        // along with both, in Base64.
        QVERIFY(body.find(i == 0 ? "IsSameBlock=0" : "IsSameBlock=1") != std::string::npos);
        QVERIFY(body.find(package.toBase64().toStdString()) != std::string::npos);
    }
    // The title's GBK bytes; the package holds the picture and the text's GBK bytes.
    QVERIFY(requests.at(0).Body.find("\xD0\xC2\xC6\xB7") != std::string::npos);
    QFile source(picture);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QVERIFY(package.contains(source.readAll()));
    QVERIFY(package.contains(QByteArray("\xBB\xB6\xD3\xAD\xB9\xE2\xC1\xD9")));

    QCOMPARE(db.Count(QStringLiteral("mmssendlog where State=1 and 帧数=2 and 标题='新品'")), 1);
    QCOMPARE(db.Count(QStringLiteral("MMSSendLogNumbers where 单位='新号码'")), 120);
    // The new database holds the log of this one send, so no condition is needed.
    const qint64 id = db.Value(QStringLiteral("select ID from mmssendlog")).toLongLong();
    // The log names the stored copy and not the picked file. FrameNo and the stored names count
    // from 1, whereas the names inside the package count from 0.
    QCOMPARE(db.Value(QStringLiteral("select ImgFile from MMSSendLogContents where FrameNo=1")).toString(),
             MmsStoreFolder(int(id)) + QStringLiteral("/img-1.jpg"));
    QCOMPARE(db.Value(QStringLiteral("select [Text] from MMSSendLogContents where FrameNo=2")).toString(),
             QStringLiteral("欢迎光临"));
}

QTEST_MAIN(TestMmsSandrel)
#include "tst_mmssandrel.moc"
