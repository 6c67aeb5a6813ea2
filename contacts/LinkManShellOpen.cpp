/*
 * Decides whether a text names a web page or a local document and hands what passes to the
 * desktop. ShellOpenFile opens only what OpenableTarget returns, whose file branches ask
 * IsDocument, which in turn checks the file's type with IsProgramType. OpenMessengerLink does not
 * go through OpenableTarget, which would turn the messenger's own scheme down.
 */
#include "contacts/LinkManShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

bool IsProgramType(const QMimeType &type)
{
    static const char *const programTypes[] = {
        "application/x-executable",       "application/x-sharedlib",  "application/x-desktop",
        "application/x-shellscript",      "application/x-ms-dos-executable", "application/x-msdownload",
        "application/x-msi",              "application/x-perl",       "application/x-python",
        "text/x-python",                  "application/x-ruby",       "application/java-archive",
        "application/x-java-archive",     "application/vnd.appimage", "application/x-iso9660-appimage",
        "application/x-csh",              "application/x-mach-binary", "application/x-elf",
        "application/x-pie-executable",   "application/x-core",       "application/x-bat",
        "application/x-object",
    };
    for (const char *name : programTypes) {
        // inherits also matches through parent types, so a type derived from a listed one counts
        // as a program.
        if (type.inherits(QLatin1String(name)))
            return true;
    }
    return false;
}

bool IsDocument(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.isExecutable())
        return false;
    const QMimeDatabase mimes;
    // MatchDefault may look at the content, MatchExtension at the name alone; either one pointing
    // to a program refuses the file.
    return !IsProgramType(mimes.mimeTypeForFile(info, QMimeDatabase::MatchDefault))
        && !IsProgramType(mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension));
}

} // namespace

QUrl OpenableTarget(const QString &pathOrAddress)
{
    const QString text = pathOrAddress.trimmed();
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Web links are settled first; one without a host yields the invalid QUrl.
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return url.host().isEmpty() ? QUrl() : url;
    if (scheme == QLatin1String("file"))
        return IsDocument(url.toLocalFile()) ? QUrl::fromLocalFile(url.toLocalFile()) : QUrl();
    // Tried before the web guess, so the name of an existing file is never read as a host.
    // Relative names are made absolute, as a file URL needs.
    if (QFileInfo::exists(text))
        return IsDocument(text) ? QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath()) : QUrl();
    // "c:" or "mailto:" and the like are neither files here nor web pages.
    if (!scheme.isEmpty() && text.contains(QLatin1String("://")))
        return {};
    if (text.contains(QLatin1Char(':')) && !text.contains(QLatin1Char('.')))
        return {};
    const QUrl web(QStringLiteral("http://") + text, QUrl::StrictMode);
    // The host must contain a dot, so a single word such as "hello" is not opened as a page.
    if (!web.isValid() || web.host().isEmpty() || !web.host().contains(QLatin1Char('.')))
        return {};
    return web;
}

bool ShellOpenFile(const QString &pathOrAddress)
{
    const QUrl target = OpenableTarget(pathOrAddress);
    return target.isValid() && QDesktopServices::openUrl(target);
}

bool OpenMessengerLink(const QString &address)
{
    return !address.isEmpty() && QDesktopServices::openUrl(QUrl(address));
}
