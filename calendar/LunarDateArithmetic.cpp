/*
 * Converts between Gregorian and lunar dates by way of a day count from lunar 1900-01-01. ToLunar
 * finds the lunar year and then the month from that count, and ToGreg has the lunar date checked
 * and counted before adding the days back to the epoch. Stem-branch numbers and solar terms work
 * on Gregorian dates and take their moments from the solar term table. The remaining functions
 * turn such numbers into Chinese or English text, mostly giving an empty string for input out of
 * range. Apart from constant tables there is no state, so calls need no order.
 */
#include "calendar/LunarDateArithmetic.h"

#include "calendar/LunarYearTable.h"
#include "calendar/SolarTermTable.h"
#include "calendar/hsDivine.h"

#include <QStringList>

namespace {

// Lunar 1900-01-01.
const QDate LunarEpoch(1900, 1, 31);
const QDate LastLunarDay(2100, 12, 31);

const QString AnimalCharacters = QStringLiteral("鼠牛虎兔龙蛇马羊猴鸡狗猪");
// Shared by weekdays and lunar days: index 0 is the Sunday character, not a zero, so day texts
// must never look up a remainder of 0. Years use the list below instead.
const QString DigitCharacters = QStringLiteral("日一二三四五六七八九十");
const QString YearDigitCharacters = QStringLiteral("零一二三四五六七八九");
const QStringList SolarTermNames = {
    QStringLiteral("小寒"), QStringLiteral("大寒"), QStringLiteral("立春"), QStringLiteral("雨水"),
    QStringLiteral("惊蛰"), QStringLiteral("春分"), QStringLiteral("清明"), QStringLiteral("谷雨"),
    QStringLiteral("立夏"), QStringLiteral("小满"), QStringLiteral("芒种"), QStringLiteral("夏至"),
    QStringLiteral("小暑"), QStringLiteral("大暑"), QStringLiteral("立秋"), QStringLiteral("处暑"),
    QStringLiteral("白露"), QStringLiteral("秋分"), QStringLiteral("寒露"), QStringLiteral("霜降"),
    QStringLiteral("立冬"), QStringLiteral("小雪"), QStringLiteral("大雪"), QStringLiteral("冬至")};
const char *const ShortWeekdayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const LongWeekdayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char *const ShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const LongMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};

struct ZodiacStart
{
    int month;
    int day;
    const char *name;
};
// Each sign from its first day on; 摩羯座 also runs to 19 January.
const ZodiacStart ZodiacStarts[] = {
    {1, 20, "水瓶座"},  {2, 19, "双鱼座"},  {3, 21, "白羊座"},  {4, 20, "金牛座"},
    {5, 21, "双子座"},  {6, 22, "巨蟹座"},  {7, 23, "狮子座"},  {8, 23, "处女座"},
    {9, 23, "天秤座"},  {10, 24, "天蝎座"}, {11, 22, "射手座"}, {12, 22, "摩羯座"},
};

QString CharacterAt(const QString &characters, int index)
{
    return index >= 0 && index < characters.size() ? QString(characters.at(index)) : QString();
}

} // namespace

// The low four bits of the year's word hold the leap month; 15 stands for none, as 0 does.
int LunarDateArithmetic::leapMonth(int year)
{
    const int month = LunarYearTable::Word(year) & 0xF;
    return month == 15 ? 0 : month;
}

// The length of a leap month is kept in the following year's word: low bits of 15 there mean 30
// days and also that the following year has no leap month. The table must therefore answer for one
// year past the year asked about.
int LunarDateArithmetic::daysofleapMonth(int year)
{
    if (leapMonth(year) == 0)
        return 0;
    return (LunarYearTable::Word(year + 1) & 0xF) == 15 ? 30 : 29;
}

int LunarDateArithmetic::Daysofmonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    // Month 1 sits in bit 15 and month 12 in bit 4, just above the leap month bits; a set bit
    // means 30 days.
    return (LunarYearTable::Word(year) >> (16 - month)) & 1 ? 30 : 29;
}

int LunarDateArithmetic::DaysOfLunarYear(int year)
{
    int days = daysofleapMonth(year);
    for (int month = 1; month <= 12; ++month)
        days += Daysofmonth(year, month);
    return days;
}

QDate LunarDateArithmetic::FirstConvertibleDate()
{
    return LunarEpoch;
}

QDate LunarDateArithmetic::LastConvertibleDate()
{
    return LastLunarDay;
}

