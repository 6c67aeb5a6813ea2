// The memo editor: its period items, checks, contact ids and saving, and the pop-up.

#include "MemoTestDatabase.h"

#include "../contacts/MessageBoxRecorder.h"

#include "calendar/CalendarEditForm.h"
#include "calendar/MemoPeriodChoice.h"
#include "calendar/MemoRecord.h"
#include "core/GroupTreeBox.h"
#include "core/MemoDueRule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QStackedWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QLabel>
#include <QtTest>

// Exercises the memo editor from its plain rules up to the saved row. The table tests on period
// encoding, decoding, checks, contact ids and validity call the static rule functions directly and
// need no database. The editor tests create a fresh EmbeddedCommon, build the form on it, fill its
// widgets, call accept() and then read the result back through MemoRecords::Load or SQL. Where
// today matters, it is passed as an argument or set through the Clock of the database object
// before the editor is built. Tests that expect a message, or expect none, create a
// MessageBoxRecorder before accept().
class TestMemoEditor : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the private slots by name and runs them in the order declared. A slot ending
    // in _data only fills the table for the slot of the same name without the suffix, so the two
    // must be renamed together or the test loses its rows.
    void encoding_data();
    void encoding();
    void decoding();
    void checks_data();
    void checks();
    void contactIds();
    void newMemoSaved();
    void popupKeepsThePeriod();
    void typedTimeIsTaken_data();
    void typedTimeIsTaken();
    void validity_data();
    void validity();
    void savedMemoIsDueOnItsDay_data();
    void savedMemoIsDueOnItsDay();
    void refusedMemoNotSaved_data();
    void refusedMemoNotSaved();
    void groupTree();
    void lunarLabelNamesTheMonth_data();
    void lunarLabelNamesTheMonth();
};

// The table column and QFETCH carry this struct through Qt's meta-type system. The macro has to
// stand at global scope and ahead of the first addColumn that uses the type.
Q_DECLARE_METATYPE(MemoPeriodControls)

namespace {

// The list positions count from zero: weekday 0 is 星期日 and 6 is 星期六, day 30 means the 31st, and
// month 1 means February. Fields that the item does not use stay filled in, so an encoder that
// read the wrong control would give a value the row does not expect.
MemoPeriodControls Item(MemoPeriodItem item, int weekday = 0, int day = 0, int month = 0)
{
    MemoPeriodControls controls;
    controls.item = int(item);
    controls.weekdayIndex = weekday;
    controls.dayIndex = day;
    controls.monthIndex = month;
    // These two values are the same for every row. Only the 指定日 row expects 2026-12-24, and only
    // the 每隔(天) row expects 2.
    controls.onDay = QDate(2026, 12, 24);
    controls.everyDays = QStringLiteral("2");
    return controls;
}

} // namespace

