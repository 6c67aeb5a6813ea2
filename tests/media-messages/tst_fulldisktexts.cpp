// What the end of a send tells when the data folder fills under it (a small file system of the
// test's own, the program's database on it; skipped where it cannot be mounted; or triggers
// that refuse the writes a full disk refuses): a personalised
// SMS run names every number that went, once; the fax run tells its log failure alone, never that
// the same send was logged; a send that ran to its end never says it was stopped; closing the
// voice composer speaks in the program's words.

#include "FullDiskWindows.h"
#include "MediaTestSupport.h"

#include "core/BestEffortSettings.h"
#include "media-messages/VoiceSendForm.h"
#include "messaging/HandlerErrors.h"
#include "messaging/SpSmsSendLoop.h"
#include "tests/messaging/FakeSmsGateway.h"
#include "tests/messaging/ScriptedSmsSendForm.h"

#include <QRegularExpression>

namespace {

// Fills the folder in the pace pause before call number fillBefore + 1 (0: never there).
class FillingGateway : public FakeSmsGateway
{
public:
    FullFolder *folder = nullptr;
    int fillBefore = 0;
    void AwaitSendPace() override
    {
        if (fillBefore > 0 && calls.size() == fillBefore)
            std::exchange(fillBefore, 0), folder->Fill();
    }
};

// How often number stands in text as a whole number.
qsizetype Occurrences(const QString &text, const QString &number)
{
    return text.count(QRegularExpression(QStringLiteral("(?<!\\d)") + number + QStringLiteral("(?!\\d)")));
}

} // namespace

