#pragma once
// ThsDivineCalendar: a moment with its lunar date and double hour, for 1900-01-31 ... 2100-12-31,
// over the same lunar year table as the month calendar, and the solar terms around it.

#include <QDateTime>
#include <QString>

class ThsDivineCalendar
{
public:
    // Set to the current moment.
    ThsDivineCalendar();

    static const QString cMonthNames;
    static const QString cNumberNames;

    // Days since 1899-12-30, the time of day as the fraction.
    double DateTime = 0;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int cYear = 0;
    int cMonth = 0; // a leap month is minus the month it follows
    int cDay = 0;
    int cHour = 0;  // 0 子 ... 11 亥, 12 the late 子 hour from 23:00

    // Outside the convertible days every member keeps its value.
    void SetDate(const QDateTime &moment);
    // Gregorian date and hour 0 ... 23; an invalid or unconvertible date changes nothing.
    void SetBy(int year, int month, int day, int hour);
    // Lunar date (leap month negative) and double hour 0 ... 12, set to the double hour's first
    // hour; a lunar date that does not exist changes nothing.
    void SetByc(int cyear, int cmonth, int cday, int chour);
    void e2c();
    double c2e();
    int GetYMD();
    static int GetBit(qint32 word, int b);
    QString GetDateString() const;
    QString GetcDateString() const;
    // The 节 (jie) or 气 (qi) term at or before DateTime, and at or after it.
    double GetLastJie() const;
    double GetNextJie() const;
    double GetLastQi() const;
    double GetNextQi() const;

private:
    // The latest (last) or earliest (next) term of the kind (0 节, 1 气) on the right side.
    double NearestTerm(int kind, bool last) const;
};
