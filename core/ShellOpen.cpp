#include "core/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// Types the desktop would run rather than show.
const char *const RunnableTypes[] = {
    "application/x-executable",   "application/x-sharedlib",      "application/x-pie-executable",
    "application/x-desktop",      "application/x-shellscript",    "application/x-ms-dos-executable",
    "application/x-msdownload",   "application/x-msi",            "application/vnd.microsoft.portable-executable",
    "application/x-java-archive", "application/x-appimage",       "application/x-perl",
    "text/x-python",              "text/x-python3",               "application/x-ruby",
    "application/x-python",       "application/x-csh",            "application/x-mach-binary",
    "application/x-elf",          "application/x-core",           "application/x-bat",
    "application/x-object",       "application/java-archive",     "application/vnd.appimage",
    "application/x-iso9660-appimage",
};

bool IsRunnable(const QFileInfo &file)
{
    if (!file.isFile())
        return true;
    if (file.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
        return true;
    if (file.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return true;
    const QMimeDatabase mimes;
    for (const QMimeType &type : {mimes.mimeTypeForFile(file, QMimeDatabase::MatchExtension),
                                  mimes.mimeTypeForFile(file, QMimeDatabase::MatchContent)}) {
        for (const char *runnable : RunnableTypes)
            if (type.inherits(QLatin1String(runnable)))
                return true;
    }
    return false;
}

ShellOpenCheck Refused(const QString &reason, const QString &path)
{
    return {QUrl(), reason + path};
}

} // namespace

ShellOpenCheck CheckShellOpen(const QString &path)
{
    const QUrl asUrl(path, QUrl::StrictMode);
    const QString scheme = asUrl.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (asUrl.host().isEmpty())
            return Refused(QStringLiteral("链接地址不正确：\n"), path);
        return {asUrl, QString()};
    }
    // One letter before ":" is a Windows drive in an old stored path, not a scheme.
    const bool isFileUrl = scheme == QLatin1String("file");
    if (!isFileUrl && scheme.size() > 1)
        return Refused(QStringLiteral("只能打开文档和网页链接：\n"), path);
    const QFileInfo file(isFileUrl ? asUrl.toLocalFile() : path);
    if (!file.exists())
        return Refused(QStringLiteral("找不到文件：\n"), path);
    if (file.isDir())
        return Refused(QStringLiteral("只能打开文档和网页链接：\n"), path);
    if (IsRunnable(file))
        return Refused(QStringLiteral("为安全起见，不打开程序、脚本或启动器：\n"), path);
    return {QUrl::fromLocalFile(file.absoluteFilePath()), QString()};
}

QUrl OpenableTarget(const QString &pathOrAddress)
{
    const QString text = pathOrAddress.trimmed();
    if (text.isEmpty())
        return {};
    const ShellOpenCheck check = CheckShellOpen(text);
    if (check.refusal.isEmpty())
        return check.url;
    if (QFileInfo::exists(text))
        return {};
    // "c:" or "mailto:" and the like are neither files here nor web pages.
    if (text.contains(QLatin1String("://")) || (text.contains(QLatin1Char(':')) && !text.contains(QLatin1Char('.'))))
        return {};
    const QUrl web(QStringLiteral("http://") + text, QUrl::StrictMode);
    if (!web.isValid() || web.host().isEmpty() || !web.host().contains(QLatin1Char('.')))
        return {};
    return web;
}

bool OpenWithDesktop(const QString &pathOrAddress)
{
    const QUrl target = OpenableTarget(pathOrAddress);
    return target.isValid() && QDesktopServices::openUrl(target);
}
