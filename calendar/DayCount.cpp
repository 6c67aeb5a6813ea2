/*
 * Converts between Qt dates and a count of days in a double, both ways from the same base day.
 */
#include "calendar/DayCount.h"

#include <cmath>

namespace {

const QDate DayCountBase(1899, 12, 30);
constexpr double MillisecondsOfDay = 86400000.0;

} // namespace

namespace DayCount {

double Of(const QDate &date)
{
    return double(DayCountBase.daysTo(date));
}

double Of(const QDateTime &moment)
{
    return Of(moment.date()) + moment.time().msecsSinceStartOfDay() / MillisecondsOfDay;
}

QDateTime ToDateTime(double days)
{
    const qint64 milliseconds = std::llround(days * MillisecondsOfDay);
    // Rounds down, also before the base day, so that the rest is never negative: -0.25 gives day
    // -1 and 64800000 ms, 18:00 on 1899-12-29.
    const qint64 wholeDays = milliseconds >= 0 ? milliseconds / qint64(MillisecondsOfDay)
                                               : -((-milliseconds + qint64(MillisecondsOfDay) - 1) / qint64(MillisecondsOfDay));
    const int rest = int(milliseconds - wholeDays * qint64(MillisecondsOfDay));
    return QDateTime(DayCountBase.addDays(wholeDays), QTime::fromMSecsSinceStartOfDay(rest), Qt::UTC);
}

} // namespace DayCount
