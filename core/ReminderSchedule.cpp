#include "core/ReminderSchedule.h"

namespace {

QTime MinuteOf(const QTime &time)
{
    return QTime(time.hour(), time.minute());
}

} // namespace

void ReminderSchedule::Rebuild(const QDate &day, const QList<TimedMemo> &memos, const QTime &from)
{
    day_ = day;
    memos_.clear();
    for (const TimedMemo &memo : memos) {
        if (memo.time.isValid() && memo.time >= from)
            memos_ << memo;
    }
}

QList<TimedMemo> ReminderSchedule::DueAt(const QTime &now) const
{
    QList<TimedMemo> due;
    for (const TimedMemo &memo : memos_) {
        if (MinuteOf(memo.time) <= MinuteOf(now))
            due << memo;
    }
    return due;
}

void ReminderSchedule::Remove(const QList<TimedMemo> &memos)
{
    memos_.removeIf([&memos](const TimedMemo &memo) {
        return std::any_of(memos.cbegin(), memos.cend(), [&memo](const TimedMemo &other) {
            return other.memoId == memo.memoId && other.time == memo.time;
        });
    });
}

void ReminderSchedule::Clear()
{
    day_ = QDate();
    memos_.clear();
}

QStringList ReminderSchedule::Entries() const
{
    QStringList entries;
    for (const TimedMemo &memo : memos_)
        entries << memo.time.toString(QStringLiteral("HH:mm")) + QLatin1Char('=') + QString::number(memo.memoId);
    return entries;
}
