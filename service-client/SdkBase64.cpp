/*
 * Encodes bytes as Base64 text, three bytes to four characters, and pads a shorter last group.
 */
#include "service-client/SdkBase64.h"

std::string Base64Encode(std::span<const std::uint8_t> bytes)
{
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // The division rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        const std::uint32_t group = bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2];
        text.push_back(Alphabet[group >> 18 & 63]);
        text.push_back(Alphabet[group >> 12 & 63]);
        text.push_back(Alphabet[group >> 6 & 63]);
        text.push_back(Alphabet[group & 63]);
    }
    const size_t rest = bytes.size() - at;
    if (rest > 0) {
        // Missing bytes count as zero bits. The single byte 0x4D gives indexes 19 and 16, hence
        // "TQ==".
        const std::uint32_t group = bytes[at] << 16 | (rest == 2 ? bytes[at + 1] << 8 : 0);
        text.push_back(Alphabet[group >> 18 & 63]);
        text.push_back(Alphabet[group >> 12 & 63]);
        text.push_back(rest == 2 ? Alphabet[group >> 6 & 63] : '=');
        text.push_back('=');
    }
    return text;
}