// The six repeating or fixed items map to periods 0 to 5, while the items relative to today become
// period 4 with a concrete date. A day that cannot be encoded still gives period 4, but with an
// empty value and an error text.
void TestMemoEditor::encoding_data()
{
    QTest::addColumn<MemoPeriodControls>("controls");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    const QString noSuchDate = u"Invalid argument to date encode"_qs;
    // The week runs from Sunday to Saturday, so for this Wednesday 本周 spans 2026-12-13 to
    // 2026-12-19. 星期日 of this week is therefore already past, and 下周 星期日 is 2026-12-20.
    const QDate wednesday(2026, 12, 16);
    QTest::newRow("每周 星期五") << Item(MemoPeriodItem::Weekly, 5) << wednesday << 0 << u"星期五"_qs << QString();
    QTest::newRow("每月 31") << Item(MemoPeriodItem::Monthly, 0, 30) << wednesday << 1 << u"31"_qs << QString();
    QTest::newRow("每日") << Item(MemoPeriodItem::Daily) << wednesday << 2 << QString() << QString();
    // Yearly values are written month first and without leading zeros: month index 1 and day index
    // 4 give 2-5.
    QTest::newRow("每年 2-5") << Item(MemoPeriodItem::Yearly, 0, 4, 1) << wednesday << 3 << u"2-5"_qs << QString();
    QTest::newRow("指定日") << Item(MemoPeriodItem::OnDay) << wednesday << 4 << u"2026-12-24"_qs << QString();
    QTest::newRow("每隔(天)") << Item(MemoPeriodItem::EveryNDays) << wednesday << 5 << u"2"_qs << QString();
    QTest::newRow("本周 星期日 on a Wednesday") << Item(MemoPeriodItem::ThisWeek, 0) << wednesday << 4 << u"2026-12-13"_qs
                                             << QString();
    QTest::newRow("本周 星期六") << Item(MemoPeriodItem::ThisWeek, 6) << wednesday << 4 << u"2026-12-19"_qs << QString();
    QTest::newRow("下周 星期日") << Item(MemoPeriodItem::NextWeek, 0) << wednesday << 4 << u"2026-12-20"_qs << QString();
    QTest::newRow("本月 31 in a 31-day month") << Item(MemoPeriodItem::ThisMonth, 0, 30) << wednesday << 4
                                             << u"2026-12-31"_qs << QString();
    // The same day index 30 that works in December has no date in November, so the row expects the
    // error and no fallback to the 30th.
    QTest::newRow("本月 31 in a 30-day month") << Item(MemoPeriodItem::ThisMonth, 0, 30) << QDate(2026, 11, 5) << 4
                                             << QString() << noSuchDate;
    QTest::newRow("下月 in December") << Item(MemoPeriodItem::NextMonth, 0, 9) << wednesday << 4 << QString()
                                    << noSuchDate;
    QTest::newRow("下月 31 from January") << Item(MemoPeriodItem::NextMonth, 0, 30) << QDate(2027, 1, 31) << 4
                                        << QString() << noSuchDate;
    // Today is the 31st, a day February lacks, yet day index 27 must still give 2027-02-28. The
    // month step must not depend on today's own day being present in the next month.
    QTest::newRow("下月 28 from January") << Item(MemoPeriodItem::NextMonth, 0, 27) << QDate(2027, 1, 31) << 4
                                        << u"2027-02-28"_qs << QString();
}

void TestMemoEditor::encoding()
{
    QFETCH(MemoPeriodControls, controls);
    QFETCH(QDate, today);
    QFETCH(int, period);
    QFETCH(QString, value);
    QFETCH(QString, error);
    // Today is an argument and not read from the system clock, so the rows about this or next week
    // and month give the same dates whenever the test runs.
    const EncodedPeriod encoded = MemoPeriodChoice::Encode(controls, today);
    QCOMPARE(encoded.period, period);
    QCOMPARE(encoded.value, value);
    QCOMPARE(encoded.error, error);
}

// Decoding turns a stored period and value back into control positions, the reverse of the
// encoding table: 2-5 gives month index 1 and day index 4.
void TestMemoEditor::decoding()
{
    const QDate today(2026, 12, 16);
    const MemoPeriodControls yearly = MemoPeriodChoice::Decode(3, u"2-5"_qs, today);
    QCOMPARE(yearly.item, 3);
    QCOMPARE(yearly.monthIndex, 1);
    QCOMPARE(yearly.dayIndex, 4);
    QCOMPARE(MemoPeriodChoice::Decode(0, u"星期六"_qs, today).weekdayIndex, 6);
    // Only the full weekday names used by the encoder are recognised. Another spelling gives -1,
    // which means no selection, and does not fall back to Sunday.
    QCOMPARE(MemoPeriodChoice::Decode(0, u"周六"_qs, today).weekdayIndex, -1);
    QCOMPARE(MemoPeriodChoice::Decode(4, u"2027-01-10"_qs, today).onDay, QDate(2027, 1, 10));
    // An unknown period number falls back to the 指定日 item, so the editor still has a valid item to
    // show.
    QCOMPARE(MemoPeriodChoice::Decode(9, u"x"_qs, today).item, int(MemoPeriodItem::OnDay));
    QCOMPARE(MemoPeriodChoice::PageOfItem(6), 6);
    // Items 6 and 7 share one page, so from there on the page number is one lower than the item
    // number: item 9 is on page 8. Using the item number directly as the page would show the wrong
    // controls.
    QCOMPARE(MemoPeriodChoice::PageOfItem(7), 6);
    QCOMPARE(MemoPeriodChoice::PageOfItem(9), 8);
}

