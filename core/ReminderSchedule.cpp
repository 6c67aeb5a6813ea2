/*
 * Holds timed memos by day and minute; seconds do not count in its comparisons. Rebuild fills the
 * list and DueAt reads what is due without removing it, so the caller must pass that on to Fired
 * or get it again at the next tick. Fired also moves from_ on, where RebuildFrom lets that day's
 * next rebuild start.
 */
#include "core/ReminderSchedule.h"

#include <algorithm>

namespace {

QTime MinuteOf(const QTime &time)
{
    return QTime(time.hour(), time.minute());
}

QDateTime MinuteOf(const QDateTime &moment)
{
    return QDateTime(moment.date(), MinuteOf(moment.time()));
}

bool SameEntry(const ScheduledMemo &one, const ScheduledMemo &other)
{
    return one.memoId == other.memoId && MinuteOf(one.moment) == MinuteOf(other.moment);
}

bool Contains(const QList<ScheduledMemo> &list, const ScheduledMemo &memo)
{
    return std::any_of(list.cbegin(), list.cend(), [&memo](const ScheduledMemo &other) { return SameEntry(memo, other); });
}

} // namespace

QTime ReminderSchedule::RebuildFrom(const QDateTime &now) const
{
    if (day_ == now.date())
        return from_;
    // The list ran past midnight: a rebuild first made at 00:05 must still take in a memo of
    // 00:00.
    if (day_.isValid() && day_ < now.date())
        return QTime(0, 0);
    return MinuteOf(now.time());
}

void ReminderSchedule::Rebuild(const QDate &day, const QList<TimedMemo> &memos, const QTime &from)
{
    if (day != day_)
        fired_.clear();
    entries_.removeIf([&day](const ScheduledMemo &entry) { return entry.moment.date() >= day; });
    day_ = day;
    from_ = MinuteOf(from);
    for (const TimedMemo &memo : memos) {
        const ScheduledMemo entry{QDateTime(day, memo.time), memo.memoId};
        // The minute of from_ counts: a memo added for 09:30 just after the 09:30 tick still gets
        // in, while fired_ keeps out one that fired then.
        if (memo.time.isValid() && MinuteOf(memo.time) >= from_ && !Contains(fired_, entry))
            entries_ << entry;
    }
}

QList<ScheduledMemo> ReminderSchedule::DueAt(const QDateTime &now) const
{
    QList<ScheduledMemo> due;
    for (const ScheduledMemo &entry : entries_) {
        if (MinuteOf(entry.moment) <= MinuteOf(now))
            due << entry;
    }
    return due;
}

void ReminderSchedule::Fired(const QList<ScheduledMemo> &memos, const QDateTime &now)
{
    entries_.removeIf([&memos](const ScheduledMemo &entry) { return Contains(memos, entry); });
    // Moves forward only: with the clock set back from 10:05 to 09:50, from_ stays at 10:05.
    if (now.date() == day_ && MinuteOf(now.time()) > from_)
        from_ = MinuteOf(now.time());
    // Earlier ones can be forgotten, as a rebuild starting at from_ refuses them by their minute.
    fired_.removeIf([this](const ScheduledMemo &memo) { return MinuteOf(memo.moment.time()) < from_; });
    for (const ScheduledMemo &memo : memos) {
        if (memo.moment.date() == day_ && MinuteOf(memo.moment.time()) >= from_)
            fired_ << memo;
    }
}

void ReminderSchedule::Clear()
{
    day_ = QDate();
    from_ = QTime();
    entries_.clear();
    fired_.clear();
}

QStringList ReminderSchedule::Entries() const
{
    QStringList entries;
    for (const ScheduledMemo &entry : entries_)
        entries << entry.moment.time().toString(QStringLiteral("HH:mm")) + QLatin1Char('=')
                + QString::number(entry.memoId);
    return entries;
}