THzDate LunarDateArithmetic::ToLunar(const QDate &date)
{
    if (!date.isValid() || date < LunarEpoch || date > LastLunarDay)
        return {};
    const int days = int(LunarEpoch.daysTo(date));
    // A guess from the mean year, then at most a step to either side.
    int year = LunarYearTable::FirstYear + int(days / 365.2422);
    // The guess can be a year too high early in a Gregorian year: 1902-02-01 is day 731, which
    // gives 1902, but that lunar year starts on day 738, so the loop steps back to 1901.
    while (LunarYearTable::YearStart(year) > days)
        --year;
    while (LunarYearTable::YearStart(year + 1) <= days)
        ++year;
    int rest = days - LunarYearTable::YearStart(year);
    const int leap = leapMonth(year);
    for (int month = 1; month <= 12; ++month) {
        const int length = Daysofmonth(year, month);
        if (rest < length)
            return {year, month, rest + 1, false};
        rest -= length;
        // A leap month follows the regular month of the same number, so what is left after that
        // month is tried against it before the month number advances.
        if (month == leap) {
            const int leapDays = daysofleapMonth(year);
            if (rest < leapDays)
                return {year, month, rest + 1, true};
            rest -= leapDays;
        }
    }
    return {};
}

int LunarDateArithmetic::DayOffset(const THzDate &lunar)
{
    if (lunar.year < LunarYearTable::FirstYear || lunar.year > LunarYearTable::LastYear || lunar.month < 1
        || lunar.month > 12 || lunar.day < 1)
        return -1;
    const int leap = leapMonth(lunar.year);
    // With leap set, the month must be the year's own leap month; in a year without one, leap is 0
    // and no month from 1 to 12 can match.
    if (lunar.leap ? lunar.month != leap || lunar.day > daysofleapMonth(lunar.year)
                   : lunar.day > Daysofmonth(lunar.year, lunar.month))
        return -1;
    int offset = LunarYearTable::YearStart(lunar.year);
    for (int month = 1; month < lunar.month; ++month)
        offset += Daysofmonth(lunar.year, month) + (month == leap ? daysofleapMonth(lunar.year) : 0);
    // The loop stops before this month, so a leap date still has to pass the regular month of the
    // same number.
    if (lunar.leap)
        offset += Daysofmonth(lunar.year, lunar.month);
    return offset + lunar.day - 1;
}

bool LunarDateArithmetic::ChkHzDate(const THzDate &lunar)
{
    const int offset = DayOffset(lunar);
    // The upper bound matters because the last lunar months of 2100 run past 2100-12-31, although
    // DayOffset can count them.
    return offset >= 0 && offset <= LunarEpoch.daysTo(LastLunarDay);
}

QDate LunarDateArithmetic::ToGreg(const THzDate &lunar)
{
    if (!ChkHzDate(lunar))
        return QDate(1, 1, 1);
    return LunarEpoch.addDays(DayOffset(lunar));
}

QDateTime LunarDateArithmetic::sTerm(int year, int n)
{
    return SolarTermTable::Moment(year, n);
}

QString LunarDateArithmetic::SolarTermName(int n)
{
    return n >= 0 && n < SolarTermNames.size() ? SolarTermNames.at(n) : QString();
}

QString LunarDateArithmetic::GetJQ(const QDate &date)
{
    if (!date.isValid())
        return {};
    // Two terms belong to each Gregorian month: January has 0 and 1, December 22 and 23. For a
    // year outside the term table the moment is invalid and its date equals no valid day.
    for (int n : {2 * date.month() - 2, 2 * date.month() - 1}) {
        if (sTerm(date.year(), n).date() == date)
            return SolarTermNames.at(n);
    }
    return {};
}

GanZhiNumbers LunarDateArithmetic::GetGZ(const QDate &date)
{
    if (!date.isValid() || date.year() < LunarYearTable::FirstYear || date.year() > LunarYearTable::LastYear)
        return {};
    const QDateTime firstTerm = sTerm(date.year(), 2 * date.month() - 2);
    const QDateTime midnight(date, QTime(0, 0), Qt::UTC);
    GanZhiNumbers numbers;
    numbers.valid = true;
    // The year turns at the moment of 立春.
    const bool beforeSpring = date.month() == 1 || (date.month() == 2 && midnight < firstTerm);
    // Counted from 1864, a year that opens a sixty-year cycle: 2025 after 立春 gives 161, stem index
    // 1 and branch index 5. Days before 立春 take the previous year's number.
    numbers.year = date.year() - (beforeSpring ? 1865 : 1864);
    // The month number turns at the month's first solar term, not on the first of the month: early
    // January 1900 gives 12, and 13 from the day of 小寒.
    numbers.month = date.year() * 12 + date.month() - 22789 + (date >= firstTerm.date() ? 1 : 0);
    numbers.day = int(QDate(1900, 1, 1).daysTo(date)) + 10;
    return numbers;
}

// Stem and branch advance together, so the running number needs no reduction to 60 first; 161 and
// 41 give the same pair.
QString LunarDateArithmetic::cyclical(int number)
{
    return CharacterAt(HeavenlyStems, PositiveModulo(number, 10))
        + CharacterAt(EarthlyBranches, PositiveModulo(number, 12));
}

