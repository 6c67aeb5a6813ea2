// Today's view: the chosen day's memos, its lunar line and the contacts to remind.

#include "MemoTestDatabase.h"

#include "calendar/LssCalendar.h"
#include "calendar/MemoRecord.h"
#include "calendar/TodayCalendarForm.h"

#include <QLabel>
#include <QTabBar>
#include <QTableWidget>
#include <QtTest>

// Drives the view through its calendar and tabs, and reads the outcome from its grids and labels.
// One memo and one birthday lie on different days, so each chosen day must fill one grid and leave
// the other empty. The checks follow each change directly, so the view has to reload within the
// call that sets the date or the tab.
class TestTodayView : public QObject
{
    Q_OBJECT

private slots:
    void memosOfTheChosenDay();
};

void TestTodayView::memosOfTheChosenDay()
{
    EmbeddedCommon db;
    MemoRecord memo = MemoRecords::NewMemo(u"bob"_qs, 1, QString(), QDate(2020, 5, 20));
    memo.title = u"回访"_qs;
    memo.text = u"电话回访"_qs;
    // This day decides where the memo is listed, not the 20 May it was made with.
    memo.value = u"2020-05-23"_qs;
    memo.time = QTime(9, 30);
    MemoRecords::Save(*db.common, memo);
    InsertContact(db, u"寿星"_qs, u"bob"_qs, QDateTime(QDate(1980, 5, 25), QTime(0, 0)));
    TTodayCalendarForm view(*db.common);
    view.MonthCalendar->SetDate(QDate(2020, 5, 23));
    QCOMPARE(view.MemoGrid->rowCount(), 1);
    QCOMPARE(view.MemoGrid->item(0, 0)->text(), u"回访"_qs);
    QCOMPARE(view.MemoGrid->item(0, 2)->text(), u"09:30"_qs);
    QCOMPARE(view.MemoCountLabel->text(), u"日程列表：(共1条)"_qs);
    QCOMPARE(view.LunarLabel->text(), u"农历: 二零二零年闰四月初一"_qs);
    QCOMPARE(view.DateLabel->text(), u"2020-05-23"_qs);
    QCOMPARE(view.ContactGrid->rowCount(), 0);
    view.MonthCalendar->SetDate(QDate(2020, 5, 25));
    QCOMPARE(view.MemoGrid->rowCount(), 0);
    QCOMPARE(view.ContactGrid->rowCount(), 1);
    QCOMPARE(view.ContactCountLabel->text(), u"提醒联系人列表：(共1条)"_qs);
    // The contact has only a birthday, so this tab must drop it.
    view.ContactTabs->setCurrentIndex(2);
    QCOMPARE(view.ContactGrid->rowCount(), 0);
    QVERIFY(db.messages.isEmpty());
}

QTEST_MAIN(TestTodayView)
#include "tst_todayview.moc"
