#pragma once
// The date arithmetic of the lunar month calendar: Gregorian and lunar dates of 1900-01-31 ...
// 2100-12-31 over the lunar year table, the stem-branch numbers, the 24 solar terms from their
// table, and the texts of days, months, years and weekdays. No widgets: TLssCalendar draws with
// it.

#include <QDate>
#include <QDateTime>
#include <QString>

// A lunar date; a zeroed record (day 0) stands for none.
struct THzDate
{
    int year = 0;
    int month = 0; // 1 ... 12
    int day = 0;   // 1 ... 30
    bool leap = false;

    bool operator==(const THzDate &) const = default;
};

// Sexagenary numbers of a date's year, month and day (TLssCalendar::cyclical shows them).
struct GanZhiNumbers
{
    bool valid = false;
    int year = 0;
    int month = 0;
    int day = 0;
};

class LunarDateArithmetic
{
public:
    static int DaysOfLunarYear(int year);
    static int leapMonth(int year);
    static int daysofleapMonth(int year);
    static int Daysofmonth(int year, int month);

    // The first and last Gregorian day the conversion covers.
    static QDate FirstConvertibleDate();
    static QDate LastConvertibleDate();
    static THzDate ToLunar(const QDate &date);
    // 0001-01-01 when ChkHzDate refuses the date.
    static QDate ToGreg(const THzDate &lunar);
    // A lunar date that exists and whose Gregorian day the conversion covers.
    static bool ChkHzDate(const THzDate &lunar);

    // Not valid outside the years 1900 ... 2100.
    static GanZhiNumbers GetGZ(const QDate &date);
    static QString cyclical(int number);
    static QString GetAnimal(int number);
    // Moment of solar term n (0 小寒 ... 23 冬至) of the year, in China's clock time; invalid
    // outside the years 1899 ... 2101.
    static QDateTime sTerm(int year, int n);
    static QString SolarTermName(int n);
    // The solar term that falls on the day, or "".
    static QString GetJQ(const QDate &date);

    static QString FormatLunarDay(int day);
    static QString FormatLunarMonth(int month, bool leap);
    // "" outside the years 1900 ... 2100.
    static QString FormatLunarYear(int year);
    // Year, month and day as 二零二五年闰六月初二; "" for no lunar date.
    static QString FormatLunarDate(const THzDate &lunar);
    static QString FormatWeekDay(int weekday);
    // Weekday 0 = Sunday; longName false: "Sun", true: "Sunday".
    static QString WeekEnName(int weekday, bool longName);
    static QString MonthEnName(int month, bool longName);
    // Weeks running Sunday ... Saturday, or ISO 8601 weeks.
    static int WeekOfYear(const QDate &date, bool useIso8601);
    static QString Constellation(const QDate &date);

private:
    // Days from lunar 1900-01-01 to the date; -1 when the date does not exist.
    static int DayOffset(const THzDate &lunar);
};
