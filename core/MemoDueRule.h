#pragma once
// On which days a memo (a row of Remind) is due: inside its validity period, by its period type
// and value. The same rule twice, as a plain evaluator and as the condition of the SQL that finds
// a day's memos, so the due lists and the tests agree.

#include "core/SqlDialect.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>

// Remind.提醒周期.
enum class MemoPeriod { Weekly = 0, Monthly = 1, Daily = 2, Yearly = 3, OnDay = 4, EveryNDays = 5 };

struct MemoPeriodRule
{
    int period = 0;       // 提醒周期
    QString value;        // 周期具体值
    QDateTime start;      // 起始日期, first day of validity
    QDateTime end;        // 结束日期, last day of validity
};

namespace MemoDueRule {

// 1 "星期日" ... 7 "星期六"; "" for another number.
QString WeekdayName(int weekday);
// The weekday number (Sunday = 1) of a date.
int WeekdayNumber(const QDate &date);
// The stored value of a type-3 memo: month and day without leading zeros ("2-5").
QString YearlyValue(int month, int day);
// N of a type-5 memo: one to nine decimal digits; -1 for anything else.
int EveryNDaysValue(const QString &value);

bool IsDue(const MemoPeriodRule &memo, const QDate &day);

// The where condition of the user's memos due on the day; its '?' placeholders take the values
// appended to values, in order.
QString DueCondition(const SqlDialect &dialect, const QDate &day, const QString &userId, QVariantList &values);

} // namespace MemoDueRule
