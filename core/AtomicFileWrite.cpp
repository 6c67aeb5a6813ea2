#include "core/AtomicFileWrite.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString FileWriteFailureText(const QString &path, const QString &reason)
{
    return QStringLiteral("无法写入文件 %1（%2）").arg(QDir::toNativeSeparators(path), reason);
}

QString ReasonOf(int code, const QString &fallback)
{
    if (code == ENOSPC || code == EDQUOT)
        return QStringLiteral("磁盘空间不足");
    if (code == EACCES || code == EPERM || code == EROFS)
        return QStringLiteral("没有写权限");
    return fallback.isEmpty() ? QString::fromLocal8Bit(strerror(code)) : fallback;
}

// The rename reaches the disk with the folder's entry; a file system that cannot sync a
// folder keeps it as soon as it can.
void SyncFolderOf(const QString &path)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString &path, FileAccess access) : file_(path)
{
    errno = 0;
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Fail(ReasonOf(errno, file_.errorString()));
        return;
    }
    if (access == FileAccess::OwnerOnly)
        file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void AtomicFileWriter::Fail(const QString &reason)
{
    if (failure_.isEmpty())
        failure_ = FileWriteFailureText(file_.fileName(), reason);
    if (file_.isOpen()) {
        file_.cancelWriting();
        file_.commit(); // after cancelWriting() this only closes and removes the temporary file
    }
}

bool AtomicFileWriter::Write(const QByteArray &bytes)
{
    if (!failure_.isEmpty())
        return false;
    errno = 0;
    // A short write sets no error on the device: the count is what tells.
    if (file_.write(bytes) != bytes.size()) {
        Fail(ReasonOf(errno, file_.errorString()));
        return false;
    }
    return true;
}

QString AtomicFileWriter::Commit()
{
    if (!failure_.isEmpty())
        return failure_;
    errno = 0;
    if (::fsync(file_.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        Fail(ReasonOf(errno, QString()));
        return failure_;
    }
    if (!file_.commit()) {
        failure_ = FileWriteFailureText(file_.fileName(), file_.errorString());
        return failure_;
    }
    SyncFolderOf(file_.fileName());
    return QString();
}

QString WriteFileAtomically(const QString &path, const QByteArray &bytes, FileAccess access)
{
    AtomicFileWriter writer(path, access);
    writer.Write(bytes);
    return writer.Commit();
}
