// A recording into its WAV file: the header before the samples, the header completed on stop,
// the stop at 45 seconds on an injected clock, and a machine without a sound input.
#include "MediaTestSupport.h"

#include "media-messages/VoiceRecording.h"

#include <QTemporaryDir>
#include <QtTest>


class TestVoiceRecording : public QObject
{
    Q_OBJECT
private slots:
    void stopsByItselfAt45Seconds();
    void refusedInputLeavesAnEmptyRecording();
    void noSoundCard();
};

void TestVoiceRecording::stopsByItselfAt45Seconds()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tmp000.wav"));
    qint64 now = 1000;
    auto input = std::make_unique<ScriptedInput>();
    ScriptedInput *scripted = input.get();
    VoiceRecording recording(path, std::move(input), [&now] { return now; });
    QCOMPARE(recording.Start(), QString());
    QCOMPARE(QFileInfo(path).size(), qint64(WavHeader::Size));
    scripted->WriteSecond();
    scripted->WriteSecond();
    now += 44900;
    recording.Tick();
    QVERIFY(recording.IsRecording());
    QCOMPARE(recording.Seconds(), 44);
    now += 100;
    recording.Tick();
    QVERIFY(!recording.IsRecording());
    QVERIFY(scripted->stopped);
    QCOMPARE(recording.Seconds(), 45);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(WavHeader::Size), WavHeaderBytes({}, 2 * 11025));
}

void TestVoiceRecording::refusedInputLeavesAnEmptyRecording()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tmp000.wav"));
    auto input = std::make_unique<ScriptedInput>();
    input->refusal = QStringLiteral("没有找到录音设备，无法录音");
    VoiceRecording recording(path, std::move(input));
    QCOMPARE(recording.Start(), QStringLiteral("没有找到录音设备，无法录音"));
    QVERIFY(!recording.IsRecording());
    QVERIFY(!QFileInfo::exists(path));
}

// CI has no sound card: the machine's input refuses in words, and no samples are written.
void TestVoiceRecording::noSoundCard()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tmp000.wav"));
    VoiceRecording recording(path, MakeSoundCardInput());
    const QString refusal = recording.Start();
    if (refusal.isEmpty()) {
        recording.Stop();
        QSKIP("this machine has a sound input");
    }
    QVERIFY(refusal.startsWith(QStringLiteral("没有找到录音设备")) || refusal.startsWith(QStringLiteral("录音设备")));
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_MAIN(TestVoiceRecording)
#include "tst_voicerecording.moc"
