#pragma once
// A path that names a file which cannot be opened for reading: a file without permissions, or,
// for a user whom permissions do not stop (root), a write-only kernel attribute. Empty when the
// system offers neither.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

inline QString UnreadableFile(const QTemporaryDir &dir)
{
    const QString own = dir.filePath(QStringLiteral("locked.txt"));
    QFile file(own);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("locked");
        file.close();
        file.setPermissions(QFileDevice::Permissions());
    }
    for (const QString &path : {own, QStringLiteral("/sys/bus/cpu/uevent"), QStringLiteral("/sys/bus/pci/rescan")}) {
        QFile candidate(path);
        if (QFileInfo(path).isFile() && !candidate.open(QIODevice::ReadOnly))
            return path;
    }
    return QString();
}