class TestFullDiskTexts : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv("PELMARK_HOME"); }

    // Ten rows; the disk fills after some went (before the next row is written ahead, or in a
    // row's own call, so that its log cannot be finished). The end names each that went, once,
    // and none that did not; "被终止" only when rows were left.
    void personalisedRunNamesWhatWent_data()
    {
        QTest::addColumn<int>("fillBefore"); // calls made when the disk fills in the pace pause
        QTest::addColumn<bool>("inCall");    // the disk fills in the call after that
        QTest::addColumn<int>("went");
        QTest::addColumn<QString>("head");
        QTest::newRow("six went, the seventh cannot be written ahead") << 6 << false << 6 << "短信发送被终止";
        QTest::newRow("full in the sixth call") << 5 << true << 6 << "短信发送被终止";
        QTest::newRow("full in the last call") << 9 << true << 10 << "短信发送结束";
    }
    void personalisedRunNamesWhatWent()
    {
        QFETCH(int, fillBefore);
        QFETCH(bool, inCall);
        QFETCH(int, went);
        QFETCH(QString, head);
        FullFolder folder("16m");
        if (!folder.Mounted())
            QSKIP("a small file system cannot be mounted here");
        auto common = StartOnFullFolder(folder);
        FillingGateway gateway;
        gateway.folder = &folder;
        if (inCall)
            gateway.duringCall = [&gateway, &folder, fillBefore] {
                if (gateway.calls.size() == fillBefore + 1)
                    folder.Fill();
            };
        else
            gateway.fillBefore = fillBefore;
        const QStringList numbers = MobileNumbers(10);
        QList<SpSms::Message> rows;
        for (const QString &number : numbers)
            rows.append({number, QStringLiteral("您好")});

        const SpSms::SendResult result = SpSms::SendLoop(*common, gateway).Run(rows);

        QVERIFY2(!result.logError.isEmpty(), "the run did not say that its log could not be written");
        QCOMPARE(gateway.calls.size(), went);
        const QString end = SpSms::EndMessage(result);
        const QString told = end + QLatin1Char('\n') + SpSms::EndNumbers(result, {});
        QVERIFY2(end.startsWith(head), qPrintable(end));
        for (const QString &number : numbers.mid(0, went))
            QVERIFY2(Occurrences(told, number) == 1, qPrintable(number + QStringLiteral(" in: ") + told));
        for (const QString &number : numbers.mid(went))
            QVERIFY2(Occurrences(told, number) == 0, qPrintable(number + QStringLiteral(" in: ") + told));
    }

    // The service took the fax; then, as on a full disk, neither the sequence number nor the
    // queue's delete can be written (triggers stand for the disk). The log failure is told, once,
    // and nothing says that the same send stands in the log.
    void faxRunTellsTheLogFailureOnly()
    {
        SmsTestDatabase db;
        const QTemporaryDir files;
        FakeMediaGateway gateway;
        ScriptedFaxSendForm form(nullptr, db.Common(), gateway, files.filePath(QStringLiteral("save.dat")));
        db.QueueNumbers(MobileNumbers(3), QStringLiteral("bob"), form.ADOQuery1.ListId());
        form.ADOQuery1.Open();
        form.AddDocument(MakeDocument(files.path(), QStringLiteral("a.doc"), 10));
        MakeWritesFail(db.Common(), QStringLiteral("FaxSendLogNumbers"), QStringLiteral("UPDATE"));
        MakeWritesFail(db.Common(), QStringLiteral("sendqueue"), QStringLiteral("DELETE"));
        form.SendClick();

        QCOMPARE(gateway.calls.size(), 1);
        const QString told = form.informed.join(QLatin1Char('\n'));
        QCOMPARE(told.count(QStringLiteral("传真已发出，但发送记录保存失败")), 1);
        QVERIFY2(!told.contains(QStringLiteral("已记入发送记录")), qPrintable(told));
    }

    // The SMS composer's only batch goes; its log cannot be written on the full disk. Nothing was
    // left to send: the end says the send ended, not that it was stopped, and names the numbers.
    void smsSendToItsEndIsNotStopped()
    {
        FullFolder folder("16m");
        if (!folder.Mounted())
            QSKIP("a small file system cannot be mounted here");
        auto common = StartOnFullFolder(folder);
        FakeSmsGateway gateway;
        const QTemporaryDir elsewhere;
        ScriptedSmsSendForm form(nullptr, *common, gateway, TSMSSendForm::Hooks{},
                                 elsewhere.filePath(QStringLiteral("save.dat")));
        const QStringList numbers = MobileNumbers(3);
        form.AddNumbersToQueue(numbers.join(QLatin1Char(',')), false, false);
        form.CountRecipients();
        form.RichEdit1->setPlainText(QStringLiteral("您好"));
        gateway.duringCall = [&folder] { folder.Fill(); };
        form.Button1Click();

        QCOMPARE(gateway.calls.size(), 1);
        QVERIFY(!form.informed.isEmpty());
        const QString told = form.informed.join(QLatin1Char('\n'));
        QVERIFY2(!told.contains(QStringLiteral("被终止")), qPrintable(told));
        QVERIFY2(form.informed.last().startsWith(QStringLiteral("短信发送结束")), qPrintable(told));
        for (const QString &number : numbers)
            QVERIFY2(Occurrences(told, number) == 1, qPrintable(number + QStringLiteral(" in: ") + told));
    }

    // The voice composer closed with its database and settings on the full disk: whatever it
    // tells is in the program's words, never a bare message of the database.
    void voiceComposerCloseSpeaksTheProgramsWords()
    {
        FullFolder folder("16m");
        if (!folder.Mounted())
            QSKIP("a small file system cannot be mounted here");
        BestEffortSettings::Write([] {});
        auto common = StartOnFullFolder(folder);
        FakeMediaGateway gateway;
        const QStringList said = CloseComposerOnFilledFolder(
            folder, *common,
            std::make_unique<TVoiceSendForm>(nullptr, *common, gateway, folder.FilePath(QStringLiteral("save.dat"))));
        // One box for the close, a line for each thing not done: the list could not be emptied on
        // the full disk, told as the program says it, and the settings were not kept.
        const QStringList lines = said.join(QStringLiteral("\r\n")).split(QStringLiteral("\r\n"));
        QVERIFY2(said.filter(QStringLiteral("disk is full")).size() == 1, qPrintable(said.join('\n')));
        for (const QString &line : lines.filter(QStringLiteral("disk is full")))
            QVERIFY2(line.startsWith(HandlerError::DeleteFailed + SqlError::DiskFullText), qPrintable(line));
        QVERIFY2(lines.filter(BestEffortSettings::FailureText(QString())).size() == 1, qPrintable(said.join('\n')));
    }
};

QTEST_MAIN(TestFullDiskTexts)
PELMARK_TEST_MOUNTS_FILE_SYSTEMS();
#include "tst_fulldisktexts.moc"
