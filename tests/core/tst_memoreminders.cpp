// The due rule of memos (evaluator and SQL) and the reminder timer of TCommon.

#include "EmbeddedCommon.h"

#include "core/MemoDueRule.h"
#include "core/WindowOpeners.h"

#include <QtTest>

// Time stands still in these tests until one of them sets the clock, and the timer runs only when
// a test calls Timer1Timer itself. Every test that needs a database makes its own, so ids and
// lists do not carry over from one to the next.
class TestMemoReminders : public QObject
{
    Q_OBJECT

private slots:
    void weekdayNames_data();
    void weekdayNames();
    void dueRule_data();
    void dueRule();
    void sqlServerCondition();
    void timerAcrossMidnight();
    void skippedMinute();
    void databaseErrorKeepsTheList();
    void timeline_data();
    void timeline();
    void cleanup();
};

namespace {

struct MemoRow
{
    // The period picks the rule, and value is its argument as text: 0 takes a weekday name, 1 a
    // day of the month, 2 nothing as it is daily, 3 month and day such as 2-29, 4 a full date, 5
    // the number of days left out between two due days.
    int period;
    QString value;
    QDate start;
    QDate end;
};

// Memos of user bob; the validity dates stored as the program writes them.
int InsertMemo(EmbeddedCommon &db, const MemoRow &memo, const QString &user = QStringLiteral("bob"),
               const QTime &time = QTime(), bool timed = false)
{
    const SqlDialect &dialect = db.common->Dialect();
    // The time is stored as a date and time on one fixed day, so only its time part differs
    // between memos. Without a time it is midnight, and the timed flag alone makes it a timed
    // memo.
    db.Run(QStringLiteral("insert into Remind (提醒标题, 提醒内容, 提醒周期, 周期具体值, 起始日期, 结束日期, 提醒时间, "
                          "到点提醒, UserId) values ('t', 'c', ?, ?, ?, ?, ?, ?, ?)"),
           {memo.period, memo.value, dialect.BindValue(QDateTime(memo.start, QTime(0, 0))),
            dialect.BindValue(QDateTime(memo.end, QTime(0, 0))),
            dialect.BindValue(QDateTime(QDate(1899, 12, 30), time.isValid() ? time : QTime(0, 0))), timed ? 1 : 0,
            user});
    // The highest id belongs to the row just inserted, as long as ids grow and nothing else writes
    // to the table.
    return db.Column(QStringLiteral("select max(编号) from Remind")).value(0).toInt();
}

QList<int> DueBySql(EmbeddedCommon &db, const QDate &day)
{
    // DueCondition returns the text with question marks and puts their values into this list in
    // the same order. Sorting by id makes the result comparable with a list built in the order of
    // insertion.
    QVariantList values;
    const QString condition = MemoDueRule::DueCondition(db.common->Dialect(), day, QStringLiteral("bob"), values);
    QSqlQuery query = db.common->ExecSql(QStringLiteral("select 编号 from Remind where ") + condition
                                             + QStringLiteral(" order by 编号"),
                                         values);
    QList<int> ids;
    while (query.next())
        ids << query.value(0).toInt();
    return ids;
}

// The memo pop-ups opened, by memo id.
struct PopupRecorder
{
    PopupRecorder()
    {
        // The opener keeps a pointer to this recorder, so the recorder must not be copied or moved
        // while it is registered. It opens no window, only notes the id and reports success.
        WindowOpeners::Register(WindowOpeners::Names::MemoPopup, [this](QWidget *, const QVariantMap &arguments) {
            opened << arguments.value(QStringLiteral("ID")).toInt();
            return true;
        });
    }
    ~PopupRecorder() { WindowOpeners::Unregister(WindowOpeners::Names::MemoPopup); }
    QList<int> opened;
};

// An embedded database whose reminder clock stands at now, and the pop-ups it opens.
struct ReminderClock
{
    explicit ReminderClock(const QDateTime &start) : now(start)
    {
        // The clock reads now at every call, so assigning to now moves the time for the next load
        // or tick. It too holds a pointer to this object, which must therefore stay where it is.
        db.common->Clock = [this] { return now; };
    }
    // A timed memo of 2024 at the time.
    int Timed(const QTime &time, int period = 2, const QString &value = QString(), const QString &user = u"bob"_qs,
              bool timed = true)
    {
        // The memo is valid through the whole of 2024, so within the March days used by the tests
        // the validity dates never decide the result.
        return InsertMemo(db, {period, value, QDate(2024, 1, 1), QDate(2024, 12, 31)}, user, time, timed);
    }

