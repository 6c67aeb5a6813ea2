#pragma once
// Pictures and picture-like files for the tests of what HTML may load: a plain coloured picture,
// a huge sparse file that starts as one, and the process's peak memory and bytes read around a
// step.

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

// The PNG bytes of a picture of one colour.
inline QByteArray PlainPictureBytes(const QColor &colour, const QSize &size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file of size bytes that starts with a whole picture: nothing is stored past the picture, so it
// is made at once and takes no disk.
inline bool WriteSparsePicture(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(PlainPictureBytes(Qt::red)) > 0 && file.resize(size);
}

// The number after "name:" in one of the kernel's files about this process; 0 when unreadable.
inline qint64 ProcessFigure(const QString &file, const QString &name)
{
    QFile figures(QStringLiteral("/proc/self/") + file);
    if (!figures.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression figure(QRegularExpression::escape(name) + QStringLiteral(":\\s*(\\d+)"));
    return figure.match(QString::fromLatin1(figures.readAll())).captured(1).toLongLong();
}

// The process's peak resident memory in KiB since the last ResetPeakMemory.
inline qint64 PeakMemoryKiB()
{
    return ProcessFigure(QStringLiteral("status"), QStringLiteral("VmHWM"));
}

// The bytes the process has read so far through read calls, from files, devices and pipes alike.
inline qint64 BytesReadSoFar()
{
    return ProcessFigure(QStringLiteral("io"), QStringLiteral("rchar"));
}

inline void ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The most the peak may grow, in KiB, in a step that must leave the memory flat: 50 MiB, twice
// that under AddressSanitizer, whose red zones and quarantine of freed blocks add to every peak
// (a picture decoded whole still takes more).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr qint64 FlatPeakGrowthKiB = 100 * 1024;
#else
inline constexpr qint64 FlatPeakGrowthKiB = 50 * 1024;
#endif

// Whether the image holds a pixel of exactly this colour.
inline bool ShowsColour(const QImage &image, const QColor &colour)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (line[x] == colour.rgb())
                return true;
        }
    }
    return false;
}
