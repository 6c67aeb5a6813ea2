#pragma once
// The Chinese lunar calendar of 1900 ... 2100, one 16-bit word per lunar year: bits 15 ... 4 the
// lengths of months 1 ... 12 (month m at bit 16 - m; 1 = 30 days, 0 = 29), the low four bits the
// leap month (0 none), or 15 when the year has none and the year before has a 30-day leap month.

#include <cstdint>

namespace LunarYearTable {

inline constexpr int FirstYear = 1900;
inline constexpr int LastYear = 2100;

// The word of a year FirstYear ... LastYear; 0 outside.
std::uint16_t Word(int year);
// Days from lunar 1900-01-01 (1900-01-31) to the first day of a year FirstYear ... LastYear + 1
// (the day after the last lunar year); -1 outside.
int YearStart(int year);

} // namespace LunarYearTable