    EmbeddedCommon db;
    PopupRecorder popups;
    QDateTime now;
};

} // namespace

void TestMemoReminders::cleanup()
{
    // QtTest calls this after every test and every row, when the recorder's destructor has already
    // removed the opener. Unregister must therefore accept a name that is no longer registered.
    WindowOpeners::Unregister(WindowOpeners::Names::MemoPopup);
}

void TestMemoReminders::weekdayNames_data()
{
    // The numbers run from 1 for Sunday to 7 for Saturday, unlike QDate::dayOfWeek, which starts
    // with Monday. 0 and 8 lie just outside and give an empty name.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("Sunday") << 1 << u"星期日"_qs;
    QTest::newRow("Wednesday") << 4 << u"星期三"_qs;
    QTest::newRow("Saturday") << 7 << u"星期六"_qs;
    QTest::newRow("8") << 8 << QString();
}

void TestMemoReminders::weekdayNames()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(TCommon::WeekdayName(number), name);
}

// Every memo of the table against every day, once by the evaluator and once by the SQL.
void TestMemoReminders::dueRule_data()
{
    QTest::addColumn<QList<MemoRow>>("memos");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    const QDate start(2024, 1, 1);
    const QDate end(2024, 12, 31);
    QList<MemoRow> memos;
    // With one memo for each weekday, every day of a range has a weekday memo that should be due.
    for (int weekday = 1; weekday <= 7; ++weekday)
        memos << MemoRow{0, MemoDueRule::WeekdayName(weekday), start, end};
    // Period 5 with value 1 from 26 February 2024 is due every second day: 26, 28, 1 March, 3
    // March and so on over the leap day. With 6 from 28 February the next day is 6 March. The memo
    // dated 2024-03-05 starts a day after its only date. "abc" and "-1" are no plain digits, and 6
    // is a period without a rule in the SQL condition.
    memos << MemoRow{1, u"31"_qs, start, end} << MemoRow{1, u"1"_qs, start, end}
          << MemoRow{2, QString(), QDate(2024, 2, 27), QDate(2024, 3, 2)} << MemoRow{3, u"2-29"_qs, QDate(2023, 1, 1), end}
          << MemoRow{3, u"2-5"_qs, start, end} << MemoRow{4, u"2024-02-29"_qs, start, end}
          << MemoRow{4, u"2024-03-05"_qs, QDate(2024, 3, 6), end} << MemoRow{5, u"1"_qs, QDate(2024, 2, 26), end}
          << MemoRow{5, u"6"_qs, QDate(2024, 2, 28), end} << MemoRow{5, u"abc"_qs, start, end}
          << MemoRow{5, u"0"_qs, QDate(2024, 4, 28), QDate(2024, 4, 29)} << MemoRow{5, u"-1"_qs, start, end}
          << MemoRow{6, u"1"_qs, start, end} << MemoRow{1, u"30"_qs, QDate(2024, 4, 30), QDate(2024, 4, 30)};
    QTest::newRow("end of February, start of March") << memos << QDate(2024, 2, 25) << QDate(2024, 3, 8);
    QTest::newRow("30-day month end") << memos << QDate(2024, 4, 27) << QDate(2024, 5, 2);
    // The range runs on to 29 March because February 2023 has no day 29. The monthly memo is due
    // on that last day, which gives dueRule the due day it insists on.
    QTest::newRow("non-leap February") << QList<MemoRow>{{3, u"2-29"_qs, QDate(2023, 1, 1), end},
                                                         {1, u"29"_qs, QDate(2023, 1, 1), end}}
                                       << QDate(2023, 2, 26) << QDate(2023, 3, 29);
}

