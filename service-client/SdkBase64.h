#pragma once
// Base64 of RFC 4648, standard alphabet, "=" padding, no line breaks.

#include <cstdint>
#include <span>
#include <string>

std::string Base64Encode(std::span<const std::uint8_t> bytes);
