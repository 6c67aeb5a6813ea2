/*
 * Walks ICU's Chinese calendar one day at a time, at noon UTC, and collects the lunar dates it
 * reports. Days hands those dates out as they come, Years groups them into months and counts the
 * days of each, and Encode packs grouped years into one word per year. LunarAt marks a failed ICU
 * call with year 0, on which Days and Years drop what they have gathered and return an empty
 * vector.
 */
#include "calendar/tools/IcuChineseCalendar.h"

#include <unicode/ucal.h>

#include <memory>

namespace {

// ICU counts Chinese years from 2637 BCE.
constexpr int IcuYearOffset = 2637;
constexpr double MillisecondsPerDay = 86400000.0;

struct CalendarCloser
{
    void operator()(UCalendar *calendar) const { ucal_close(calendar); }
};
using CalendarHandle = std::unique_ptr<UCalendar, CalendarCloser>;

CalendarHandle OpenCalendar(const char *locale)
{
    static const UChar utc[] = {'U', 'T', 'C', 0};
    UErrorCode status = U_ZERO_ERROR;
    CalendarHandle calendar(ucal_open(utc, -1, locale, UCAL_DEFAULT, &status));
    return U_SUCCESS(status) ? std::move(calendar) : CalendarHandle();
}

// Noon of the Gregorian date, as milliseconds since 1970 (UTC).
double NoonOf(int year, int month, int day)
{
    CalendarHandle gregorian = OpenCalendar("en@calendar=gregorian");
    if (!gregorian)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    ucal_clear(gregorian.get());
    // ICU counts months from 0, hence month - 1. The calendar opens at the current time, so it is
    // cleared first and no stray milliseconds remain.
    ucal_setDateTime(gregorian.get(), year, month - 1, day, 12, 0, 0, &status);
    return ucal_getMillis(gregorian.get(), &status);
}

IcuLunarDate LunarAt(UCalendar *chinese, double millis)
{
    UErrorCode status = U_ZERO_ERROR;
    ucal_setMillis(chinese, millis, &status);
    IcuLunarDate date;
    // Extended year 4661, for example, becomes 2024.
    date.year = ucal_get(chinese, UCAL_EXTENDED_YEAR, &status) - IcuYearOffset;
    date.month = ucal_get(chinese, UCAL_MONTH, &status) + 1;
    date.leap = ucal_get(chinese, UCAL_IS_LEAP_MONTH, &status) != 0;
    date.day = ucal_get(chinese, UCAL_DATE, &status);
    // ICU calls do nothing once status holds an error, so this one check covers all the calls
    // above.
    return U_SUCCESS(status) ? date : IcuLunarDate();
}

} // namespace

namespace IcuChineseCalendar {

std::vector<IcuLunarDate> Days(int year, int month, int day, int count)
{
    CalendarHandle chinese = OpenCalendar("zh@calendar=chinese");
    if (!chinese)
        return {};
    std::vector<IcuLunarDate> days;
    double millis = NoonOf(year, month, day);
    for (int i = 0; i < count; ++i, millis += MillisecondsPerDay) {
        days.push_back(LunarAt(chinese.get(), millis));
        if (days.back().year == 0)
            return {};
    }
    return days;
}

std::vector<IcuLunarYear> Years(int first, int last)
{
    CalendarHandle chinese = OpenCalendar("zh@calendar=chinese");
    if (!chinese)
        return {};
    // Lunar New Year never comes before 21 January.
    double millis = NoonOf(first, 1, 20);
    IcuLunarDate date = LunarAt(chinese.get(), millis);
    // 20 January still lies in the old lunar year, so the walk goes forward to day 1 of month 1.
    // For 2024 it starts at day 10 of month 12 of 2023 and stops at 10 February.
    while (date.year != 0 && !(date.year == first && date.month == 1 && date.day == 1 && !date.leap)) {
        millis += MillisecondsPerDay;
        date = LunarAt(chinese.get(), millis);
    }
    std::vector<IcuLunarYear> years;
    while (date.year != 0 && date.year <= last) {
        if (years.empty() || years.back().year != date.year)
            years.push_back({date.year, {}});
        // The walk enters on the first day of a month, so a month exists before its days are
        // counted below.
        if (date.day == 1)
            years.back().months.push_back({date.month, date.leap, 0});
        ++years.back().months.back().days;
        millis += MillisecondsPerDay;
        date = LunarAt(chinese.get(), millis);
    }
    if (date.year == 0)
        return {};
    return years;
}

bool Encode(const std::vector<IcuLunarYear> &years, std::vector<unsigned> &words)
{
    words.clear();
    bool longLeapBefore = false;
    for (const IcuLunarYear &year : years) {
        unsigned word = 0;
        unsigned leapMonth = 0;
        bool longLeap = false;
        for (const IcuLunarMonth &month : year.months) {
            if (month.leap) {
                leapMonth = unsigned(month.number);
                longLeap = month.days == 30;
            } else if (month.days == 30) {
                // Month 1 sets bit 15 and month 12 sets bit 4, which leaves the lowest four bits
                // for the leap month.
                word |= 1u << (16 - month.number);
            }
        }
        // A 30-day leap month is recorded in the following year's word as 15 in the low bits. That
        // year then has no room for a leap month of its own, so Encode gives up.
        if (longLeapBefore) {
            if (leapMonth != 0)
                return false;
            leapMonth = 15;
        }
        words.push_back(word | leapMonth);
        longLeapBefore = longLeap;
    }
    return true;
}

} // namespace IcuChineseCalendar
