#pragma once
// Today's timed memos that have not popped up yet: the list behind TCommon's minute timer. A
// memo whose minute has come fires at the next tick, so a late or skipped tick loses none; a
// rebuild keeps what the ticks have not reached yet, and a list that runs past midnight keeps the
// old day's unfired memos until they fire.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTime>

struct TimedMemo
{
    QTime time;
    int memoId = 0;
};

// An entry of the list: a memo at its day and minute.
struct ScheduledMemo
{
    QDateTime moment;
    int memoId = 0;
};

class ReminderSchedule
{
public:
    // The day the list was last built for; null before the first build.
    QDate Day() const { return day_; }
    // Where a rebuild at now starts: the minute of the day's last tick (its memos that did not fire
    // yet still come), a new day the list ran into from midnight, a first list at now's minute.
    QTime RebuildFrom(const QDateTime &now) const;
    // Replaces the day's entries with its memos from the minute from on, leaving out those that
    // fired already; the unfired entries of earlier days stay.
    void Rebuild(const QDate &day, const QList<TimedMemo> &memos, const QTime &from);
    // The entries whose minute has come by now, earlier days first.
    QList<ScheduledMemo> DueAt(const QDateTime &now) const;
    // Takes the fired entries out and records now as the minute the ticks have reached.
    void Fired(const QList<ScheduledMemo> &memos, const QDateTime &now);
    void Clear();
    // "HH:mm=id" per entry.
    QStringList Entries() const;

private:
    QDate day_;
    QTime from_;
    QList<ScheduledMemo> entries_;
    // The memos of day_ fired at from_'s minute or later: a rebuild must not list them again.
    QList<ScheduledMemo> fired_;
};