// An empty message means the memo passes. Apart from the value under test, a row holds input that
// passes the other checks, so the expected message can come from one rule only.
void TestMemoEditor::checks_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("everyDays");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("contacts");
    QTest::addColumn<QString>("message");
    const QDate start(2026, 12, 16);
    QTest::newRow("no title") << QString() << u"c"_qs << 4 << u"1"_qs << start << 0 << u"请输入提醒标题"_qs;
    QTest::newRow("no text") << u"t"_qs << QString() << 4 << u"1"_qs << start << 0 << u"请输入提醒内容"_qs;
    // The end lies three days after the start, so the rule on the order of dates cannot be what
    // refuses this row.
    QTest::newRow("zero days") << u"t"_qs << u"c"_qs << 5 << u"0"_qs << start.addDays(3) << 0 << u"请输入正确有效的天数"_qs;
    QTest::newRow("days not a number") << u"t"_qs << u"c"_qs << 5 << u"abc"_qs << start.addDays(3) << 0
                                       << u"请输入正确有效的天数"_qs;
    // With start and end on the same day a repeating memo is refused, but the next row shows that
    // 指定日 is accepted, because such a memo needs only its one date.
    QTest::newRow("one day, weekly") << u"t"_qs << u"c"_qs << 0 << u"1"_qs << start << 0 << u"结束日期必需大于起始日期"_qs;
    QTest::newRow("one day, 指定日") << u"t"_qs << u"c"_qs << 4 << u"1"_qs << start << 0 << QString();
    // The limit is inclusive: 51 contacts are refused, while the row with 50 passes.
    QTest::newRow("51 contacts") << u"t"_qs << u"c"_qs << 4 << u"1"_qs << start << 51
                                 << u"相关联系人不能超过50个，请移除部分"_qs;
    QTest::newRow("50 contacts") << u"t"_qs << u"c"_qs << 2 << u"1"_qs << start.addDays(1) << 50 << QString();
}

void TestMemoEditor::checks()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, item);
    QFETCH(QString, everyDays);
    QFETCH(QDate, end);
    QFETCH(int, contacts);
    QFETCH(QString, message);
    MemoPeriodControls controls;
    controls.item = item;
    controls.everyDays = everyDays;
    // The start date here must stay equal to the start in checks_data, since the end dates there
    // are counted from it.
    QCOMPARE(MemoRecords::Check(title, text, controls, QDate(2026, 12, 16), end, contacts).message, message);
}

// The list keeps the order of first appearance. Here x is dropped, the second 3 is a duplicate,
// the blank before 7 is accepted, and the last piece adds nothing, which leaves 3, 1 and 7. An
// empty string gives an empty list.
void TestMemoEditor::contactIds()
{
    QCOMPARE(MemoRecords::ContactIds(u"3,1,x,3, 7,1) or 1=1"_qs), (QList<qint64>{3, 1, 7}));
    QCOMPARE(MemoRecords::JoinContactIds({3, 1, 7}), u"3,1,7"_qs);
    QVERIFY(MemoRecords::ContactIds(QString()).isEmpty());
}

// Covers the defaults of a new memo: 指定日 on the given day and a validity ending five days later.
// Only title and text are typed in, so the other saved values come from NewMemo and SetMemo.
void TestMemoEditor::newMemoSaved()
{
    EmbeddedCommon db;
    const qint64 contact = InsertContact(db, u"张三"_qs);
    TCalendarEditForm editor(*db.common);
    // The x after the real id must vanish on the way in: the grid shows one row, and the saved
    // contact ids hold the one number only.
    editor.SetMemo(MemoRecords::NewMemo(u"bob"_qs, 1, QString::number(contact) + u",x"_qs, QDate::currentDate()));
    QCOMPARE(editor.ContactGrid->rowCount(), 1);
    editor.TitleEdit->setText(u"开会"_qs);
    editor.TextEdit->setPlainText(u"三楼会议室"_qs);
    editor.accept();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    MemoRecord saved;
    // The id is read from the editor after accept(), because the row exists only once the memo has
    // been saved.
    QVERIFY(MemoRecords::Load(*db.common, editor.Memo().id, saved));
    QCOMPARE(saved.title, u"开会"_qs);
    QCOMPARE(saved.period, 4);
    QCOMPARE(saved.value, QDate::currentDate().toString(u"yyyy-MM-dd"_qs));
    QCOMPARE(saved.start, QDate::currentDate());
    QCOMPARE(saved.end, QDate::currentDate().addDays(5));
    QCOMPARE(saved.linkManIds, QString::number(contact));
    QCOMPARE(saved.userId, u"bob"_qs);
}