void TestMemoReminders::dueRule()
{
    QFETCH(QList<MemoRow>, memos);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    EmbeddedCommon db;
    QList<int> ids;
    for (const MemoRow &memo : memos)
        ids << InsertMemo(db, memo);
    // These two daily memos, one of another user and one with an empty user, are valid on every
    // day of the range. A condition that lost its user part would return their ids too. They are
    // left out of ids, so they are never expected.
    InsertMemo(db, {2, QString(), from, to}, QStringLiteral("ann"));
    InsertMemo(db, {2, QString(), from, to}, QString());
    int dueCount = 0;
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        QList<int> expected;
        for (int i = 0; i < memos.size(); ++i) {
            const MemoRow &memo = memos.at(i);
            // The evaluator gets no user, so it sees only the memos of bob, with the same midnight
            // dates that InsertMemo stored.
            if (MemoDueRule::IsDue({memo.period, memo.value, QDateTime(memo.start, QTime(0, 0)),
                                    QDateTime(memo.end, QTime(0, 0))},
                                   day))
                expected << ids.at(i);
        }
        dueCount += int(expected.size());
        QCOMPARE(DueBySql(db, day), expected);
    }
    // Two empty lists compare equal as well, so without this count the test would pass even if
    // neither side ever found a memo due.
    QVERIFY(dueCount > 0);
}

void TestMemoReminders::sqlServerCondition()
{
    // Only the text and its values are compared, so no server is needed.
    const SqlServerDialect dialect;
    QVariantList values;
    const QString condition = MemoDueRule::DueCondition(dialect, QDate(2024, 2, 29), u"bob"_qs, values);
    // The DateAdd and DateDiff pair cuts the time off, so a memo is valid on its whole first and
    // last day. The case gives null for anything but one to nine digits, which keeps the cast from
    // failing and from overflowing an int. Value 1 makes the divisor 2, due every second day; the
    // + 1 also keeps it from being zero.
    QCOMPARE(condition,
             u"(DateAdd(day,DateDiff(day,0,起始日期),0)) <= ? and (DateAdd(day,DateDiff(day,0,结束日期),0)) >= ? and "
             "((提醒周期=0 and 周期具体值=?) or (提醒周期=1 and 周期具体值=?) or (提醒周期=2) or (提醒周期=3 and 周期具体值=?) or "
             "(提醒周期=4 and 周期具体值=?) or (提醒周期=5 and DATEDIFF(day, 起始日期, ?) % ((case when 周期具体值 not like "
             "'%[^0-9]%' and len(周期具体值) between 1 and 9 then cast(周期具体值 as int) end)+1)=0)) and userId=?"_qs);
    // The order must follow the question marks. 29 February 2024 is a Thursday; the yearly value
    // has no leading zeros (2-29), while the full date has them (2024-02-29).
    QCOMPARE(values, (QVariantList{QDate(2024, 2, 29), QDate(2024, 2, 29), u"星期四"_qs, u"29"_qs, u"2-29"_qs,
                                   u"2024-02-29"_qs, QDate(2024, 2, 29), u"bob"_qs}));
}

void TestMemoReminders::timerAcrossMidnight()
{
    ReminderClock clock(QDateTime(QDate(2024, 3, 1), QTime(23, 58, 10)));
    const int daily = clock.Timed(QTime(0, 0));
    const int late = clock.Timed(QTime(23, 59));
    QVERIFY(clock.db.common->LoadTodayReminders());
    // At 23:58:10 the midnight memo of this day is already past, so only the one at 23:59 is
    // listed.
    QCOMPARE(clock.db.common->TodayReminders.Entries(), QStringList{u"23:59=%1"_qs.arg(late)});
    clock.db.common->Timer1Timer();
    QVERIFY(clock.popups.opened.isEmpty());
    clock.now = clock.now.addSecs(60);
    clock.db.common->Timer1Timer();
    QCOMPARE(clock.popups.opened, QList<int>{late});
    clock.now = clock.now.addSecs(60); // 00:00:10 of the next day
    clock.db.common->Timer1Timer();
    // The first tick of the new day has to load that day's list and fire its 00:00 entry in the
    // same call; otherwise a memo at midnight would never come.
    QCOMPARE(clock.popups.opened, (QList<int>{late, daily}));
    QCOMPARE(clock.db.common->TodayReminders.Day(), QDate(2024, 3, 2));
    // The 23:59 memo is daily, so it is back in the list of the new day, while the midnight memo
    // has fired and is gone.
    QCOMPARE(clock.db.common->TodayReminders.Entries(), QStringList{u"23:59=%1"_qs.arg(late)});
    clock.now = clock.now.addSecs(60);
    clock.db.common->Timer1Timer();
    QCOMPARE(clock.popups.opened.size(), 2);
}

