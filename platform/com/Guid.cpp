/*
 * Prints a GUID in the form that Guid::Parse reads back.
 */
#include "platform/com/Guid.h"

#include <cstdio>

namespace Com {

std::string Guid::ToString() const
{
    // 38 characters, braces and hyphens included, and the ending null.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(Data1), static_cast<unsigned>(Data2), static_cast<unsigned>(Data3),
                  Data4[0], Data4[1], Data4[2], Data4[3], Data4[4], Data4[5], Data4[6], Data4[7]);
    return text;
}

} // namespace Com