// The time box takes digits typed after a click, and keeps no seconds of the moment the editor
// opened.
void TestMemoEditor::typedTimeIsTaken_data()
{
    QTest::addColumn<QTime>("opened");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("typed");
    // The loop makes six rows, three opening times for two ways of typing. The times with seconds
    // matter because the expected 14:15 is compared to the millisecond, so a leftover 41.250
    // seconds would fail.
    for (const bool selectAll : {false, true}) {
        const char *way = selectAll ? "over Ctrl+A" : "after a click into the hours";
        QTest::addRow("on the minute, %s", way) << QTime(9, 30) << selectAll << u"1415"_qs;
        QTest::addRow("with seconds, %s", way) << QTime(9, 30, 41, 250) << selectAll << u"1415"_qs;
        QTest::addRow("last second of the day, %s", way) << QTime(23, 59, 59, 999) << selectAll << u"1415"_qs;
    }
    QTest::newRow("with the colon over Ctrl+A") << QTime(9, 30) << true << u"14:15"_qs;
}

void TestMemoEditor::typedTimeIsTaken()
{
    QFETCH(QTime, opened);
    QFETCH(bool, selectAll);
    QFETCH(QString, typed);
    EmbeddedCommon db;
    TCalendarEditForm editor(*db.common);
    MemoRecord memo = MemoRecords::NewMemo(u"bob"_qs, 1, QString(), QDate::currentDate());
    memo.time = opened;
    editor.SetMemo(memo);
    editor.TitleEdit->setText(u"开会"_qs);
    editor.TextEdit->setPlainText(u"三楼会议室"_qs);
    editor.show();
    // Mouse and key events need a window that is really on screen with its final layout, so the
    // test waits here before it computes the click position from the height of the box.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The user clicks into the hours, or selects the whole time, and types.
    QTest::mouseClick(editor.TimeEdit, Qt::LeftButton, {}, QPoint(6, editor.TimeEdit->height() / 2));
    if (selectAll)
        QTest::keyClick(editor.TimeEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor.TimeEdit, typed);
    QCOMPARE(editor.TimeEdit->time(), QTime(14, 15));
    // The recorder must exist before accept(), or a message box raised there would not be captured
    // in the list compared below.
    MessageBoxRecorder boxes;
    editor.accept();
    QCOMPARE(boxes.texts, QStringList());
    MemoRecord saved;
    QVERIFY(MemoRecords::Load(*db.common, editor.Memo().id, saved));
    QCOMPARE(saved.time, QTime(14, 15));
}

void TestMemoEditor::popupKeepsThePeriod()
{
    EmbeddedCommon db;
    MemoRecord memo = MemoRecords::NewMemo(u"bob"_qs, 1, QString(), QDate(2026, 12, 16));
    memo.title = u"周会"_qs;
    memo.text = u"每周五"_qs;
    // Period 0 with 星期五 makes this a weekly memo. The default validity runs from Wednesday
    // 2026-12-16 to 12-21 and so contains Friday 12-18, which keeps the memo one that can become
    // due.
    memo.period = 0;
    memo.value = u"星期五"_qs;
    memo.time = QTime(9, 30);
    memo.timed = true;
    MemoRecords::Save(*db.common, memo);
    TCalendarEditForm popup(*db.common);
    MemoRecord loaded;
    QVERIFY(MemoRecords::Load(*db.common, memo.id, loaded));
    // The memo is loaded first and the form is turned into a pop-up afterwards. Only the title is
    // changed before accept(), so period, value, time and the timed flag must come back exactly as
    // stored.
    popup.SetMemo(loaded);
    popup.MakePopup();
    QCOMPARE(popup.windowTitle(), u"备忘提醒"_qs);
    popup.TitleEdit->setText(u"周会改期"_qs);
    popup.accept();
    MemoRecord saved;
    QVERIFY(MemoRecords::Load(*db.common, memo.id, saved));
    QCOMPARE(saved.title, u"周会改期"_qs);
    QCOMPARE(saved.period, 0);
    QCOMPARE(saved.value, u"星期五"_qs);
    QCOMPARE(saved.time, QTime(9, 30));
    QVERIFY(saved.timed);
}

