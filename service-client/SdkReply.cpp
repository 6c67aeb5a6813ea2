/*
 * Cuts values out of a tagged reply and turns them into numbers. The tag functions search for the
 * first plain match, with no regard to nesting, attributes or letter case, and return views into
 * the caller's text, so that text must outlive the result. Calling TagValue again on what
 * AfterClosingTag returns walks through repeated tags. The number readers differ on bad input:
 * ReadInteger gives 0 or a saturated value, ReadDecimal an empty optional.
 */
#include "service-client/SdkReply.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

std::string OpeningTag(std::string_view name)
{
    return "<" + std::string(name) + ">";
}

std::string ClosingTag(std::string_view name)
{
    return "</" + std::string(name) + ">";
}

} // namespace

std::string_view TagValue(std::string_view text, std::string_view name)
{
    const size_t close = text.find(ClosingTag(name));
    if (close == std::string_view::npos)
        return {};
    const std::string open = OpeningTag(name);
    const size_t start = text.find(open);
    // With the name "ab" and the value "12" at the start of the text, start is 0, the opening tag
    // has 4 characters and close is 6, which leaves 2 characters from position 4. The test must
    // precede the subtraction below, whose unsigned result would wrap if the opening tag stood
    // later.
    if (start == std::string_view::npos || start + open.size() > close)
        return {};
    return text.substr(start + open.size(), close - start - open.size());
}

std::string_view AfterClosingTag(std::string_view text, std::string_view name)
{
    const std::string close = ClosingTag(name);
    const size_t at = text.find(close);
    return at == std::string_view::npos ? std::string_view() : text.substr(at + close.size());
}

bool HasClosingTag(std::string_view text, std::string_view name)
{
    return text.find(ClosingTag(name)) != std::string_view::npos;
}

int ReadInteger(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        value = value * 10 + (text[at] - '0');
        // The bound is one above INT_MAX because INT_MIN has that magnitude. Stopping here also
        // keeps the next multiplication by ten far inside long long.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break; // out of range: saturate instead of overflowing
    }
    value = negative ? -value : value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::optional<double> ReadDecimal(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    // from_chars takes no '+'; it reads "nan" and "inf", which are no balance.
    if (at < text.size() && text[at] == '+' && at + 1 < text.size() && text[at + 1] != '-')
        ++at;
    const size_t digits = at < text.size() && text[at] == '-' ? at + 1 : at;
    const auto isDigit = [&](size_t i) { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
    // Lets "5" and "-.5" through and stops "-", "." and "nan" before from_chars sees them.
    if (!isDigit(digits) && !(digits < text.size() && text[digits] == '.' && isDigit(digits + 1)))
        return std::nullopt;
    // from_chars ignores the process locale, which a Qt host program sets from the environment.
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    (void)end;
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}
