/*
 * Locates the vendor library, opens it and keeps either its handle or the reason for the failure.
 * The constructor takes the first match among Folders, ResolveSymbol looks up exports in the open
 * handle, and the destructor closes it, so a resolved function may be called only while the object
 * lives. The folder override is shared by all threads under folderMutex.
 */
#include "messaging/VendorLibrary.h"

#include "messaging/EucpComm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <dlfcn.h>

namespace {

QMutex folderMutex;
QString folderOverride;

QString ExecutableFolder()
{
    // applicationDirPath needs an application object; without one the link in /proc gives the
    // path, and /opt/a/bin/prog is cut to /opt/a/bin.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QStringList Folders()
{
    {
        QMutexLocker lock(&folderMutex);
        if (!folderOverride.isEmpty())
            return {folderOverride};
    }
    const QString exe = ExecutableFolder();
    // An empty folder would turn the second entry into a path from the root.
    if (exe.isEmpty())
        return {};
    return {exe, QDir::cleanPath(exe + QStringLiteral("/../lib/pelmark"))};
}

} // namespace

void VendorLibrary::SetFolder(const QString &folder)
{
    QMutexLocker lock(&folderMutex);
    folderOverride = folder;
}

QString VendorLibrary::LibraryPath()
{
    for (const QString &folder : Folders()) {
        // A relative folder would make the working folder decide what gets loaded.
        if (!QDir::isAbsolutePath(folder))
            continue;
        const QFileInfo file(QDir(folder).filePath(QStringLiteral(EUCP_LIBRARY_FILE_NAME)));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

VendorLibrary::VendorLibrary()
{
    const QString path = LibraryPath();
    if (path.isEmpty()) {
        failure_ = {VendorLibraryNotLoaded,
                    QStringLiteral("未找到短信平台组件 %1（查找位置：%2）")
                        .arg(QStringLiteral(EUCP_LIBRARY_FILE_NAME), Folders().join(QStringLiteral("；")))};
        return;
    }
    // RTLD_NOW makes unresolved functions fail here instead of during a later call; RTLD_LOCAL
    // keeps the library's symbols from serving others.
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char *error = dlerror();
        failure_ = {VendorLibraryNotLoaded, QStringLiteral("无法载入短信平台组件 %1：%2")
                                                .arg(path, QString::fromLocal8Bit(error ? error : ""))};
    }
}

VendorLibrary::~VendorLibrary()
{
    if (handle_)
        dlclose(handle_);
}

void *VendorLibrary::ResolveSymbol(const char *name)
{
    // failure_ already holds the constructor's reason and is left as it is.
    if (!handle_)
        return nullptr;
    void *symbol = dlsym(handle_, name);
    if (!symbol)
        failure_ = {VendorFunctionMissing,
                    QStringLiteral("短信平台组件缺少功能 %1").arg(QString::fromLatin1(name))};
    return symbol;
}
