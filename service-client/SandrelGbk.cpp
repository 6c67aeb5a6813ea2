/*
 * Converts text between GBK and UTF-16LE or UTF-8 through iconv. Each public function builds a
 * converter for one direction, runs the whole input through it and lets its destructor close the
 * descriptor. UTF-16 travels as raw bytes, viewed in place on the way in and rebuilt from byte
 * pairs on the way out.
 */
#include "service-client/SandrelGbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace {

class CConverter
{
public:
    CConverter(const char *to, const char *from) : Descriptor(iconv_open(to, from)) {}
    ~CConverter()
    {
        // iconv_open reports failure as -1 cast to iconv_t, which is no descriptor to close.
        if (Descriptor != reinterpret_cast<iconv_t>(-1))
            iconv_close(Descriptor);
    }
    CConverter(const CConverter &) = delete;
    CConverter &operator=(const CConverter &) = delete;

    // Converts the bytes; an input unit that cannot be converted (unitSize bytes, or an
    // incomplete sequence at the end) becomes the replacement.
    std::string Run(std::string_view input, size_t unitSize, std::string_view replacement)
    {
        std::string output;
        // Without a descriptor the result is empty, just as for empty input.
        if (Descriptor == reinterpret_cast<iconv_t>(-1))
            return output;
        output.reserve(input.size() * 2);
        char *in = const_cast<char *>(input.data());
        size_t inLeft = input.size();
        char buffer[4096];
        while (inLeft > 0) {
            char *out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t done = iconv(Descriptor, &in, &inLeft, &out, &outLeft);
            output.append(buffer, out - buffer);
            // E2BIG only means the buffer is full: in and inLeft have moved on, so the next round
            // continues there with an empty buffer.
            if (done != static_cast<size_t>(-1) || errno == E2BIG)
                continue;
            output.append(replacement);
            // EINVAL is a sequence cut off at the end, so all that is left goes for one
            // replacement. The min keeps inLeft from wrapping below zero.
            const size_t skip = errno == EINVAL ? inLeft : std::min(unitSize, inLeft);
            in += skip;
            inLeft -= skip;
            iconv(Descriptor, nullptr, nullptr, nullptr, nullptr);
        }
        return output;
    }

private:
    iconv_t Descriptor;
};

std::string_view BytesOf(std::u16string_view text)
{
    // The view borrows the text's storage and is UTF-16LE only on a little-endian host.
    return {reinterpret_cast<const char *>(text.data()), text.size() * sizeof(char16_t)};
}

std::u16string Utf16Of(const std::string &bytes)
{
    std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
    // Low byte first: 0x2D 0x4E becomes U+4E2D. The division above leaves out an odd last byte.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i])
                                        | static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return text;
}

} // namespace

namespace SandrelGbk {

std::string FromUtf16(std::u16string_view text)
{
    // A surrogate pair that GBK cannot hold is skipped one unit at a time: two "?" at most.
    return CConverter("GBK", "UTF-16LE").Run(BytesOf(text), sizeof(char16_t), "?");
}

std::u16string ToUtf16(std::string_view gbk)
{
    // The explicit length keeps the zero byte of the UTF-16LE "?". A single byte would shift every
    // later unit.
    return Utf16Of(CConverter("UTF-16LE", "GBK").Run(gbk, 1, std::string_view("?\0", 2)));
}

std::string FromUtf8(std::string_view text)
{
    return CConverter("GBK", "UTF-8").Run(text, 1, "?");
}

std::string ToUtf8(std::string_view gbk)
{
    return CConverter("UTF-8", "GBK").Run(gbk, 1, "?");
}

} // namespace SandrelGbk
