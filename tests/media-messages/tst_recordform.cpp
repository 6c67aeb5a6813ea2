// The recorder window with a scripted sound input: the title and recording checks of OK, a
// recording stopped by OK, a refused input, and the player mode.
#include "MediaTestSupport.h"

#include "media-messages/RecordForm.h"

#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// Inform is overridden to collect the messages in informed, so a test can check their text, their
// order and, through an empty list, that none was given.
class QuietRecordForm : public TRecordForm
{
public:
    using TRecordForm::TRecordForm;
    QStringList informed;

protected:
    void Inform(const QString &text) override { informed << text; }
};
} // namespace

class TestRecordForm : public QObject
{
    Q_OBJECT
private slots:
    void okNeedsTitleAndRecording();
    void okStopsTheRecording();
    void refusedInputIsTold();
    void playerMode();
    void pauseContinuesTheSameFile();
};

void TestRecordForm::okNeedsTitleAndRecording()
{
    QTemporaryDir folder;
    // The form takes ownership of the scripted input through the unique_ptr. This test never
    // starts a recording, so it keeps no pointer to the input.
    QuietRecordForm form(nullptr, folder.filePath(QStringLiteral("tmp000.wav")), std::make_unique<ScriptedInput>());
    form.OkClick();
    // Title and recording are both missing here, yet the title message is the last one given. The
    // recording message comes only once Edit1 has text.
    QCOMPARE(form.informed.last(), QStringLiteral("请输入语音标题"));
    form.Edit1->setText(QStringLiteral("自录语音"));
    form.OkClick();
    QCOMPARE(form.informed.last(), QStringLiteral("还未录制语音，请先录音"));
    // Rejected is also the result a QDialog starts with, so this shows that neither click on OK
    // accepted the dialog.
    QCOMPARE(form.result(), int(QDialog::Rejected));
}

void TestRecordForm::okStopsTheRecording()
{
    QTemporaryDir folder;
    auto input = std::make_unique<ScriptedInput>();
    // The raw pointer must be taken before the move, which leaves input null. It stays usable only
    // as long as the form keeps the input alive.
    ScriptedInput *scripted = input.get();
    QuietRecordForm form(nullptr, folder.filePath(QStringLiteral("tmp000.wav")), std::move(input));
    form.Edit1->setText(QStringLiteral("自录语音"));
    form.RecordClick();
    QVERIFY(!form.RecordButton->isEnabled());
    QVERIFY(form.StopButton->isEnabled());
    scripted->WriteSecond();
    // StopClick is deliberately not called first: OkClick has to end the running recording itself
    // before it accepts.
    form.OkClick();
    QVERIFY(form.informed.isEmpty());
    QVERIFY(scripted->stopped);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QFile file(form.RecordingPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One scripted second is 11025 bytes of samples. The header must already carry that length
    // when OkClick returns, because the file is read while the form still exists.
    QCOMPARE(file.read(WavHeader::Size), WavHeaderBytes({}, 11025));
}

void TestRecordForm::refusedInputIsTold()
{
    QTemporaryDir folder;
    auto input = std::make_unique<ScriptedInput>();
    // The refusal is set before the input is moved into the form, as RecordClick starts it.
    input->refusal = QStringLiteral("没有找到录音设备，无法录音");
    QuietRecordForm form(nullptr, folder.filePath(QStringLiteral("tmp000.wav")), std::move(input));
    form.RecordClick();
    // The whole list is compared, so the refusal must be told exactly once and with nothing else.
    QCOMPARE(form.informed, QStringList{QStringLiteral("没有找到录音设备，无法录音")});
    QVERIFY(form.RecordButton->isEnabled());
    QVERIFY(!form.StopButton->isEnabled());
}

// Pause during a recording: "录音暂停", record enabled to go on, and record continues the same
// file instead of starting a new one.
void TestRecordForm::pauseContinuesTheSameFile()
{
    QTemporaryDir folder;
    auto input = std::make_unique<ScriptedInput>();
    ScriptedInput *scripted = input.get();
    QuietRecordForm form(nullptr, folder.filePath(QStringLiteral("tmp000.wav")), std::move(input));
    form.RecordClick();
    QVERIFY(form.PauseButton->isEnabled());
    scripted->WriteSecond();
    form.PauseButton->click();
    QCOMPARE(form.Label2->text(), QStringLiteral("录音暂停"));
    QVERIFY(form.RecordButton->isEnabled());
    QVERIFY(!form.PauseButton->isEnabled());
    QVERIFY(scripted->stopped);
    // Pausing has already set the flag. It is cleared so that the check after StopButton proves a
    // second stop and not the one left from the pause.
    scripted->stopped = false;
    form.RecordButton->click();
    QCOMPARE(form.Label2->text(), QStringLiteral("正在录音"));
    QVERIFY(form.PauseButton->isEnabled());
    QVERIFY(!form.RecordButton->isEnabled());
    scripted->WriteSecond();
    form.StopButton->click();
    QVERIFY(scripted->stopped);
    QFile file(form.RecordingPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One header plus 22050 bytes of samples. A restarted file would hold only 11025 bytes of
    // samples, and a second header written on continuing would make it longer.
    QCOMPARE(file.size(), WavHeader::Size + 2 * 11025);
    QCOMPARE(file.read(WavHeader::Size), WavHeaderBytes({}, 2 * 11025));
}

void TestRecordForm::playerMode()
{
    QTemporaryDir folder;
    const QString voice = folder.filePath(QStringLiteral("v.wav"));
    QFile file(voice);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A playable voice of one second: the header announces 11025 bytes and as many follow. 0x80 is
    // the midpoint of unsigned 8-bit samples, that is silence.
    file.write(WavHeaderBytes({}, 11025) + QByteArray(11025, char(0x80)));
    file.close();
    QuietRecordForm form(nullptr, folder.filePath(QStringLiteral("tmp000.wav")), std::make_unique<ScriptedInput>());
    form.SetPlayer(voice, QStringLiteral("问候"));
    QCOMPARE(form.windowTitle(), QStringLiteral("语音播放"));
    // isHidden is asked because the form is never shown: isVisible would be false for every child,
    // whether SetPlayer hid it or not.
    QVERIFY(form.RecordButton->isHidden());
    QVERIFY(form.OkButton->isHidden());
    QVERIFY(form.Edit1->isReadOnly());
    QCOMPARE(form.Edit1->text(), QStringLiteral("问候"));
    form.StopClick();
    QVERIFY(!form.StopButton->isEnabled());
}

QTEST_MAIN(TestRecordForm)
#include "tst_recordform.moc"
