#pragma once
// What a power cut leaves of the embedded database: only what reached the disk. At every sync of
// the database file or its log both are copied as they stand (the sync has just put all of them
// on the disk); a cut puts the last copies in place of the database, so that whatever was written
// after the last sync is gone, as after a real cut.

#include "tests/media-messages/SyncCountingVfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace PowerCut {

inline QString CopyFolder(const QString &database)
{
    return database + QStringLiteral(".synced");
}

// Copies file into folder under the name name; a file that does not exist leaves none.
inline void CopyAs(const QString &file, const QString &folder, const QString &name)
{
    const QString target = QDir(folder).filePath(name);
    QFile::remove(target);
    if (QFileInfo::exists(file))
        QFile::copy(file, target);
}

// From now on (before the database is opened), at every sync of database or its log.
inline void KeepSyncedCopies(const QString &database)
{
    SyncCountingVfs::Install();
    QDir().mkpath(CopyFolder(database));
    const QString watched = QFileInfo(database).absoluteFilePath();
    auto before = SyncCountingVfs::Observer();
    SyncCountingVfs::Observer() = [before, watched](const QString &file) {
        if (before)
            before(file);
        if (file != watched && file != watched + QStringLiteral("-wal"))
            return;
        const QString name = QFileInfo(watched).fileName();
        for (const QString &suffix : {QString(), QStringLiteral("-wal")})
            CopyAs(watched + suffix, CopyFolder(watched), name + suffix);
    };
}

// The last copies as a database of its own, name (not ending in ".db": its syncs are not
// watched) in folder; its path.
inline QString SyncedState(const QString &database, const QString &folder, const QString &name)
{
    const QString kept = QDir(CopyFolder(database)).filePath(QFileInfo(database).fileName());
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QString()})
        QFile::remove(QDir(folder).filePath(name + suffix));
    for (const QString &suffix : {QString(), QStringLiteral("-wal")})
        CopyAs(kept + suffix, folder, name + suffix);
    return QDir(folder).filePath(name);
}

// The database as a cut now leaves it; not while it is open.
inline void Cut(const QString &database)
{
    const QFileInfo info(database);
    SyncedState(database, info.absolutePath(), info.fileName());
}

} // namespace PowerCut
