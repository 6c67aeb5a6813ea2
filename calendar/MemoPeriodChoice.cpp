#include "calendar/MemoPeriodChoice.h"

#include "core/CommonFormats.h"
#include "core/MemoDueRule.h"

namespace {

// The date of the day in the month; none when the month has no such day or is not 1 … 12.
EncodedPeriod DayOfMonth(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return {4, QString(), MemoPeriodChoice::NoSuchDateText};
    return {4, CommonFormats::DateText(date), {}};
}

int IndexOfNumber(const QString &text, int count)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok && number >= 1 && number <= count ? number - 1 : -1;
}

} // namespace

namespace MemoPeriodChoice {

int PageOfItem(int item)
{
    return item <= int(MemoPeriodItem::ThisWeek) ? item : item - 1;
}

int EveryDaysCount(const QString &text)
{
    bool ok = false;
    const int count = text.trimmed().toInt(&ok);
    return ok ? count : -1;
}

EncodedPeriod Encode(const MemoPeriodControls &controls, const QDate &today)
{
    const int day = controls.dayIndex + 1;
    const QDate thisWeek = today.addDays(controls.weekdayIndex + 1 - MemoDueRule::WeekdayNumber(today));
    switch (MemoPeriodItem(controls.item)) {
    case MemoPeriodItem::Weekly: return {0, MemoDueRule::WeekdayName(controls.weekdayIndex + 1), {}};
    case MemoPeriodItem::Monthly: return {1, QString::number(day), {}};
    case MemoPeriodItem::Daily: return {2, QString(), {}};
    case MemoPeriodItem::Yearly: return {3, MemoDueRule::YearlyValue(controls.monthIndex + 1, day), {}};
    case MemoPeriodItem::OnDay: return {4, CommonFormats::DateText(controls.onDay), {}};
    case MemoPeriodItem::EveryNDays: return {5, controls.everyDays.trimmed(), {}};
    case MemoPeriodItem::ThisWeek: return {4, CommonFormats::DateText(thisWeek), {}};
    case MemoPeriodItem::NextWeek: return {4, CommonFormats::DateText(thisWeek.addDays(7)), {}};
    case MemoPeriodItem::ThisMonth: return DayOfMonth(today.year(), today.month(), day);
    case MemoPeriodItem::NextMonth: return DayOfMonth(today.year(), today.month() + 1, day);
    }
    return {4, CommonFormats::DateText(controls.onDay), {}};
}

MemoPeriodControls Decode(int period, const QString &value, const QDate &today)
{
    MemoPeriodControls controls;
    controls.onDay = today;
    controls.item = period >= 0 && period <= 5 ? period : int(MemoPeriodItem::OnDay);
    switch (MemoPeriod(period)) {
    case MemoPeriod::Weekly:
        controls.weekdayIndex = -1;
        for (int weekday = 1; weekday <= 7; ++weekday) {
            if (MemoDueRule::WeekdayName(weekday) == value)
                controls.weekdayIndex = weekday - 1;
        }
        break;
    case MemoPeriod::Monthly: controls.dayIndex = IndexOfNumber(value, 31); break;
    case MemoPeriod::Yearly: {
        const qsizetype dash = value.indexOf(QLatin1Char('-'));
        controls.monthIndex = dash < 0 ? -1 : IndexOfNumber(value.left(dash), 12);
        controls.dayIndex = dash < 0 ? -1 : IndexOfNumber(value.mid(dash + 1), 31);
        break;
    }
    case MemoPeriod::OnDay: {
        const QDate date = CommonFormats::ParseDateTime(value).date();
        if (date.isValid())
            controls.onDay = date;
        break;
    }
    case MemoPeriod::EveryNDays: controls.everyDays = value; break;
    case MemoPeriod::Daily: break;
    }
    return controls;
}

} // namespace MemoPeriodChoice
