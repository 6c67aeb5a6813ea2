/*
 * Opens a path just to fsync it, then tells the observer, which all callers share.
 */
#include "core/DiskSync.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::function<void(const QString &)> &SyncObserver()
{
    static std::function<void(const QString &)> observer;
    return observer;
}

bool SyncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // Called after the descriptor is closed, and not for a failed sync.
    if (synced && SyncObserver())
        SyncObserver()(path);
    return synced;
}

} // namespace

namespace DiskSync {

bool File(const QString &path)
{
    return SyncPath(path, O_RDONLY);
}

bool Folder(const QString &path)
{
    // O_DIRECTORY refuses a plain file. A newly created file needs both calls: File for its
    // content, Folder for its name.
    return SyncPath(path, O_RDONLY | O_DIRECTORY);
}

void SetObserver(std::function<void(const QString &path)> observer)
{
    SyncObserver() = std::move(observer);
}

} // namespace DiskSync
