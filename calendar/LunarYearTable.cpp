#include "calendar/LunarYearTable.h"

#include <array>

namespace {

// Written by calendar/tools/make_lunar_table.py from the published calendar; the tests check it
// day by day against two independent calendars.
constexpr std::uint16_t LunarYearWords[] = {
#include "calendar/LunarYearTable.inc"
};
constexpr int YearCount = LunarYearTable::LastYear - LunarYearTable::FirstYear + 1;
static_assert(std::size(LunarYearWords) == YearCount);
// The word after the table would tell the length of the last year's leap month: it has none.
static_assert((LunarYearWords[YearCount - 1] & 0xF) == 0);

constexpr int LengthOfYear(int index)
{
    const std::uint16_t word = LunarYearWords[index];
    int days = 12 * 29;
    for (int bit = 4; bit < 16; ++bit)
        days += (word >> bit) & 1;
    const int leap = word & 0xF;
    if (leap != 0 && leap != 15)
        days += index + 1 < YearCount && (LunarYearWords[index + 1] & 0xF) == 15 ? 30 : 29;
    return days;
}

// The first day of each year and of the year after the last, so a conversion needs no walk
// through the years before it.
constexpr std::array<int, YearCount + 1> YearStarts = [] {
    std::array<int, YearCount + 1> starts{};
    for (int index = 0; index < YearCount; ++index)
        starts[index + 1] = starts[index] + LengthOfYear(index);
    return starts;
}();

} // namespace

namespace LunarYearTable {

std::uint16_t Word(int year)
{
    if (year < FirstYear || year > LastYear)
        return 0;
    return LunarYearWords[year - FirstYear];
}

int YearStart(int year)
{
    if (year < FirstYear || year > LastYear + 1)
        return -1;
    return YearStarts[year - FirstYear];
}

} // namespace LunarYearTable
