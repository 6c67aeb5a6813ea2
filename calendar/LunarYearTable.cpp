#include "calendar/LunarYearTable.h"

#include <iterator>

namespace {

// Written by calendar/tools/LunarTableGenerator.cpp from ICU's Chinese calendar; the tests
// compare it with ICU day by day.
const std::uint16_t LunarYearWords[] = {
#include "calendar/LunarYearTable.inc"
};

static_assert(std::size(LunarYearWords) == LunarYearTable::LastYear - LunarYearTable::FirstYear + 2);

} // namespace

namespace LunarYearTable {

std::uint16_t Word(int year)
{
    if (year < FirstYear || year > LastYear + 1)
        return 0;
    return LunarYearWords[year - FirstYear];
}

} // namespace LunarYearTable