// Expects the year number from GetGZ, not a calendar year: 161 for 2025 leaves 5, the snake.
QString LunarDateArithmetic::GetAnimal(int number)
{
    return CharacterAt(AnimalCharacters, PositiveModulo(number, 12));
}

QString LunarDateArithmetic::FormatLunarDay(int day)
{
    if (day < 1 || day > 30)
        return {};
    // Days 10, 20 and 30 do not fit the prefix-and-digit pattern: 10 takes the character at index
    // 10, while 20 and 30 are spelled out below. Day 22 becomes 廿二.
    if (day <= 10)
        return QStringLiteral("初") + DigitCharacters.at(day);
    if (day < 20)
        return QStringLiteral("十") + DigitCharacters.at(day - 10);
    if (day == 20)
        return QStringLiteral("二十");
    if (day < 30)
        return QStringLiteral("廿") + DigitCharacters.at(day - 20);
    return QStringLiteral("三十");
}

QString LunarDateArithmetic::FormatLunarMonth(int month, bool leap)
{
    QString name;
    if (month == 1)
        name = QStringLiteral("正");
    else if (month >= 2 && month <= 10)
        name = DigitCharacters.at(month);
    else if (month == 11)
        name = QStringLiteral("十一");
    else if (month == 12)
        name = QStringLiteral("腊");
    else
        return {};
    return (leap ? QStringLiteral("闰") : QString()) + name + QStringLiteral("月");
}

QString LunarDateArithmetic::FormatLunarYear(int year)
{
    if (year < LunarYearTable::FirstYear || year > LunarYearTable::LastYear)
        return {};
    QString text;
    for (QChar digit : QString::number(year))
        text += YearDigitCharacters.at(digit.digitValue());
    return text + QStringLiteral("年");
}

QString LunarDateArithmetic::FormatLunarDate(const THzDate &lunar)
{
    const QString year = FormatLunarYear(lunar.year);
    const QString month = FormatLunarMonth(lunar.month, lunar.leap);
    const QString day = FormatLunarDay(lunar.day);
    if (year.isEmpty() || month.isEmpty() || day.isEmpty())
        return {};
    return year + month + day;
}

QString LunarDateArithmetic::FormatWeekDay(int weekday)
{
    // Sunday may be passed as 0 or, as Qt numbers it, as 7; both leave 0.
    return QStringLiteral("星期") + DigitCharacters.at(PositiveModulo(weekday, 7));
}

QString LunarDateArithmetic::WeekEnName(int weekday, bool longName)
{
    const int index = PositiveModulo(weekday, 7);
    return QString::fromLatin1(longName ? LongWeekdayNames[index] : ShortWeekdayNames[index]);
}

QString LunarDateArithmetic::MonthEnName(int month, bool longName)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(longName ? LongMonthNames[month - 1] : ShortMonthNames[month - 1]);
}

// Without ISO 8601, week 1 is the one containing 1 January and weeks start on Sunday. The number
// is derived from the ISO week, which starts on Monday, by correcting for Sundays and for the turn
// of the year.
int LunarDateArithmetic::WeekOfYear(const QDate &date, bool useIso8601)
{
    const int isoWeek = date.weekNumber();
    if (useIso8601)
        return isoWeek;
    const bool sunday = date.dayOfWeek() == Qt::Sunday;
    // Early January days that ISO still counts to the old year: 2021-01-01, a Friday, gives 1, and
    // Sunday 2021-01-03 already opens week 2.
    if (isoWeek > 50 && date.month() == 1)
        return sunday && date.day() != 1 ? 2 : 1;
    const QDate newYear(date.year(), 1, 1);
    int week = isoWeek;
    // When 1 January is a Friday or Saturday, ISO week 1 starts only after the first Sunday, so
    // ISO numbers lag by one all year. A Sunday 1 January needs no shift, as the Monday after it
    // is in week 1 either way.
    if (newYear.weekNumber() > 50 && newYear.dayOfWeek() != Qt::Sunday)
        ++week;
    if (week == 1 && date.month() == 12)
        return QDate(date.year(), 12, 28).weekNumber() + 1;
    return sunday ? week + 1 : week;
}

QString LunarDateArithmetic::Constellation(const QDate &date)
{
    QString sign = QStringLiteral("摩羯座");
    // The last start not after the date wins, so the table must stay in calendar order. Before 20
    // January nothing matches and the initial sign remains.
    for (const ZodiacStart &start : ZodiacStarts) {
        if (date.month() > start.month || (date.month() == start.month && date.day() >= start.day))
            sign = QString::fromUtf8(start.name);
    }
    return sign;
}
