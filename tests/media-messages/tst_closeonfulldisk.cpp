// Windows closed while their data folder is full (a small file system of the test's own, the
// program's database on it, filled to the last byte; skipped where it cannot be mounted): each
// closes at once by every road a user takes, although its settings cannot be written, and the
// user is told once, in the program's words, not once per key nor once per window in a row.

#include "FullDiskWindows.h"
#include "MediaTestSupport.h"

#include "core/BestEffortSettings.h"
#include "core/MessageBoxes.h"
#include "media-messages/MmsSendForm.h"
#include "media-messages/VoiceSendForm.h"
#include "messaging/HandlerErrors.h"
#include "messaging/SmsAwaitForm.h"
#include "tests/messaging/FakeSmsGateway.h"
#include "tests/messaging/ScriptedSmsSendForm.h"


namespace {

enum class Road { Escape, CancelButton, CloseBox };

void CloseBy(QWidget &window, Road road, QPushButton *cancel)
{
    switch (road) {
    case Road::Escape:
        QTest::keyClick(&window, Qt::Key_Escape);
        break;
    case Road::CancelButton:
        cancel->click();
        break;
    case Road::CloseBox:
        window.close();
        break;
    }
}

// Runs the close; what escaped it (an error no handler took) as a text, empty when nothing did.
QString Escaped(const std::function<void()> &close)
{
    try {
        close();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

// A small file system of the test's own with the program's database on it; no database where it
// cannot be mounted.
struct FullFolderRun
{
    FullFolder folder{"16m"};
    std::unique_ptr<TCommon> common = folder.Mounted() ? StartOnFullFolder(folder) : nullptr;
    QString settings = folder.FilePath(QStringLiteral("save.dat"));
};

} // namespace

class TestCloseOnFullDisk : public QObject
{
    Q_OBJECT

    // The gateways the windows send through (they send nothing here).
    FakeSmsGateway smsGateway_;
    FakeMediaGateway gateway_;

    // The window of the kind over common, its settings in settings; cancel: its 取消 button.
    std::unique_ptr<QWidget> MakeWindow(const QString &window, TCommon &common, const QString &settings,
                                        QPushButton **cancel = nullptr)
    {
        if (window == QLatin1String("sms")) {
            auto sms = std::make_unique<ScriptedSmsSendForm>(nullptr, common, smsGateway_, TSMSSendForm::Hooks{}, settings);
            if (cancel)
                *cancel = sms->Button2;
            return sms;
        }
        if (window == QLatin1String("fax")) {
            auto fax = std::make_unique<ScriptedFaxSendForm>(nullptr, common, gateway_, settings);
            if (cancel)
                *cancel = fax->Button2;
            return fax;
        }
        if (window == QLatin1String("voice"))
            return std::make_unique<TVoiceSendForm>(nullptr, common, gateway_, settings);
        return std::make_unique<TSmsAwaitForm>();
    }

private slots:
    void init()
    {
        // A write that went through: the next failure is told again.
        BestEffortSettings::Write([] {});
    }
    void cleanup() { qunsetenv("PELMARK_HOME"); }

    // The SMS composer by every road; other windows whose close keeps settings: a composer's
    // split width (fax, voice), the pending SMS box's. Each goes and says so once.
    void windowCloses_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<Road>("road");
        QTest::newRow("SMS composer, Escape") << "sms" << Road::Escape;
        QTest::newRow("SMS composer, 取消") << "sms" << Road::CancelButton;
        QTest::newRow("SMS composer, close box") << "sms" << Road::CloseBox;
        QTest::newRow("fax composer, 取消") << "fax" << Road::CancelButton;
        QTest::newRow("voice composer, Escape") << "voice" << Road::Escape;
        QTest::newRow("pending SMS box, close box") << "pending" << Road::CloseBox;
    }
    void windowCloses()
    {
        QFETCH(QString, window);
        QFETCH(Road, road);
        FullFolderRun run;
        if (!run.common)
            QSKIP("a small file system cannot be mounted here");
        QPushButton *cancel = nullptr;
        std::unique_ptr<QWidget> form = MakeWindow(window, *run.common, run.settings, &cancel);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(run.folder.Fill());

        BoxWatch watch;
        QCOMPARE(Escaped([&] {
                     CloseBy(*form, road, cancel);
                     QVERIFY(!form->isVisible());
                     form.reset();
                 }),
                 QString());
        QTRY_VERIFY_WITH_TIMEOUT(!watch.said.isEmpty(), 5000);
        BoxWatch::RunPosted();
        const QStringList &said = watch.said;
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith(BestEffortSettings::FailureText(QString())), qPrintable(said.first()));
        QVERIFY2(said.first().contains(QStringLiteral("磁盘空间不足")), qPrintable(said.first()));
    }

