#pragma once
// The 44-byte RIFF/WAVE header of the recorder's PCM files: written before a recording with a
// zero data length, completed with the real lengths once the recording is stopped. All numbers
// little-endian.

#include <QByteArray>
#include <QString>

struct WavFormat
{
    quint16 channels = 1;
    quint16 bitsPerSample = 8;
    quint32 samplesPerSecond = 11025;
};

namespace WavHeader {
constexpr int Size = 44;
}

// The header for dataBytes bytes of samples.
QByteArray WavHeaderBytes(const WavFormat &format, quint32 dataBytes = 0);
// Creates the file (an existing one is emptied) holding only the header; false when it cannot
// be written.
bool WriteWavHeader(const QString &path, const WavFormat &format);
// Sets the RIFF and data lengths of the header from the file's size; false when the file is not
// one of ours or cannot be written.
bool CompleteWavHeader(const QString &path);
// The length of a PCM WAV file in milliseconds from its byte rate and data length (the data
// cut short by the file's end); -1 when the file is not such a file.
qint64 WavDurationMs(const QString &path);