void TestMemoReminders::skippedMinute()
{
    ReminderClock clock(QDateTime(QDate(2024, 3, 1), QTime(9, 28, 30)));
    const int first = clock.Timed(QTime(9, 29));
    const int second = clock.Timed(QTime(9, 30), 4, u"2024-03-01"_qs);
    // 1 March 2024 is a Friday, so the dated, the weekday and the daily memo are all due. The next
    // two must stay out: one is not timed, the other belongs to ann.
    const int sameMinute = clock.Timed(QTime(9, 30), 0, u"星期五"_qs);
    clock.Timed(QTime(9, 30), 2, QString(), u"bob"_qs, false);
    clock.Timed(QTime(9, 30), 2, QString(), u"ann"_qs);
    QVERIFY(clock.db.common->LoadTodayReminders());
    QCOMPARE(clock.db.common->TodayReminders.Entries().size(), 3);
    // The ticks of 09:29 and 09:30 never came.
    clock.now = QDateTime(QDate(2024, 3, 1), QTime(9, 31, 5));
    clock.db.common->Timer1Timer();
    // One tick makes up for the minutes missed, in order of time, and within 09:30 in order of
    // insertion. The second tick below shows that nothing fires twice.
    QCOMPARE(clock.popups.opened, (QList<int>{first, second, sameMinute}));
    QVERIFY(clock.db.common->TodayReminders.Entries().isEmpty());
    clock.db.common->Timer1Timer();
    QCOMPARE(clock.popups.opened.size(), 3);
}

