#pragma once
// Marks the one running copy of the program for a data folder: a lock file held until the
// process ends. The lock of a copy that died is taken over.

#include <QLockFile>
#include <QString>

#include <memory>

class SingleInstance
{
public:
    // The lock file in the data folder.
    static QString DefaultLockPath();

    explicit SingleInstance(const QString &lockPath = DefaultLockPath());
    // True when this process now holds the mark; false when another copy runs or the lock
    // cannot be created.
    bool TryAcquire();
    // After a failed TryAcquire: whether another copy holds the mark (else the lock file could
    // not be written: a full disk, a folder that cannot be written).
    bool HeldByAnother() const;

private:
    std::unique_ptr<QLockFile> lock_;
};
