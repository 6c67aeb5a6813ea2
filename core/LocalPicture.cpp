#include "core/LocalPicture.h"

#include "core/DocumentResources.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LocalPicture {

namespace {

// Files of /proc and /sys are regular and say they hold nothing, however much they give: a file
// that holds nothing is no picture.
bool IsSmallRegularFile(const struct stat &status)
{
    return S_ISREG(status.st_mode) && status.st_size > 0 && status.st_size <= MaxFileSize;
}

// The whole file, read from a descriptor that was checked to be a small regular file after it
// was opened: the path may have been replaced between the first look and the open.
std::optional<QByteArray> ReadSmallRegularFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // Judged before any open: opening a FIFO for reading waits for a writer.
    if (::stat(name.constData(), &status) != 0 || !IsSmallRegularFile(status))
        return std::nullopt;
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    if (::fstat(descriptor, &status) == 0 && IsSmallRegularFile(status)) {
        QFile file;
        // One byte past the limit shows a file that grew since it was judged.
        if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            const QByteArray read = file.read(MaxFileSize + 1);
            if (read.size() <= MaxFileSize)
                bytes = read;
        }
    }
    ::close(descriptor);
    return bytes;
}

QSet<QString> &ChosenPaths()
{
    static QSet<QString> paths;
    return paths;
}

} // namespace

std::optional<File> Read(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    std::optional<QByteArray> bytes = ReadSmallRegularFile(path);
    if (!bytes)
        return std::nullopt;
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return std::nullopt;
    return File{*bytes, reader.format().toLower()};
}

QImage Load(const QString &path)
{
    const std::optional<File> file = Read(path);
    return file ? DocumentResources::DecodeWithin(file->bytes, DocumentResources::MaxPicturePixels) : QImage();
}

void NoteChosenByUser(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        ChosenPaths().insert(canonical);
}

bool ChosenByUser(const QString &path)
{
    const QString canonical = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && ChosenPaths().contains(canonical);
}

QString PathOf(const QUrl &address)
{
    if (address.isLocalFile())
        return address.toLocalFile();
    if (!address.scheme().isEmpty() || !address.host().isEmpty())
        return QString();
    const QString path = address.path(QUrl::FullyDecoded);
    return path.startsWith(u'/') ? path : QString();
}

} // namespace LocalPicture
