#pragma once
// Moments as the lunar engines count them: days since 1899-12-30 with the time of day as the
// fraction. The clock time is taken as it stands (no time zone).

#include <QDateTime>

namespace DayCount {

double Of(const QDateTime &moment);
double Of(const QDate &date);
// Rounded to the millisecond.
QDateTime ToDateTime(double days);

} // namespace DayCount