    // A composer closed with numbers still listed (the user answers 是): its settings cannot be
    // written, nor can its list be emptied. After the question, one box tells both, each in the
    // program's words.
    void composerWithNumbersLeftTellsInOneBox_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : {"mms", "voice", "fax", "sms"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }
    void composerWithNumbersLeftTellsInOneBox()
    {
        QFETCH(QString, window);
        FullFolderRun run;
        if (!run.common)
            QSKIP("a small file system cannot be mounted here");
        TCommon &common = *run.common;
        QStringList said;
        if (window == QLatin1String("sms"))
            said = CloseComposerOnFilledFolder(run.folder, common,
                                               std::make_unique<ScriptedSmsSendForm>(nullptr, common, smsGateway_,
                                                                                     TSMSSendForm::Hooks{}, run.settings));
        else if (window == QLatin1String("mms"))
            said = CloseComposerOnFilledFolder(run.folder, common,
                                               std::make_unique<TMMSSendForm>(nullptr, common, gateway_, run.settings));
        else if (window == QLatin1String("voice"))
            said = CloseComposerOnFilledFolder(run.folder, common,
                                               std::make_unique<TVoiceSendForm>(nullptr, common, gateway_, run.settings));
        else
            said = CloseComposerOnFilledFolder(
                run.folder, common, std::make_unique<ScriptedFaxSendForm>(nullptr, common, gateway_, run.settings));
        QCOMPARE(said.size(), 2);
        QCOMPARE(said.first(), UnsentNumbersQuestion);
        const QStringList lines = said.last().split(QStringLiteral("\r\n"));
        QVERIFY2(lines.filter(BestEffortSettings::FailureText(QString())).size() == 1, qPrintable(said.last()));
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(BestEffortSettings::FailureText(QString()))
                         || line.startsWith(HandlerError::DeleteFailed + SqlError::DiskFullText),
                     qPrintable(line));
    }

    // Windows closed one after another on the same full disk: one box for all of them; once a
    // write went through again, the next failure is told again.
    void windowsInARowTellOnce()
    {
        FullFolderRun run;
        if (!run.common)
            QSKIP("a small file system cannot be mounted here");
        std::unique_ptr<QWidget> sms = MakeWindow(QStringLiteral("sms"), *run.common, run.settings);
        std::unique_ptr<QWidget> fax = MakeWindow(QStringLiteral("fax"), *run.common, run.settings);
        QVERIFY(run.folder.Fill());

        BoxWatch watch;
        QCOMPARE(Escaped([&] {
                     sms->close();
                     sms.reset();
                     fax->close();
                     fax.reset();
                 }),
                 QString());
        QTRY_VERIFY_WITH_TIMEOUT(!watch.said.isEmpty(), 5000);
        BoxWatch::RunPosted();
        QCOMPARE(watch.said.size(), 1);

        run.folder.Free();
        MakeWindow(QStringLiteral("voice"), *run.common, run.settings).reset();
        QVERIFY(run.folder.Fill());
        std::unique_ptr<QWidget> again = MakeWindow(QStringLiteral("fax"), *run.common, run.settings);
        again->close();
        again.reset();
        QTRY_COMPARE_WITH_TIMEOUT(watch.said.size(), 2, 5000);
    }
};

QTEST_MAIN(TestCloseOnFullDisk)
PELMARK_TEST_MOUNTS_FILE_SYSTEMS();
#include "tst_closeonfulldisk.moc"
