#pragma once
// The system's message for a COM result, as a Chinese Windows shows it (UTF-8), for the error
// the program reports when it cannot create a class.

#include "platform/com/Result.h"

#include <string>

namespace Com {

// Codes without a text of their own give "未指定的错误" followed by the code in hexadecimal.
std::string ResultText(HRESULT result);

} // namespace Com
