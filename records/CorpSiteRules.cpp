/*
 * Decides which addresses the channel browser accepts and what its home button and progress bar
 * show, relying on WebAddress to give an invalid URL for text it refuses.
 */
#include "records/CorpSiteRules.h"

#include "records/WebAddress.h"

namespace CorpSiteRules {

bool MayLoad(const QUrl &url)
{
    if (url == QUrl(BlankAddress))
        return true;
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

QString AddressProblem(const QString &address)
{
    if (address.trimmed().isEmpty() || WebAddress(address).isValid())
        return QString();
    return RefusedText + address.trimmed();
}

QUrl HomeUrl(const QString &homeAddress)
{
    const QString trimmed = homeAddress.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(BlankAddress, Qt::CaseInsensitive) == 0)
        return QUrl(BlankAddress);
    return WebAddress(trimmed);
}

int ShownProgress(int progress, int maximum)
{
    // With a maximum of 100, 89 is shown as 89, but 90 and above as 0.
    return progress >= maximum - 10 ? 0 : progress;
}

} // namespace CorpSiteRules
