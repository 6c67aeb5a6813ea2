/*
 * Turns sound input into a finished WAV file and keeps track of its length. Start writes a header
 * and lets the input append samples behind it; Stop closes the file and then has the header
 * completed. recording_ and paused_ guard the steps between. The length is measured by the clock
 * from startedAt_, so the window has to keep calling Tick for it to grow and for the limit to take
 * effect.
 */
#include "media-messages/VoiceRecording.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QMediaDevices>

namespace {

class SoundCardInput : public VoiceInput
{
public:
    QString Start(QFile &file, const WavFormat &format) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return QStringLiteral("没有找到录音设备，无法录音");
        QAudioFormat audio;
        audio.setSampleRate(int(format.samplesPerSecond));
        audio.setChannelCount(format.channels);
        audio.setSampleFormat(format.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        if (!device.isFormatSupported(audio))
            return QStringLiteral("录音设备不支持8位单声道11025Hz的录音格式");
        source_ = std::make_unique<QAudioSource>(device, audio);
        source_->start(&file);
        if (source_->error() != QAudio::NoError) {
            source_.reset();
            return QStringLiteral("录音设备无法开始录音");
        }
        return QString();
    }
    void Stop() override
    {
        if (source_)
            source_->stop();
        source_.reset();
    }

private:
    std::unique_ptr<QAudioSource> source_;
};

qint64 SteadyMilliseconds()
{
    // One timer shared by the recordings that get no clock of their own; it starts at its first
    // use, so only differences between readings mean anything.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

std::unique_ptr<VoiceInput> MakeSoundCardInput()
{
    return std::make_unique<SoundCardInput>();
}

VoiceRecording::VoiceRecording(QString path, std::unique_ptr<VoiceInput> input, std::function<qint64()> clock)
    : path_(std::move(path)), input_(std::move(input)), clock_(clock ? std::move(clock) : &SteadyMilliseconds)
{
}

VoiceRecording::~VoiceRecording()
{
    Stop();
}

QString VoiceRecording::Start()
{
    Stop();
    const WavFormat format;
    if (!WriteWavHeader(path_, format))
        return QStringLiteral("无法写入录音文件：") + path_;
    file_.setFileName(path_);
    // Append keeps the header just written; WriteOnly alone would truncate it.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("无法写入录音文件：") + path_;
    const QString refusal = input_->Start(file_, format);
    if (!refusal.isEmpty()) {
        // No recording: no file that could pass for one.
        file_.close();
        file_.remove();
        return refusal;
    }
    recording_ = true;
    paused_ = false;
    startedAt_ = clock_();
    recordedMs_ = 0;
    return QString();
}

void VoiceRecording::Pause()
{
    if (!recording_ || paused_)
        return;
    // Brings recordedMs_ up to date before the input stops, since Resume counts on from it; at the
    // limit this Tick ends the recording itself, hence the second check.
    Tick();
    if (!recording_)
        return;
    input_->Stop();
    paused_ = true;
}

QString VoiceRecording::Resume()
{
    if (!recording_ || !paused_)
        return QString();
    const QString refusal = input_->Start(file_, WavFormat());
    if (!refusal.isEmpty())
        return refusal;
    paused_ = false;
    // The clock counts on from the length recorded before the pause.
    startedAt_ = clock_() - recordedMs_;
    return QString();
}

void VoiceRecording::Stop()
{
    if (!recording_)
        return;
    if (!paused_)
        input_->Stop();
    recording_ = false;
    paused_ = false;
    // Closing flushes the buffered samples, so CompleteWavHeader finds them in the file.
    file_.close();
    CompleteWavHeader(path_);
}

void VoiceRecording::Tick()
{
    if (!recording_ || paused_)
        return;
    recordedMs_ = qMin<qint64>(clock_() - startedAt_, VoiceRecordingLimit::Seconds * 1000);
    if (recordedMs_ >= VoiceRecordingLimit::Seconds * 1000)
        Stop();
}

int VoiceRecording::Seconds() const
{
    return int(recordedMs_ / 1000);
}
