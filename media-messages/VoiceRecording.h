#pragma once
// One recording into a WAV file: the header written first, the samples appended while the sound
// input runs (8-bit mono, 11025 samples per second), the header completed on stop, and the
// stop at 45 seconds. The window's timer calls Tick; the clock and the sound input can be
// replaced (tests have no sound card).

#include "media-messages/WavFile.h"

#include <QFile>
#include <QString>

#include <functional>
#include <memory>

// Where the samples come from: it writes them into the file it is given until stopped.
class VoiceInput
{
public:
    virtual ~VoiceInput() = default;
    // Starts writing samples of the format into file; the reason for the user when it cannot.
    virtual QString Start(QFile &file, const WavFormat &format) = 0;
    virtual void Stop() = 0;
};

// The default sound input of the machine (Qt Multimedia).
std::unique_ptr<VoiceInput> MakeSoundCardInput();

namespace VoiceRecordingLimit {
constexpr int Seconds = 45;
}

class VoiceRecording
{
public:
    // clock: milliseconds of a steady clock.
    VoiceRecording(QString path, std::unique_ptr<VoiceInput> input, std::function<qint64()> clock = {});
    ~VoiceRecording();

    // Starts a new recording (the file emptied first); the reason when it could not, with no
    // file left behind.
    QString Start();
    // Ends the recording (also a paused one) and completes the file's header; nothing when not
    // recording.
    void Stop();
    // Holds the recording: no samples are taken until Resume appends to the same file.
    void Pause();
    // Continues a paused recording in the same file; the reason when the input refuses (the
    // recording then stays paused).
    QString Resume();
    bool IsPaused() const { return paused_; }
    // The timer's step: the length so far, and the stop once it reaches the limit.
    void Tick();

    bool IsRecording() const { return recording_; }
    // Whole seconds recorded (45 at most).
    int Seconds() const;
    const QString &Path() const { return path_; }

private:
    QString path_;
    std::unique_ptr<VoiceInput> input_;
    std::function<qint64()> clock_;
    QFile file_;
    bool recording_ = false;
    bool paused_ = false;
    qint64 startedAt_ = 0;
    qint64 recordedMs_ = 0;
};
