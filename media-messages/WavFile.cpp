/*
 * Builds the fixed header of a PCM wave file and later patches or reads it by byte offset.
 * WriteWavHeader starts a file, and CompleteWavHeader derives the lengths from the file size once
 * the samples are in. The offsets used for patching and reading follow the order in which
 * WavHeaderBytes appends its fields, so they must change together.
 */
#include "media-messages/WavFile.h"

#include <QFile>
#include <QtEndian>

namespace {

void AppendLittle32(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

void AppendLittle16(QByteArray &bytes, quint16 value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}

} // namespace

// For the default format, 8-bit mono at 11025 Hz, a sample takes 1 byte, so the byte rate is 1 *
// 11025 * 1 = 11025 and the block size is 1.
QByteArray WavHeaderBytes(const WavFormat &format, quint32 dataBytes)
{
    const quint16 bytesPerSample = format.bitsPerSample / 8;
    QByteArray bytes;
    bytes.reserve(WavHeader::Size);
    bytes.append("RIFF");
    // The RIFF length leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the samples.
    AppendLittle32(bytes, 36 + dataBytes);
    bytes.append("WAVEfmt ");
    AppendLittle32(bytes, 16);
    AppendLittle16(bytes, 1);
    AppendLittle16(bytes, format.channels);
    AppendLittle32(bytes, format.samplesPerSecond);
    AppendLittle32(bytes, quint32(format.channels) * format.samplesPerSecond * bytesPerSample);
    AppendLittle16(bytes, quint16(format.channels * bytesPerSample));
    AppendLittle16(bytes, format.bitsPerSample);
    bytes.append("data");
    AppendLittle32(bytes, dataBytes);
    return bytes;
}

bool WriteWavHeader(const QString &path, const WavFormat &format)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray header = WavHeaderBytes(format);
    return file.write(header) == header.size() && file.flush();
}

bool CompleteWavHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray header = file.read(WavHeader::Size);
    if (header.size() != WavHeader::Size || !header.startsWith("RIFF") || header.mid(36, 4) != "data")
        return false;
    // A file of 11069 bytes holds 11025 bytes of samples, so 11061 goes to offset 4 and 11025 to
    // offset 40.
    const qint64 data = file.size() - WavHeader::Size;
    // Both lengths are 32-bit and the larger is data + 36, so a file too big for it is refused
    // before anything is written.
    if (data > qint64(0xFFFFFFFFu) - 36)
        return false;
    char buffer[4];
    qToLittleEndian(quint32(36 + data), buffer);
    if (!file.seek(4) || file.write(buffer, 4) != 4)
        return false;
    qToLittleEndian(quint32(data), buffer);
    return file.seek(40) && file.write(buffer, 4) == 4 && file.flush();
}

qint64 WavDurationMs(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(WavHeader::Size);
    if (header.size() != WavHeader::Size || !header.startsWith("RIFF") || header.mid(8, 8) != "WAVEfmt "
        || header.mid(36, 4) != "data")
        return -1;
    const quint32 byteRate = qFromLittleEndian<quint32>(header.constData() + 28);
    if (byteRate == 0)
        return -1;
    // A header not yet completed holds 0 here and yields 0 ms; 22050 bytes at a byte rate of 11025
    // yield 2000 ms.
    const qint64 data = qMin<qint64>(qFromLittleEndian<quint32>(header.constData() + 40), file.size() - WavHeader::Size);
    return data * 1000 / byteRate;
}
