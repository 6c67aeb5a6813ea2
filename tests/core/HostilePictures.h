#pragma once
// The picture addresses an HTML text may hold, hostile and harmless, over a folder of files made
// for them: a red picture, a FIFO that hands a red picture to whoever opens it, a 200 MB file that
// starts as the red picture, a folder; and the system's /dev/zero and /etc/hostname. A picture
// that shows red was read.

#include "FifoTrap.h"
#include "PictureFiles.h"

#include <QDir>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// How a step fared: what it showed (if anything), how many bytes it read, how far the process's
// peak memory rose. Bytes, not time: a device or a huge file read shows in the count however busy
// the machine is.
struct MeasuredStep
{
    QImage image;
    qint64 bytesRead = 0;
    qint64 peakGrowthKiB = 0;
};

// More than any picture of these tests and the files a first use of the image plugins reads, far
// less than a device or the huge file would give.
inline constexpr qint64 HarmlessReadBytes = 8 * 1024 * 1024;

inline MeasuredStep MeasureStep(const std::function<QImage()> &step)
{
    ResetPeakMemory();
    const qint64 peak = PeakMemoryKiB();
    const qint64 read = BytesReadSoFar();
    MeasuredStep measured;
    measured.image = step();
    // Less the reading of the counter itself.
    measured.bytesRead = BytesReadSoFar() - read;
    measured.peakGrowthKiB = PeakMemoryKiB() - peak;
    return measured;
}

class HostilePictures
{
public:
    static inline const QColor Red = QColor(255, 0, 0);

    HostilePictures()
        : picture_(dir_.filePath(QStringLiteral("red.png"))),
          fifo_(std::make_unique<FifoTrap>(dir_.filePath(QStringLiteral("fifo.png")), PlainPictureBytes(Red)))
    {
        ready_ = dir_.isValid() && WriteBytes(picture_, PlainPictureBytes(Red)) && fifo_->Made()
                 && WriteSparsePicture(dir_.filePath(QStringLiteral("huge.png")), 200LL * 1024 * 1024)
                 && QDir(dir_.path()).mkdir(QStringLiteral("folder.png"));
    }

    bool Ready() const { return ready_; }
    bool FifoOpened() const { return fifo_->Opened(); }
    QString PicturePath() const { return picture_; }

    // The address of a kind: see the table below.
    QString Address(const QString &kind) const
    {
        const QString fifo = dir_.filePath(QStringLiteral("fifo.png"));
        const QHash<QString, QString> addresses{
            {QStringLiteral("picture"), QStringLiteral("file://") + picture_},
            {QStringLiteral("picture upper case"), QStringLiteral("FILE://") + picture_},
            {QStringLiteral("picture file:"), QStringLiteral("file:") + picture_},
            {QStringLiteral("picture path"), picture_},
            {QStringLiteral("picture relative"), QDir::current().relativeFilePath(picture_)},
            {QStringLiteral("fifo"), QStringLiteral("file://") + fifo},
            {QStringLiteral("fifo path"), fifo},
            {QStringLiteral("huge"), QStringLiteral("file://") + dir_.filePath(QStringLiteral("huge.png"))},
            {QStringLiteral("folder"), QStringLiteral("file://") + dir_.filePath(QStringLiteral("folder.png"))},
            {QStringLiteral("zero"), QStringLiteral("file:///dev/zero")},
            {QStringLiteral("zero upper case"), QStringLiteral("FILE:///dev/zero")},
            {QStringLiteral("zero file:"), QStringLiteral("file:/dev/zero")},
            {QStringLiteral("zero path"), QStringLiteral("/dev/zero")},
            {QStringLiteral("zero relative"), QDir::current().relativeFilePath(QStringLiteral("/dev/zero"))},
            {QStringLiteral("hostname"), QStringLiteral("file:///etc/hostname")},
            {QStringLiteral("web"), QStringLiteral("http://127.0.0.1:9/red.png")},
            {QStringLiteral("secure web"), QStringLiteral("https://127.0.0.1:9/red.png")},
            {QStringLiteral("data"),
             QStringLiteral("data:image/png;base64,") + QString::fromLatin1(PlainPictureBytes(Red).toBase64())},
        };
        return addresses.value(kind);
    }

    // What made a step harmful: the FIFO opened, a device or a huge file read, or the memory grown
    // by a file's worth. Empty when it was harmless.
    QString HarmOf(const MeasuredStep &step) const
    {
        QStringList harm;
        if (FifoOpened())
            harm << QStringLiteral("the FIFO was opened");
        if (step.bytesRead >= HarmlessReadBytes)
            harm << QStringLiteral("read %1 bytes").arg(step.bytesRead);
        if (step.peakGrowthKiB >= FlatPeakGrowthKiB)
            harm << QStringLiteral("peak memory grew by %1 KiB").arg(step.peakGrowthKiB);
        return harm.join(QStringLiteral("; "));
    }

    QString ImageTag(const QString &kind) const
    {
        return QStringLiteral("<img src=\"") + Address(kind).toHtmlEscaped() + QStringLiteral("\">");
    }

private:
    QTemporaryDir dir_;
    QString picture_;
    std::unique_ptr<FifoTrap> fifo_;
    bool ready_ = false;
};

// Every address kind, each with whether it may show its picture where local pictures are allowed
// (an editor) and where they are not (a received mail).
inline void AddPictureAddressRows(bool localPicturesAllowed)
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("shows");
    const std::pair<const char *, bool> kinds[] = {
        {"picture", localPicturesAllowed},
        {"picture upper case", localPicturesAllowed},
        {"picture file:", localPicturesAllowed},
        {"picture path", localPicturesAllowed},
        {"picture relative", false},
        {"fifo", false},
        {"fifo path", false},
        {"huge", false},
        {"folder", false},
        {"zero", false},
        {"zero upper case", false},
        {"zero file:", false},
        {"zero path", false},
        {"zero relative", false},
        {"hostname", false},
        {"web", false},
        {"secure web", false},
        {"data", true},
    };
    for (const auto &[kind, shows] : kinds)
        QTest::newRow(kind) << QString::fromLatin1(kind) << shows;
}
