#pragma once
// The arithmetic of the month calendar's 42 day cells and its texts, apart from the painting.

#include "calendar/FestivalList.h"

#include <QDate>
#include <QString>

namespace MonthGrid {

inline constexpr int CellCount = 42;

// The date of the top-left cell: the month's first day is never in the first column, so at least
// one day of the month before shows (weeks from Sunday, or from Monday with ISO weeks).
QDate FirstShownDay(const QDate &date, bool iso8601);
// The date months away, on the same day or the month's last day when it is shorter.
QDate MoveMonths(const QDate &date, int months);
// Whether the calendar takes the date (years 1900 ... 2100).
bool Accepts(const QDate &date);
// The festival text within limit GBK bytes: a longer one is cut two bytes short of the limit,
// never inside a character, and ends in "…".
QString CutFestivalText(const QString &text, int limitBytes);
// What a cell shows under the day number: the solar term, else the stem-branch day (chineseEar),
// else the lunar month's name on its first day or the day's name; "" outside the lunar range.
QString LunarCellText(const QDate &date, bool chineseEar, bool *isSolarTerm = nullptr);
// The hint lines of a day: 公元=, 农历=, 干支= and, with festivals, 节日=.
QString HintText(const QDate &date, const TFestivalList &festivals, bool iso8601);

} // namespace MonthGrid
