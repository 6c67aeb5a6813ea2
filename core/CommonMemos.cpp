// TCommon: the memo routines and the reminder timer.

#include "core/Common.h"

#include "core/CommonFormats.h"
#include "core/MemoDueRule.h"
#include "core/WindowOpeners.h"

#include <QHash>
#include <QSqlRecord>

QString TCommon::WeekdayName(int weekday)
{
    return MemoDueRule::WeekdayName(weekday);
}

// The list is replaced only after the whole read succeeded. A failed statement returns false and
// leaves TodayReminders as it was, so the caller can try again later.
bool TCommon::RebuildReminders(const QDate &day, const QTime &from)
{
    QList<TimedMemo> memos;
    try {
        // DueCondition also fills values with the parameters of its text, so it has to run before
        // the statement that binds them.
        QVariantList values;
        const QString condition = MemoDueRule::DueCondition(Dialect(), day, CurrentUserId, values);
        QSqlQuery query = ExecSql(QStringLiteral("select 编号, 提醒时间 from Remind where ") + condition
                                      + QStringLiteral(" and (到点提醒=1) order by 编号"),
                                  values);
        while (query.next()) {
            const QVariant time = query.value(1);
            // SQLite keeps the time as text with the date 1899-12-30; SQL Server as a datetime.
            const QDateTime moment = time.typeId() == QMetaType::QDateTime ? time.toDateTime()
                                                                            : CommonFormats::ParseDateTime(time.toString());
            // Only the time of day is kept, since the stored date says nothing: "1899-12-30
            // 08:30:00" becomes 08:30.
            memos << TimedMemo{moment.time(), query.value(0).toInt()};
        }
    } catch (const SqlError &) {
        return false;
    }
    TodayReminders.Rebuild(day, memos, from);
    return true;
}

bool TCommon::LoadTodayReminders()
{
    // One clock reading gives both the day and the starting time, so the two cannot fall on
    // different sides of midnight.
    const QDateTime now = Clock();
    return RebuildReminders(now.date(), TodayReminders.RebuildFrom(now));
}

bool TCommon::EditReminder(SqlDataSet &dataSet)
{
    if (!WindowOpeners::IsRegistered(WindowOpeners::Names::EditReminder)) {
        ShowMessage(WindowOpeners::NotInstalledText());
        return false;
    }
    return WindowOpeners::Open(nullptr, WindowOpeners::Names::EditReminder,
                               {{QStringLiteral("ID"), dataSet.Value(QStringLiteral("编号")).toInt()}});
}

// One tick: rebuild the list if the day changed, take what is due, read those memos afresh, mark
// them fired, then show them. A failed read ends the tick before anything is marked, so the next
// tick repeats the work.
void TCommon::Timer1Timer()
{
    if (!IsConnected() || CurrentUserId.isEmpty())
        return;
    const QDateTime now = Clock();
    // A new day is added to the list; the old day's unfired memos stay in it and fire first.
    if (TodayReminders.Day() != now.date() && !RebuildReminders(now.date(), TodayReminders.RebuildFrom(now)))
        return;
    const QList<ScheduledMemo> due = TodayReminders.DueAt(now);
    if (due.isEmpty()) {
        // The time of the tick is reported even when nothing was due.
        TodayReminders.Fired(due, now);
        return;
    }
    // The list is not empty here, which the statement needs: "in()" without a number is no valid
    // SQL on SQL Server.
    QStringList ids;
    for (const ScheduledMemo &memo : due)
        ids << QString::number(memo.memoId);
    QHash<int, QSqlRecord> rows;
    try {
        // Title and text come from the table as it is now, and a memo deleted since the list was
        // built yields no row.
        QSqlQuery query = ExecSql(QStringLiteral("select * from Remind where 编号 in(") + ids.join(QLatin1Char(','))
                                      + QStringLiteral(") and userId=?"),
                                  {CurrentUserId});
        while (query.next())
            rows.insert(query.value(QStringLiteral("编号")).toInt(), query.record());
    } catch (const SqlError &) {
        // The entries stay and fire at the next tick.
        return;
    }
    // Taken out before any pop-up opens: the timer keeps ticking inside a pop-up's modal loop.
    TodayReminders.Fired(due, now);
    QList<int> shown;
    for (const ScheduledMemo &memo : due) {
        // With 7, 7 and 9 due and 9 deleted meanwhile, 7 pops up once and 9 is passed over.
        if (shown.contains(memo.memoId) || !rows.contains(memo.memoId))
            continue;
        shown << memo.memoId;
        const QSqlRecord row = rows.value(memo.memoId);
        PopUpMemo(memo.memoId, row.value(QStringLiteral("提醒标题")).toString(),
                  row.value(QStringLiteral("提醒内容")).toString());
    }
}

void TCommon::PopUpMemo(int memoId, const QString &title, const QString &text)
{
    // The registered window gets just the memo's number; the plain notice used in its place needs
    // the title and text themselves.
    if (WindowOpeners::IsRegistered(WindowOpeners::Names::MemoPopup)) {
        WindowOpeners::Open(nullptr, WindowOpeners::Names::MemoPopup, {{QStringLiteral("ID"), memoId}});
        return;
    }
    ShowNewNotice(QStringLiteral("备忘提醒"), title + QStringLiteral("\r\n") + text, 0);
}