// A memo on one date gets a validity that holds it; a memo no day of its validity makes due is refused.
void TestMemoEditor::validity_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QDate>("savedStart");
    QTest::addColumn<QDate>("savedEnd");
    QTest::addColumn<QString>("message");
    const QDate start(2026, 12, 16);
    const QDate end(2026, 12, 21);
    const QString never = u"，该备忘永远不会提醒，请修改有效期或提醒周期"_qs;
    // The single date lies after the end, so the end moves from 12-21 to 12-30 and the start
    // stays. In the next row the date lies before the start, and the start moves back to 12-10
    // instead.
    QTest::newRow("指定日 after the validity") << 4 << u"2026-12-30"_qs << start << end << start << QDate(2026, 12, 30)
                                            << QString();
    QTest::newRow("指定日 before the validity") << 4 << u"2026-12-10"_qs << start << end << QDate(2026, 12, 10) << end
                                             << QString();
    QTest::newRow("指定日 inside") << 4 << u"2026-12-18"_qs << start << end << start << end << QString();
    // 2026-12-16 and 12-17 are a Wednesday and a Thursday. One more day reaches Friday, and the
    // next row then passes, so the end date counts as part of the validity. For repeating memos
    // the dates are reported as wrong but not adjusted.
    QTest::newRow("weekly without its weekday")
        << 0 << u"星期五"_qs << start << start.addDays(1) << start << start.addDays(1)
        << u"提醒的有效期（2026-12-16至2026-12-17）内没有星期五"_qs + never;
    QTest::newRow("weekly with its weekday") << 0 << u"星期五"_qs << start << start.addDays(2) << start
                                             << start.addDays(2) << QString();
    QTest::newRow("monthly 31 in November") << 1 << u"31"_qs << QDate(2026, 11, 1) << QDate(2026, 11, 30)
                                            << QDate(2026, 11, 1) << QDate(2026, 11, 30)
                                            << u"提醒的有效期（2026-11-01至2026-11-30）内没有31日"_qs + never;
    // The message differs here because no year has this day, so a longer validity would not help.
    // For 2-29 the message is about the validity, since the range up to 2028 does contain the day.
    QTest::newRow("yearly 2-30") << 3 << u"2-30"_qs << QDate(2026, 1, 1) << QDate(2036, 1, 1) << QDate(2026, 1, 1)
                                 << QDate(2036, 1, 1) << u"2月30日不存在，该备忘永远不会提醒，请重新选择日期"_qs;
    QTest::newRow("yearly 2-29 without a leap year")
        << 3 << u"2-29"_qs << QDate(2025, 1, 1) << QDate(2027, 12, 31) << QDate(2025, 1, 1) << QDate(2027, 12, 31)
        << u"提醒的有效期（2025-01-01至2027-12-31）内没有2月29日"_qs + never;
    QTest::newRow("yearly 2-29 with 2028") << 3 << u"2-29"_qs << QDate(2025, 1, 1) << QDate(2028, 12, 31)
                                           << QDate(2025, 1, 1) << QDate(2028, 12, 31) << QString();
    // A validity shorter than the interval is still accepted for the 每隔(天) period.
    QTest::newRow("every 6 days, two days long") << 5 << u"6"_qs << start << start.addDays(1) << start
                                                 << start.addDays(1) << QString();
}

void TestMemoEditor::validity()
{
    QFETCH(int, period);
    QFETCH(QString, value);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QDate, savedStart);
    QFETCH(QDate, savedEnd);
    QFETCH(QString, message);
    MemoRecord memo;
    memo.period = period;
    memo.value = value;
    memo.start = start;
    memo.end = end;
    // FitValidity changes the memo it is given and returns the message, so the dates must be
    // compared after the call. In refused rows they are expected to be unchanged.
    QCOMPARE(MemoRecords::FitValidity(memo).message, message);
    QCOMPARE(memo.start, savedStart);
    QCOMPARE(memo.end, savedEnd);
}

// A new memo saved with the editor's items that name one date reminds on that date.
void TestMemoEditor::savedMemoIsDueOnItsDay_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("listIndex");
    QTest::addColumn<QString>("value");
    // Today is Monday 2026-11-16.
    QTest::newRow("指定日 a month ahead") << int(MemoPeriodItem::OnDay) << 0 << u"2026-12-16"_qs;
    // The current week began on Sunday 2026-11-15, so the next one begins on 11-22 and its
    // Saturday, list index 6, is 11-28.
    QTest::newRow("下周 星期六") << int(MemoPeriodItem::NextWeek) << 6 << u"2026-11-28"_qs;
    QTest::newRow("下月 28") << int(MemoPeriodItem::NextMonth) << 27 << u"2026-12-28"_qs;
}