void TestMemoReminders::databaseErrorKeepsTheList()
{
    ReminderClock clock(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int memo = clock.Timed(QTime(9, 30));
    QVERIFY(clock.db.common->LoadTodayReminders());
    // Renaming the table makes every query on it fail while the memo itself is kept, so the later
    // renaming restores the database as it was.
    clock.db.Run(u"alter table Remind rename to RemindAway"_qs);
    clock.now = QDateTime(QDate(2024, 3, 1), QTime(9, 30, 20));
    clock.db.common->Timer1Timer();
    QVERIFY(clock.popups.opened.isEmpty());
    QVERIFY(!clock.db.common->LoadTodayReminders());
    // Neither the failed tick nor the failed load may drop the entry or count 09:30 as done. That
    // is why the tick at 09:31:20, with the table back, still opens the memo.
    QCOMPARE(clock.db.common->TodayReminders.Entries(), QStringList{u"09:30=%1"_qs.arg(memo)});
    clock.db.Run(u"alter table RemindAway rename to Remind"_qs);
    clock.now = clock.now.addSecs(60);
    clock.db.common->Timer1Timer();
    QCOMPARE(clock.popups.opened, QList<int>{memo});
}

// Steps: "memo A 10:30" adds a daily timed memo, "load 10:30:40" rebuilds the list as a save
// does, "tick 10:31:05" runs the timer; a time with "+" lies on the next day. popups: the memos
// that popped up, in order.
void TestMemoReminders::timeline_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("popups");
    QTest::newRow("a memo of the current minute, saved before its tick")
        << QStringList{u"memo A 10:30"_qs, u"memo B 10:31"_qs, u"load 10:30:40"_qs, u"tick 10:31:10"_qs}
        << QStringList{u"A"_qs, u"B"_qs};
    QTest::newRow("rebuilt in its minute before the tick")
        << QStringList{u"memo A 10:30"_qs, u"load 09:00:00"_qs, u"load 10:30:40"_qs, u"tick 10:31:05"_qs}
        << QStringList{u"A"_qs};
    // The tick at 10:30:05 fires A. The load at 10:30:40 must bring in B of the same minute but
    // not A again, so remembering the fired minute is not enough; the memos fired in it count too.
    // The last load and tick show that B does not repeat either.
    QTest::newRow("the fired minute fires once, a memo added to it still comes")
        << QStringList{u"memo A 10:30"_qs, u"load 09:00:00"_qs, u"tick 10:30:05"_qs, u"memo B 10:30"_qs,
                       u"load 10:30:40"_qs, u"tick 10:31:05"_qs, u"load 10:31:20"_qs, u"tick 10:32:05"_qs}
        << QStringList{u"A"_qs, u"B"_qs};
    QTest::newRow("a time the ticks passed before it was saved stays out")
        << QStringList{u"load 09:00:00"_qs, u"tick 10:30:05"_qs, u"memo A 10:29"_qs, u"load 10:30:40"_qs,
                       u"tick 10:31:05"_qs}
        << QStringList{};
    // What is overdue is measured from the last tick at 10:25:05, not from the time of the load.
    // 10:27 lies after that tick, so the load at 10:30:40 must keep it.
    QTest::newRow("ticks skipped, then a rebuild")
        << QStringList{u"memo A 10:27"_qs, u"load 10:00:00"_qs, u"tick 10:25:05"_qs, u"load 10:30:40"_qs,
                       u"tick 10:31:05"_qs}
        << QStringList{u"A"_qs};
    QTest::newRow("a late tick after midnight fires the old day first")
        << QStringList{u"memo E 00:00"_qs, u"memo L 23:59"_qs, u"load 23:58:10"_qs, u"tick 23:58:50"_qs,
                       u"tick +00:00:10"_qs, u"tick +00:01:10"_qs}
        << QStringList{u"L"_qs, u"E"_qs};
    // The tick at 23:59:05 has already run in the memo's minute, and the next one comes on the
    // following day. The memo must still fire then, as one left over from the old day.
    QTest::newRow("a memo saved after the day's last tick")
        << QStringList{u"load 23:58:10"_qs, u"tick 23:59:05"_qs, u"memo L 23:59"_qs, u"load 23:59:30"_qs,
                       u"tick +00:00:05"_qs}
        << QStringList{u"L"_qs};
    // Here the load, not the tick, is the first to see the new day. It must not throw away the
    // 23:59 entry that had not fired yet, and L still comes before E.
    QTest::newRow("rebuilt after midnight before the first tick")
        << QStringList{u"memo E 00:00"_qs, u"memo L 23:59"_qs, u"load 23:58:10"_qs, u"tick 23:58:50"_qs,
                       u"load +00:00:05"_qs, u"tick +00:01:05"_qs}
        << QStringList{u"L"_qs, u"E"_qs};
}

void TestMemoReminders::timeline()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, popups);
    const QDate day(2024, 3, 1);
    ReminderClock clock(QDateTime(day, QTime(0, 0)));
    QHash<int, QString> labels;
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.first() == u"memo"_qs) {
            // Adding a memo leaves the clock and the list alone; it is seen only once a later step
            // loads the list. The id is kept with its label, because the table of rows names memos
            // by letter.
            labels.insert(clock.Timed(QTime::fromString(words.at(2), u"HH:mm"_qs)), words.at(1));
            continue;
        }
        QString time = words.at(1);
        const bool nextDay = time.startsWith(QLatin1Char('+'));
        time.remove(QLatin1Char('+'));
        // "+00:00:10" thus becomes ten seconds past midnight on 2 March. The clock is set before
        // the step runs, since both the load and the tick read it.
        clock.now = QDateTime(day.addDays(nextDay ? 1 : 0), QTime::fromString(time, u"HH:mm:ss"_qs));
        if (words.first() == u"load"_qs)
            QVERIFY(clock.db.common->LoadTodayReminders());
        else
            clock.db.common->Timer1Timer();
    }
    QStringList opened;
    // The labels are collected in the order of opening and with repeats, so a wrong order or a
    // second pop-up fails the comparison just as a missing one does.
    for (int id : std::as_const(clock.popups.opened))
        opened << labels.value(id);
    QCOMPARE(opened, popups);
}

QTEST_MAIN(TestMemoReminders)
#include "tst_memoreminders.moc"
