#pragma once
// The texts of GetErrorDesc: the service's result codes and the local codes (all the default).

#include <string>
#include <string_view>

// UTF-8 text of a result code.
std::string_view ErrorDescUtf8(int index);
// The same text in GBK, as the library hands it out.
std::string GetErrorDesc(int index);
