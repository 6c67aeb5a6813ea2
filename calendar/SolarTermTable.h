#pragma once
// The moments of the 24 solar terms of 1899 ... 2101 in Beijing time, to the minute, computed
// with an accurate ephemeris by calendar/tools/make_solar_terms.py.

#include <QDateTime>

namespace SolarTermTable {

inline constexpr int FirstYear = 1899;
inline constexpr int LastYear = 2101;

// Term n (0 小寒 ... 23 冬至) of the year as clock time (kept as UTC so no daylight saving shifts
// it); invalid outside the table.
QDateTime Moment(int year, int n);

} // namespace SolarTermTable
