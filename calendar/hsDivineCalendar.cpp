#include "calendar/hsDivineCalendar.h"

#include "calendar/DayCount.h"
#include "calendar/LunarDateArithmetic.h"
#include "calendar/hsDivine.h"

#include <cmath>
#include <cstdlib>
#include <optional>

const QString ThsDivineCalendar::cMonthNames = QStringLiteral("正二三四五六七八九十冬腊");
const QString ThsDivineCalendar::cNumberNames = QStringLiteral("一二三四五六七八九十");

namespace {

bool Convertible(const QDate &date)
{
    return date.isValid() && date >= LunarDateArithmetic::FirstConvertibleDate()
        && date <= LunarDateArithmetic::LastConvertibleDate();
}

// 1 子 hour ... 11 亥 begin on the odd hours, the late 子 hour at 23:00.
int FirstHourOf(int doubleHour)
{
    return doubleHour == 0 ? 0 : 2 * doubleHour - 1;
}

QString LunarDayName(int day)
{
    if (day == 10)
        return QStringLiteral("初十");
    if (day == 20)
        return QStringLiteral("二十");
    if (day == 30)
        return QStringLiteral("三十");
    const QString prefix = day < 10 ? QStringLiteral("初") : day < 20 ? QStringLiteral("十") : QStringLiteral("廿");
    return prefix + ThsDivineCalendar::cNumberNames.at((day - 1) % 10);
}

} // namespace

ThsDivineCalendar::ThsDivineCalendar()
{
    SetDate(QDateTime::currentDateTime());
}

void ThsDivineCalendar::SetDate(const QDateTime &moment)
{
    if (!Convertible(moment.date()))
        return;
    DateTime = DayCount::Of(moment);
    e2c();
    GetYMD();
}

void ThsDivineCalendar::SetBy(int year, int month, int day, int hour)
{
    const QDate date(year, month, day);
    if (!Convertible(date) || hour < 0 || hour > 23)
        return;
    DateTime = DayCount::Of(QDateTime(date, QTime(hour, 0)));
    e2c();
    GetYMD();
}

void ThsDivineCalendar::SetByc(int cyear, int cmonth, int cday, int chour)
{
    const THzDate lunar{cyear, std::abs(cmonth), cday, cmonth < 0};
    if (!LunarDateArithmetic::ChkHzDate(lunar) || chour < 0 || chour > 12)
        return;
    cYear = cyear;
    cMonth = cmonth;
    cDay = cday;
    cHour = chour;
    c2e();
    GetYMD();
}

void ThsDivineCalendar::e2c()
{
    const QDateTime moment = DayCount::ToDateTime(DateTime);
    const THzDate lunar = LunarDateArithmetic::ToLunar(moment.date());
    if (lunar.day == 0)
        return;
    cYear = lunar.year;
    cMonth = lunar.leap ? -lunar.month : lunar.month;
    cDay = lunar.day;
    cHour = (moment.time().hour() + 1) / 2;
}

double ThsDivineCalendar::c2e()
{
    const QDate date = LunarDateArithmetic::ToGreg({cYear, std::abs(cMonth), cDay, cMonth < 0});
    DateTime = DayCount::Of(date) + FirstHourOf(cHour) / 24.0;
    return DateTime;
}

int ThsDivineCalendar::GetYMD()
{
    const QDateTime moment = DayCount::ToDateTime(DateTime);
    Year = moment.date().year();
    Month = moment.date().month();
    Day = moment.date().day();
    Hour = moment.time().hour();
    return Hour;
}

int ThsDivineCalendar::GetBit(qint32 word, int b)
{
    if (b < 0 || b > 31)
        return -1;
    return int((quint32(word) >> b) & 1u);
}

QString ThsDivineCalendar::GetDateString() const
{
    return QStringLiteral("%1年%2月%3日%4时").arg(Year).arg(Month).arg(Day).arg(Hour);
}

QString ThsDivineCalendar::GetcDateString() const
{
    if (cDay == 0)
        return {};
    const int cycle = PositiveModulo(cYear - 4, 60);
    QString text = QString(HeavenlyStems.at(cycle % 10)) + EarthlyBranches.at(cycle % 12) + QStringLiteral("年");
    if (cMonth < 0)
        text += QStringLiteral("闰");
    text += cMonthNames.at(std::abs(cMonth) - 1) + QStringLiteral("月");
    text += LunarDayName(cDay) + QStringLiteral("日");
    text += cHour == 12 ? QStringLiteral("夜子") : QString(EarthlyBranches.at(cHour));
    return text + QStringLiteral("时");
}

double ThsDivineCalendar::NearestTerm(int kind, bool last) const
{
    const int year = DayCount::ToDateTime(DateTime).date().year();
    std::optional<double> best;
    for (int y = year - 1; y <= year + 1; ++y) {
        for (int n = kind; n < 24; n += 2) {
            const QDateTime moment = LunarDateArithmetic::sTerm(y, n);
            if (!moment.isValid())
                continue;
            const double term = DayCount::Of(moment);
            const bool side = last ? term <= DateTime : term >= DateTime;
            if (side && (!best || (last ? term > *best : term < *best)))
                best = term;
        }
    }
    return best.value_or(0);
}

double ThsDivineCalendar::GetLastJie() const
{
    return NearestTerm(0, true);
}

double ThsDivineCalendar::GetNextJie() const
{
    return NearestTerm(0, false);
}

double ThsDivineCalendar::GetLastQi() const
{
    return NearestTerm(1, true);
}

double ThsDivineCalendar::GetNextQi() const
{
    return NearestTerm(1, false);
}
