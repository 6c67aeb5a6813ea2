/*
 * Turns a text into a QUrl that has a host and the scheme http or https, or into an invalid one.
 */
#include "records/WebAddress.h"

#include <QRegularExpression>

QUrl WebAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    static const QRegularExpression schemePrefix(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    QUrl url(schemePrefix.match(trimmed).hasMatch() ? trimmed : QStringLiteral("http://") + trimmed,
             QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A text like mailto:someone already has a scheme, gets no prefix and fails here.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return QUrl();
    return url;
}
