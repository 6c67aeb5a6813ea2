#pragma once
// The Chinese calendar as ICU computes it, read month by month: the source of the lunar year table
// and what the tests compare the table with.

#include <vector>

struct IcuLunarMonth
{
    int number = 0; // 1 ... 12
    bool leap = false;
    int days = 0;   // 29 or 30
};

struct IcuLunarYear
{
    int year = 0;
    std::vector<IcuLunarMonth> months; // in calendar order, the leap month after its regular month
};

struct IcuLunarDate
{
    int year = 0;
    int month = 0;
    bool leap = false;
    int day = 0;
};

namespace IcuChineseCalendar {

// The lunar dates of count days from a Gregorian date on; empty when ICU fails.
std::vector<IcuLunarDate> Days(int year, int month, int day, int count);
// The lunar years first ... last whole; empty when ICU fails.
std::vector<IcuLunarYear> Years(int first, int last);
// The table words of every year but the last (whose word only says whether the year before
// has a 30-day leap month); false when two years in a row have leap months.
bool Encode(const std::vector<IcuLunarYear> &years, std::vector<unsigned> &words);

} // namespace IcuChineseCalendar
