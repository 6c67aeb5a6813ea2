/*
 * Converts between Qt strings and COM strings with explicit lengths, so neither direction searches
 * for a terminating zero.
 */
#include "messaging/BStrText.h"

#include <string_view>

Com::BStr ToBStr(const QString &text)
{
    return Com::BStr(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), text.size()));
}

QString FromBStr(const Com::BStr &text)
{
    const std::u16string_view view = text.Text();
    return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
}