void TestMemoEditor::savedMemoIsDueOnItsDay()
{
    QFETCH(int, item);
    QFETCH(int, listIndex);
    QFETCH(QString, value);
    EmbeddedCommon db;
    // The clock has to be replaced before the editor is built. No SetMemo follows, so the start
    // date the editor saves, 2026-11-16, comes from this clock.
    db.common->Clock = [] { return QDateTime(QDate(2026, 11, 16), QTime(9, 0)); };
    MessageBoxRecorder boxes;
    TCalendarEditForm editor(*db.common);
    editor.TitleEdit->setText(u"交货"_qs);
    editor.TextEdit->setPlainText(u"送货上门"_qs);
    editor.PeriodChoice->setCurrentIndex(item);
    editor.OnDayEdit->setText(u"2026-12-16"_qs);
    // Both lists get the same index although a row uses one of them at most; the item chosen above
    // decides which control counts.
    editor.WeekList->setCurrentIndex(listIndex);
    editor.NextMonthList->setCurrentIndex(listIndex);
    editor.accept();
    QCOMPARE(boxes.Take(), QStringList());
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    MemoRecord saved;
    QVERIFY(MemoRecords::Load(*db.common, editor.Memo().id, saved));
    QCOMPARE(saved.period, 4);
    QCOMPARE(saved.value, value);
    QCOMPARE(saved.start, QDate(2026, 11, 16));
    // The saved row is passed to the rule that decides when a memo is due. This fails if the
    // validity was saved without reaching the chosen day, even when period and value are right.
    QVERIFY(MemoDueRule::IsDue({saved.period, saved.value, QDateTime(saved.start, QTime(0, 0)),
                                QDateTime(saved.end, QTime(0, 0))},
                               QDate::fromString(value, u"yyyy-MM-dd"_qs)));
}

// The editor keeps a memo it refuses open and unsaved, and says why.
void TestMemoEditor::refusedMemoNotSaved_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("dayIndex");
    QTest::addColumn<int>("monthIndex");
    QTest::addColumn<int>("validDays");
    QTest::addColumn<QString>("message");
    const QDate monday(2026, 11, 16);
    // Index 4 is 星期四, while one valid day after Monday 11-16 ends the range on Tuesday. The end is
    // still later than the start, so the check on the order of dates does not step in first.
    QTest::newRow("每周 on a weekday the validity lacks")
        << monday << int(MemoPeriodItem::Weekly) << 4 << 0 << 1
        << u"提醒的有效期（2026-11-16至2026-11-17）内没有星期四，该备忘永远不会提醒，请修改有效期或提醒周期"_qs;
    // The 400 days cover a whole year, so the refusal can only come from April having no 31st.
    QTest::newRow("每年 4-31") << monday << int(MemoPeriodItem::Yearly) << 30 << 3 << 400
                             << u"4月31日不存在，该备忘永远不会提醒，请重新选择日期"_qs;
    QTest::newRow("本月 31 in November") << monday << int(MemoPeriodItem::ThisMonth) << 30 << 0 << 1
                                       << u"Invalid argument to date encode"_qs;
    // This row is the accepted counterpart: December has a 31st, so no message is expected and the
    // memo is saved, although the validity entered ends on 11-17.
    QTest::newRow("下月 31 in November") << monday << int(MemoPeriodItem::NextMonth) << 30 << 0 << 1 << QString();
    QTest::newRow("下月 in December") << QDate(2026, 12, 16) << int(MemoPeriodItem::NextMonth) << 0 << 0 << 1
                                    << u"Invalid argument to date encode"_qs;
}

