/*
 * Decides whether a memo falls due on a day, once in C++ and once as an SQL condition with bound
 * values. Both use the same helpers for the weekday, yearly and dated values, so a change to a
 * period type or to a value's format has to be made in IsDue and DueCondition alike.
 */
#include "core/MemoDueRule.h"

#include "core/CommonFormats.h"

namespace {

const char *const WeekdayNames[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
constexpr int MostEveryNDigits = 9;

} // namespace

namespace MemoDueRule {

QString WeekdayName(int weekday)
{
    if (weekday < 1 || weekday > 7)
        return {};
    return QString::fromUtf8(WeekdayNames[weekday - 1]);
}

int WeekdayNumber(const QDate &date)
{
    // Qt counts Monday as 1 and Sunday as 7: Sunday gives 7 % 7 + 1 = 1, Saturday 6 % 7 + 1 = 7.
    return date.dayOfWeek() % 7 + 1;
}

QString YearlyValue(int month, int day)
{
    return QString::number(month) + QLatin1Char('-') + QString::number(day);
}

int EveryNDaysValue(const QString &value)
{
    // Nine digits at most keep the number, and the n + 1 in IsDue, within an int.
    if (value.isEmpty() || value.size() > MostEveryNDigits)
        return -1;
    for (QChar c : value) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    return value.toInt();
}

bool IsDue(const MemoPeriodRule &memo, const QDate &day)
{
    if (!memo.start.isValid() || !memo.end.isValid() || memo.start.date() > day || memo.end.date() < day)
        return false;
    switch (memo.period) {
    case int(MemoPeriod::Weekly): return memo.value == WeekdayName(WeekdayNumber(day));
    case int(MemoPeriod::Monthly): return memo.value == QString::number(day.day());
    case int(MemoPeriod::Daily): return true;
    case int(MemoPeriod::Yearly): return memo.value == YearlyValue(day.month(), day.day());
    case int(MemoPeriod::OnDay): return memo.value == CommonFormats::DateText(day);
    case int(MemoPeriod::EveryNDays): {
        const int n = EveryNDaysValue(memo.value);
        // The cycle is n + 1 days from the start: with n = 2, day differences 0, 3 and 6 are due.
        // Testing n first keeps a -1 from making the divisor zero.
        return n >= 0 && memo.start.date().daysTo(day) % (n + 1) == 0;
    }
    }
    return false;
}

QString DueCondition(const SqlDialect &dialect, const QDate &day, const QString &userId, QVariantList &values)
{
    const QVariant date = dialect.BindValue(day);
    // In placeholder order: two validity dates, the values of types 0, 1, 3 and 4, the date for
    // the day difference, the user. Type 2 binds nothing.
    values << date << date << WeekdayName(WeekdayNumber(day)) << QString::number(day.day())
           << YearlyValue(day.month(), day.day()) << CommonFormats::DateText(day) << date << userId;
    // Validity compared by day, whatever time of day a row's dates carry.
    return dialect.DayOf(QStringLiteral("起始日期")) + QStringLiteral(" <= ? and ")
        + dialect.DayOf(QStringLiteral("结束日期")) + QStringLiteral(" >= ?")
        + QStringLiteral(" and ((提醒周期=0 and 周期具体值=?) or (提醒周期=1 and 周期具体值=?) or (提醒周期=2) or"
                         " (提醒周期=3 and 周期具体值=?) or (提醒周期=4 and 周期具体值=?) or (提醒周期=5 and ")
        + dialect.DateDiff(DateUnit::Day, QStringLiteral("起始日期"), QStringLiteral("?")) + QStringLiteral(" % (")
        + dialect.WholeNumber(QStringLiteral("周期具体值")) + QStringLiteral("+1)=0))")
        + QStringLiteral(" and userId=?");
}

} // namespace MemoDueRule
