#include "core/LocalPicture.h"

#include "core/DocumentResources.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QUrl>

#include <algorithm>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace LocalPicture {

namespace {

// Files of /proc are regular and say they hold nothing, however much they give: a file that holds
// nothing is no picture.
bool IsSmallRegularFile(const struct stat &status, qint64 maxBytes)
{
    return S_ISREG(status.st_mode) && status.st_size > 0 && status.st_size <= maxBytes;
}

// File systems of the kernel's own: their files tell sizes they do not hold (a page for every
// file of /sys), and reading one may do more than read.
bool IsKernelFileSystem(const struct statfs &system)
{
    // Not named in every kernel's headers.
    constexpr quint32 ConfigFsMagic = 0x62656570;
    constexpr quint32 FuseControlMagic = 0x65735543;
    constexpr quint32 MessageQueueMagic = 0x19800202;
    static const QSet<quint32> kinds{
        PROC_SUPER_MAGIC,     SYSFS_MAGIC,           DEBUGFS_MAGIC,        TRACEFS_MAGIC,
        SECURITYFS_MAGIC,     SELINUX_MAGIC,         SMACK_MAGIC,          CGROUP_SUPER_MAGIC,
        CGROUP2_SUPER_MAGIC,  RDTGROUP_SUPER_MAGIC,  BPF_FS_MAGIC,         PSTOREFS_MAGIC,
        EFIVARFS_MAGIC,       DEVPTS_SUPER_MAGIC,    BINFMTFS_MAGIC,       HUGETLBFS_MAGIC,
        NSFS_MAGIC,           PIPEFS_MAGIC,          SOCKFS_MAGIC,         ANON_INODE_FS_MAGIC,
        BDEVFS_MAGIC,         USBDEVICE_SUPER_MAGIC, OPENPROM_SUPER_MAGIC, XENFS_SUPER_MAGIC,
        AUTOFS_SUPER_MAGIC,   ConfigFsMagic,         FuseControlMagic,     MessageQueueMagic};
    return kinds.contains(quint32(system.f_type));
}

// A small regular file of a file system that stores files.
bool IsReadableFile(const struct stat &status, const struct statfs &system, qint64 maxBytes)
{
    return IsSmallRegularFile(status, maxBytes) && !IsKernelFileSystem(system);
}

// Judged without opening the file.
bool MayRead(const QString &path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    struct statfs system {};
    return !path.isEmpty() && ::stat(name.constData(), &status) == 0 && ::statfs(name.constData(), &system) == 0
           && IsReadableFile(status, system, maxBytes);
}

// The whole file, read from a descriptor that was checked to be a small regular file of a file
// system that stores files after it was opened: the path may have been replaced between the first
// look and the open.
std::optional<QByteArray> ReadSmallRegularFile(const QString &path, qint64 maxBytes)
{
    // Judged before any open: opening a FIFO for reading waits for a writer.
    if (!MayRead(path, maxBytes))
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    struct statfs system {};
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    if (::fstat(descriptor, &status) == 0 && ::fstatfs(descriptor, &system) == 0
        && IsReadableFile(status, system, maxBytes)) {
        QFile file;
        // As much as the file holds and one byte more, which shows a file that grew since it was
        // judged; a buffer of the whole bound for each small file would cost more than its read.
        if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            const QByteArray read = file.read(status.st_size + 1);
            if (read.size() <= status.st_size)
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

std::optional<QByteArray> ReadFile(const QString &path, qint64 maxBytes)
{
    if (path.isEmpty())
        return std::nullopt;
    return ReadSmallRegularFile(path, maxBytes);
}

std::optional<File> Read(const QString &path)
{
    const std::optional<QByteArray> bytes = ReadFile(path);
    return bytes ? AsPicture(*bytes) : std::nullopt;
}

std::optional<File> AsPicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return std::nullopt;
    return File{bytes, reader.format().toLower()};
}

std::optional<QByteArray> DocumentFiles::Read(const QString &path)
{
    if (filesLeft_ <= 0)
        return std::nullopt;
    --filesLeft_;
    std::optional<QByteArray> bytes = ReadFile(path, std::min(MaxFileSize, bytesLeft_));
    if (bytes)
        bytesLeft_ -= bytes->size();
    return bytes;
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
