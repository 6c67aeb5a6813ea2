/*
 * Stores a scrambled value behind a mark, and reads it back only when the mark is there and the
 * rest unscrambles.
 */
#include "core/ProtectedValue.h"

#include "core/Gbk.h"
#include "core/IniFileRM.h"

namespace ProtectedValue {

namespace {
const QString ProtectedMark = QStringLiteral("RM:");
}

QString Protect(const QString &clear)
{
    if (clear.isEmpty())
        return clear;
    return ProtectedMark + QString::fromLatin1(TIniFileRM::ScrambleValue(Gbk::Encode(clear)));
}

bool IsProtected(const QString &stored)
{
    return stored.startsWith(ProtectedMark) && TIniFileRM::UnscrambleValue(stored.mid(ProtectedMark.size()).toLatin1());
}

QString Reveal(const QString &stored)
{
    if (!stored.startsWith(ProtectedMark))
        return stored;
    // Marked text that does not unscramble comes back whole, mark included, just as IsProtected
    // denies it.
    const auto bytes = TIniFileRM::UnscrambleValue(stored.mid(ProtectedMark.size()).toLatin1());
    return bytes ? Gbk::Decode(*bytes) : stored;
}

} // namespace ProtectedValue
