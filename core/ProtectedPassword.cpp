/*
 * Passwords become GBK bytes, are scrambled and kept as Latin-1 text; Recover takes the same steps
 * backwards.
 */
#include "core/ProtectedPassword.h"

#include "core/Gbk.h"
#include "core/IniFileRM.h"

namespace ProtectedPassword {

QString Protect(const QString &clearText)
{
    return QString::fromLatin1(TIniFileRM::ScrambleValue(Gbk::Encode(clearText)));
}

QString Recover(const QString &storedText)
{
    const auto bytes = TIniFileRM::UnscrambleValue(storedText.toLatin1());
    return bytes ? Gbk::Decode(*bytes) : storedText;
}

} // namespace ProtectedPassword
