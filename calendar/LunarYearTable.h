#pragma once
// The Chinese lunar calendar of 1900 ... 2100, one 16-bit word per lunar year: bits 15 ... 4 the
// lengths of months 1 ... 12 (month m at bit 16 - m; 1 = 30 days, 0 = 29), the low four bits the
// leap month (0 none), or 15 when the year has none and the year before has a 30-day leap month.

#include <cstdint>

namespace LunarYearTable {

inline constexpr int FirstYear = 1900;
inline constexpr int LastYear = 2100;

// The word of a year FirstYear ... LastYear + 1 (the last only tells the leap month before it);
// 0 outside.
std::uint16_t Word(int year);

} // namespace LunarYearTable
