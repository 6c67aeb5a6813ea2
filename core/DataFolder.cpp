/*
 * Finds the data folder and the files in it. Path settles the folder and creates it when absent;
 * FilePath and ResourcePath build on it, so asking for a mere name can create the folder. Nothing
 * is cached: each call reads the environment and the disk again.
 */
#include "core/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace DataFolder {

bool MakeOwnerOnlyFolder(const QString &path)
{
    QDir dir;
    if (!dir.mkpath(path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QFileInfo(path).isDir();
}

QString Path()
{
    QString path = qEnvironmentVariable("PELMARK_HOME");
    if (path.isEmpty()) {
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        path += QStringLiteral("/Pelmark");
    }
    // A relative PELMARK_HOME is resolved against the current directory, so it moves when that
    // does.
    path = QDir::cleanPath(QDir(path).absolutePath());
    // A folder that already exists keeps the permissions it has.
    if (!QFileInfo(path).isDir())
        MakeOwnerOnlyFolder(path);
    return path;
}

QString FilePath(const QString &name)
{
    return Path() + QLatin1Char('/') + name;
}

QString ResourcePath(const QString &name)
{
    const QString own = FilePath(name);
    if (QFileInfo::exists(own))
        return own;
    // Shipped resources: beside the program (build tree) or in ../share/pelmark (installed).
    const QString appDir = QCoreApplication::applicationDirPath();
    // The first hit wins: the installed place, then the program's own folder, then the path
    // compiled in.
    for (const QString &base : {appDir + QStringLiteral("/../share/pelmark"), appDir,
                                QStringLiteral(PELMARK_SOURCE_RESOURCES)}) {
        const QString candidate = QDir::cleanPath(base + QLatin1Char('/') + name);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

} // namespace DataFolder
