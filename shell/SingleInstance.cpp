#include "shell/SingleInstance.h"

#include "core/DataFolder.h"

QString SingleInstance::DefaultLockPath()
{
    return DataFolder::FilePath(QStringLiteral("Pelmark.lock"));
}

SingleInstance::SingleInstance(const QString &lockPath) : lock_(std::make_unique<QLockFile>(lockPath))
{
    // Never stale by age: a running copy keeps the mark however long it runs.
    lock_->setStaleLockTime(0);
}

bool SingleInstance::TryAcquire()
{
    return lock_->isLocked() || lock_->tryLock(0);
}

bool SingleInstance::HeldByAnother() const
{
    return lock_->error() == QLockFile::LockFailedError;
}
