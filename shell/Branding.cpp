/*
 * Registers a Qt resource file under a root private to each object, serves pictures and texts from
 * it, and unregisters it on destruction. A failed load is only recorded in loaded_, and the
 * readers then return empty values.
 */
#include "shell/Branding.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QResource>

const QString BrandingLibrary::FileName = QStringLiteral("pelmarklib.rcc");

BrandingLibrary::BrandingLibrary(const QString &folder)
{
    static QAtomicInt counter;
    const QString base = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    path_ = base + QLatin1Char('/') + FileName;
    // A root of its own, so that two loads at once never see each other's tree.
    root_ = QStringLiteral("/branding%1").arg(counter.fetchAndAddRelaxed(1));
    loaded_ = QResource::registerResource(path_, root_);
}

BrandingLibrary::~BrandingLibrary()
{
    // Unregistering needs the same path and root as the registration, which is why both are kept.
    if (loaded_)
        QResource::unregisterResource(path_, root_);
}

QString BrandingLibrary::Resource(const QString &name) const
{
    // For the first object of a run, "LOGO" becomes ":/branding0/pelmarklib/LOGO".
    return QLatin1Char(':') + root_ + QStringLiteral("/pelmarklib/") + name;
}

QImage BrandingLibrary::Picture(const QString &name) const
{
    return loaded_ ? QImage(Resource(name)) : QImage();
}

QString BrandingLibrary::Text(int index) const
{
    if (!loaded_)
        return QString();
    QFile file(Resource(QStringLiteral("STRING/%1").arg(index)));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString BrandingLibrary::LoadFailureText()
{
    return FileName + QStringLiteral("文件加载失败");
}
