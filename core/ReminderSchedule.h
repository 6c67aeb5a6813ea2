#pragma once
// Today's timed memos that have not popped up yet: the list behind TCommon's minute timer. A
// memo whose minute has come fires at the next tick, so a late or skipped tick loses none.

#include <QDate>
#include <QList>
#include <QStringList>
#include <QTime>

struct TimedMemo
{
    QTime time;
    int memoId = 0;
};

class ReminderSchedule
{
public:
    // The day the list was built for; null before the first build.
    QDate Day() const { return day_; }
    // Replaces the list with the day's memos whose time is not earlier than from, in their order.
    void Rebuild(const QDate &day, const QList<TimedMemo> &memos, const QTime &from);
    // The entries whose minute is at or before now's minute.
    QList<TimedMemo> DueAt(const QTime &now) const;
    void Remove(const QList<TimedMemo> &memos);
    void Clear();
    // "HH:mm=id" per entry.
    QStringList Entries() const;

private:
    QDate day_;
    QList<TimedMemo> memos_;
};
