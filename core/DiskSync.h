#pragma once
// Puts a file or a folder's entries on the disk before the program goes on (fsync), for what must
// outlive a power cut: a send run's marker before its first paid call.

#include <QString>

#include <functional>

namespace DiskSync {

// False when the file or folder could not be opened or synced.
bool File(const QString &path);
bool Folder(const QString &path);

// Told of every sync that went through, with its path, so that tests see what reached the disk
// and in which order; an empty function removes it.
void SetObserver(std::function<void(const QString &path)> observer);

} // namespace DiskSync
