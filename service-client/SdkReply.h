#pragma once
// Reading the service's tagged replies.

#include <optional>
#include <string_view>

// The text between the first "<name>" and the first "</name>"; empty when either tag is
// missing or the opening tag stands after the closing one.
std::string_view TagValue(std::string_view text, std::string_view name);
// The text after the first "</name>"; empty when there is none.
std::string_view AfterClosingTag(std::string_view text, std::string_view name);
bool HasClosingTag(std::string_view text, std::string_view name);

// Leading white space, an optional sign and digits; anything else reads as 0.
int ReadInteger(std::string_view text);
// A finite decimal number after leading white space: an optional sign, digits with an optional
// fraction, an optional exponent (what follows it is ignored). Nothing for any other text:
// "nan", "inf", hexadecimal, a value beyond the range of double.
std::optional<double> ReadDecimal(std::string_view text);
