#pragma once
// GBK, the ANSI code page of the texts Sandrel sends and receives, converted with iconv.
// Characters GBK cannot hold become "?", as the system's ANSI conversion does.

#include <string>
#include <string_view>

namespace SandrelGbk {

std::string FromUtf16(std::u16string_view text);
std::u16string ToUtf16(std::string_view gbk);
std::string FromUtf8(std::string_view text);
std::string ToUtf8(std::string_view gbk);

} // namespace SandrelGbk
