#pragma once
// A GUID (class, interface and type library identifiers) and its registry text form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Com {

struct Guid
{
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::array<std::uint8_t, 8> Data4{};

    // Accepts the text with or without braces, in either letter case.
    static constexpr std::optional<Guid> Parse(std::string_view text);
    // Upper-case hexadecimal in braces, as the registry holds it.
    std::string ToString() const;

    friend constexpr bool operator==(const Guid &, const Guid &) = default;
};

namespace Detail {

constexpr int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads `digits` hexadecimal digits at `at`; absent on any other character.
constexpr std::optional<std::uint32_t> HexField(std::string_view text, std::size_t at, std::size_t digits)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int digit = HexDigit(text[at + i]);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

} // namespace Detail

constexpr std::optional<Guid> Guid::Parse(std::string_view text)
{
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}')
            return std::nullopt;
        text = text.substr(1, 36);
    }
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    const auto data1 = Detail::HexField(text, 0, 8);
    const auto data2 = Detail::HexField(text, 9, 4);
    const auto data3 = Detail::HexField(text, 14, 4);
    if (!data1 || !data2 || !data3)
        return std::nullopt;
    Guid guid;
    guid.Data1 = *data1;
    guid.Data2 = static_cast<std::uint16_t>(*data2);
    guid.Data3 = static_cast<std::uint16_t>(*data3);
    constexpr std::size_t byteAt[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (std::size_t i = 0; i < 8; ++i) {
        const auto byte = Detail::HexField(text, byteAt[i], 2);
        if (!byte)
            return std::nullopt;
        guid.Data4[i] = static_cast<std::uint8_t>(*byte);
    }
    return guid;
}

// A GUID written in the source; a malformed text fails the build.
consteval Guid GuidLiteral(std::string_view text)
{
    return Guid::Parse(text).value();
}

} // namespace Com
