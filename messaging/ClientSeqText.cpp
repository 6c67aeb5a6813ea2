/*
 * Reads a 32-bit sequence number from text and builds its list entry and search pattern.
 */
#include "messaging/ClientSeqText.h"

#include <limits>

std::optional<std::uint32_t> ParseClientSeq(const QString &text)
{
    const QString trimmed = text.trimmed();
    // isDigit also accepts the digits of other scripts, which lie above '9'.
    for (QChar c : trimmed)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    // Empty text passes the loop but fails here; 4294967296 parses and is one too large.
    bool ok = false;
    const qulonglong value = trimmed.toULongLong(&ok);
    if (!ok || value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

QString ClientSeqListEntry(std::uint32_t clientSeq)
{
    return QLatin1Char('|') + QString::number(clientSeq) + QLatin1Char('|');
}

QString ClientSeqListPattern(std::uint32_t clientSeq)
{
    return QLatin1Char('%') + ClientSeqListEntry(clientSeq) + QLatin1Char('%');
}
