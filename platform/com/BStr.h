#pragma once
// A COM string: UTF-16 text that may be null. A null BStr and an empty one differ: a server
// reads the first as an absent text and the second as an empty one.

#include <optional>
#include <string>
#include <string_view>

namespace Com {

class BStr
{
public:
    BStr() = default;
    BStr(std::u16string_view text)
        : Value(std::u16string(text))
    {
    }
    BStr(const char16_t *text)
    {
        if (text)
            Value = std::u16string(text);
    }

    bool IsNull() const { return !Value.has_value(); }
    // The text; empty for a null string.
    std::u16string_view Text() const { return Value ? std::u16string_view(*Value) : std::u16string_view(); }

    friend bool operator==(const BStr &, const BStr &) = default;

private:
    std::optional<std::u16string> Value;
};

} // namespace Com
