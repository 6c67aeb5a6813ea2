/*
 * Converts between UTF-16 BStr text and GBK bytes through iconv. Both directions go through
 * Convert, which takes raw bytes, so ToAnsi first lays its units out as little-endian bytes and
 * FromAnsi joins them again afterwards. A null string stays apart from an empty one: it returns
 * before any conversion, as nullopt or as a null BStr.
 */
#include "platform/com/BStr.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace Com {

namespace {

// One iconv conversion; on a sequence the target cannot hold or the source does not form, it
// writes `replacement` and steps over one source unit (`unitSize` bytes).
std::string Convert(const char *to, const char *from, std::string_view source, std::size_t unitSize,
                    std::string_view replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string result;
    char buffer[1024];
    char *in = const_cast<char *>(source.data());
    std::size_t inLeft = source.size();
    while (inLeft > 0) {
        char *out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
        result.append(buffer, out);
        // E2BIG only says that the buffer is full; the next turn goes on with an emptied one.
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            result.append(replacement);
            // A source cut off in mid-unit can leave fewer bytes than unitSize, and inLeft is
            // unsigned, so the step is capped.
            const std::size_t skip = std::min(unitSize, inLeft);
            in += skip;
            inLeft -= skip;
        }
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv_close(cd);
    return result;
}

} // namespace

std::optional<std::string> ToAnsi(const BStr &text)
{
    if (text.IsNull())
        return std::nullopt;
    std::string utf16le;
    utf16le.reserve(text.Text().size() * 2);
    for (const char16_t unit : text.Text()) {
        // Low byte first: 0x4E2D becomes 2D 4E.
        utf16le.push_back(static_cast<char>(unit & 0xFF));
        utf16le.push_back(static_cast<char>(unit >> 8));
    }
    return Convert("GBK", "UTF-16LE", utf16le, 2, "?");
}

BStr FromAnsi(std::optional<std::string_view> text)
{
    if (!text)
        return BStr();
    // The replacement is U+FFFD in little-endian bytes.
    const std::string bytes = Convert("UTF-16LE", "GBK", *text, 1, std::string("\xFD\xFF", 2));
    std::u16string utf16(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < utf16.size(); ++i)
        utf16[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i])
                                         | static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return BStr(utf16);
}

} // namespace Com
