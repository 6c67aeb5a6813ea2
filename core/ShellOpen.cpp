#include "core/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// Types the desktop would hand to a loader, an interpreter or an installer rather than show.
// A type counts with every type that inherits it (scripts inherit application/x-executable).
const char *const RunnableTypes[] = {
    // programs and libraries
    "application/x-executable", "application/x-pie-executable", "application/x-sharedlib",
    "application/x-mach-binary", "application/x-elf", "application/x-object", "application/x-core",
    "application/x-ms-dos-executable", "application/x-ms-ne-executable", "application/x-msdownload",
    "application/vnd.microsoft.portable-executable", "application/x-java", "application/x-python-bytecode",
    // scripts whose interpreter the desktop may start
    "application/x-shellscript", "application/x-csh", "application/x-perl", "application/x-ruby",
    "application/x-python", "text/x-python", "text/x-python3", "application/x-php", "text/tcl", "text/x-tcl",
    "application/javascript", "application/ecmascript", "text/vbscript", "application/x-bat",
    "application/x-powershell", "text/x-ms-regedit",
    // launchers
    "application/x-desktop", "application/x-java-jnlp-file", "application/x-ms-shortcut",
    "application/x-mswinurl", "application/x-ms-application", "application/x-ica",
    // archives that run or install themselves
    "application/x-java-archive", "application/java-archive", "application/x-appimage",
    "application/vnd.appimage", "application/x-iso9660-appimage", "application/x-msi",
    "application/vnd.debian.binary-package", "application/x-rpm", "application/vnd.flatpak",
    "application/vnd.flatpak.ref", "application/vnd.flatpak.repo", "application/vnd.snap",
    "application/vnd.android.package-archive", "application/x-xpinstall",
    "application/vnd.openofficeorg.extension",
};

// The same by name, for Windows types the local type database may not know but a compatibility
// layer would run, and for those above whose name alone is enough.
const char *const RunnableSuffixes[] = {
    "exe", "com", "scr", "pif", "cpl", "dll", "msi", "msp", "mst", "bat", "cmd", "vbs", "vbe", "js", "jse",
    "wsf", "wsh", "hta", "ps1", "psm1", "reg", "lnk", "url", "application", "appref-ms", "xbap", "gadget",
    "jar", "jnlp", "class", "desktop", "appimage", "run", "sh", "bash", "zsh", "ksh", "csh", "fish",
    "py", "pyw", "pyc", "pl", "rb", "php", "lua", "tcl", "deb", "rpm", "snap", "flatpak", "flatpakref",
    "flatpakrepo", "apk", "xpi", "oxt", "ica",
};

bool IsRunnable(const QFileInfo &file)
{
    if (!file.isFile())
        return true;
    if (file.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
        return true;
    for (const char *suffix : RunnableSuffixes)
        if (file.suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0)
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