void TestMemoEditor::refusedMemoNotSaved()
{
    QFETCH(QDate, today);
    QFETCH(int, item);
    QFETCH(int, dayIndex);
    QFETCH(int, monthIndex);
    QFETCH(int, validDays);
    QFETCH(QString, message);
    EmbeddedCommon db;
    db.common->Clock = [today] { return QDateTime(today, QTime(9, 0)); };
    MessageBoxRecorder boxes;
    TCalendarEditForm editor(*db.common);
    editor.TitleEdit->setText(u"t"_qs);
    editor.TextEdit->setPlainText(u"c"_qs);
    editor.PeriodChoice->setCurrentIndex(item);
    // One day index feeds the weekday list and the day lists alike, since only the controls of the
    // chosen item affect the outcome.
    editor.WeekdayList->setCurrentIndex(dayIndex);
    editor.YearMonthList->setCurrentIndex(monthIndex);
    editor.YearDayList->setCurrentIndex(dayIndex);
    editor.ThisMonthList->setCurrentIndex(dayIndex);
    editor.NextMonthList->setCurrentIndex(dayIndex);
    editor.StartDate->setDate(today);
    editor.EndDate->setDate(today.addDays(validDays));
    editor.accept();
    QCOMPARE(boxes.Take(), message.isEmpty() ? QStringList() : QStringList{message});
    // The row count shows whether anything was written: the table starts empty, so a refused memo
    // leaves 0 and an accepted one 1.
    QCOMPARE(db.Column(u"select count(*) from Remind"_qs), QStringList{message.isEmpty() ? u"1"_qs : u"0"_qs});
    // Rejected is also the result of a dialog that has not finished, so this shows that accept()
    // returned without closing the editor.
    QCOMPARE(editor.result(), int(message.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
}

// 所属分组 lists the user's and the shared groups as a tree; a parent can be chosen.
void TestMemoEditor::groupTree()
{
    EmbeddedCommon db;
    db.Run(u"delete from remindGroup"_qs);
    // The groups must be in place before the editor is built, because its tree is examined
    // straight after. An empty and a null userId both mark a shared group, and group 4 belongs to
    // another user, which is why the root shows one child and not two.
    db.Run(u"insert into remindGroup (ID, ParentId, Title, userId) values (1, 0, '全部备忘', ''), (2, 1, '客户', 'bob'), "
           "(3, 2, '重要客户', null), (4, 1, '安的', 'ann')"_qs);
    TCalendarEditForm editor(*db.common);
    auto *model = editor.GroupBox->model();
    QCOMPARE(model->rowCount(), 1);
    const QModelIndex root = model->index(0, 0);
    QCOMPARE(root.data().toString(), u"全部备忘"_qs);
    QCOMPARE(model->rowCount(root), 1);
    const QModelIndex customers = model->index(0, 0, root);
    QCOMPARE(customers.data().toString(), u"客户"_qs);
    QCOMPARE(model->index(0, 0, customers).data().toString(), u"重要客户"_qs);
    MemoRecord memo = MemoRecords::NewMemo(u"bob"_qs, 2, QString(), QDate::currentDate());
    memo.title = memo.text = u"t"_qs;
    editor.SetMemo(memo);
    QCOMPARE(editor.GroupBox->currentText(), u"客户"_qs);
    // Groups are chosen by their ID and not by a row number, since rows in a tree count from zero
    // under each parent. The saved GroupId confirms the choice replaced group 2 set by SetMemo.
    QVERIFY(editor.GroupBox->SetCurrentGroup(3));
    editor.accept();
    QCOMPARE(db.Column(u"select GroupId from Remind"_qs), QStringList{u"3"_qs});
}

// The memo's day in the lunar calendar, a leap month named as such (2025 has 闰六月 from 07-25).
void TestMemoEditor::lunarLabelNamesTheMonth_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("shown");
    // The leap month begins on 07-25, so 07-26 is its second day, 初二. The regular sixth month
    // begins on 06-25, and its label must not carry 闰.
    QTest::newRow("leap month") << QDate(2025, 7, 26) << u"该日农历：二零二五年闰六月初二"_qs;
    QTest::newRow("regular month") << QDate(2025, 6, 25) << u"该日农历：二零二五年六月初一"_qs;
}

void TestMemoEditor::lunarLabelNamesTheMonth()
{
    QFETCH(QDate, day);
    QFETCH(QString, shown);
    EmbeddedCommon db;
    TCalendarEditForm editor(*db.common);
    editor.SetMemo(MemoRecords::NewMemo(u"bob"_qs, 1, QString(), day));
    QCOMPARE(editor.LunarLabel->text(), shown);
}

// The macro supplies main() with the application object that widgets need, then runs the slots.
// The moc include below it is required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMemoEditor)
#include "tst_memoeditor.moc"
