#pragma once
// The memo editor's ten period items and how they become 提醒周期 and 周期具体值, and back.

#include <QDate>
#include <QString>

enum class MemoPeriodItem {
    Weekly = 0, Monthly, Daily, Yearly, OnDay, EveryNDays, ThisWeek, NextWeek, ThisMonth, NextMonth
};

// What the period controls hold; list indexes start at 0 (day index 0 is the 1st, month index 0
// January, weekday index 0 Sunday).
struct MemoPeriodControls
{
    int item = int(MemoPeriodItem::OnDay);
    int weekdayIndex = 0;
    int dayIndex = 0;
    int monthIndex = 0;
    QDate onDay;
    QString everyDays = QStringLiteral("1");
};

struct EncodedPeriod
{
    int period = 0;
    QString value;
    // Why the controls name no date; empty when encoded.
    QString error;
};

namespace MemoPeriodChoice {

// The page of an item: 本周 and 下周 share one.
int PageOfItem(int item);
// The day count of 每隔(天), -1 for text that is not a whole number.
int EveryDaysCount(const QString &text);
inline const QString NoSuchDateText = QStringLiteral("Invalid argument to date encode");

// 本周 … 下月 become a 指定日 memo on the date they name; 本月 and 下月 with a day the month does
// not have, and 下月 in December, name no date and give NoSuchDateText.
EncodedPeriod Encode(const MemoPeriodControls &controls, const QDate &today);
// The controls that show a stored period (unknown values leave their list at -1).
MemoPeriodControls Decode(int period, const QString &value, const QDate &today);

} // namespace MemoPeriodChoice
