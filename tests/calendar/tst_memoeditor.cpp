// The memo editor: its period items, checks, contact ids and saving, and the pop-up.

#include "MemoTestDatabase.h"

#include "calendar/CalendarEditForm.h"
#include "calendar/MemoPeriodChoice.h"
#include "calendar/MemoRecord.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

class TestMemoEditor : public QObject
{
    Q_OBJECT

private slots:
    void encoding_data();
    void encoding();
    void decoding();
    void checks_data();
    void checks();
    void contactIds();
    void newMemoSaved();
    void popupKeepsThePeriod();
};

Q_DECLARE_METATYPE(MemoPeriodControls)

namespace {

MemoPeriodControls Item(MemoPeriodItem item, int weekday = 0, int day = 0, int month = 0)
{
    MemoPeriodControls controls;
    controls.item = int(item);
    controls.weekdayIndex = weekday;
    controls.dayIndex = day;
    controls.monthIndex = month;
    controls.onDay = QDate(2026, 12, 24);
    controls.everyDays = QStringLiteral("2");
    return controls;
}

} // namespace

void TestMemoEditor::encoding_data()
{
    QTest::addColumn<MemoPeriodControls>("controls");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("value");
    const QDate wednesday(2026, 12, 16);
    QTest::newRow("每周 星期五") << Item(MemoPeriodItem::Weekly, 5) << wednesday << 0 << u"星期五"_qs;
    QTest::newRow("每月 31") << Item(MemoPeriodItem::Monthly, 0, 30) << wednesday << 1 << u"31"_qs;
    QTest::newRow("每日") << Item(MemoPeriodItem::Daily) << wednesday << 2 << QString();
    QTest::newRow("每年 2-5") << Item(MemoPeriodItem::Yearly, 0, 4, 1) << wednesday << 3 << u"2-5"_qs;
    QTest::newRow("指定日") << Item(MemoPeriodItem::OnDay) << wednesday << 4 << u"2026-12-24"_qs;
    QTest::newRow("每隔(天)") << Item(MemoPeriodItem::EveryNDays) << wednesday << 5 << u"2"_qs;
    QTest::newRow("本周 星期日 on a Wednesday") << Item(MemoPeriodItem::ThisWeek, 0) << wednesday << 4 << u"2026-12-13"_qs;
    QTest::newRow("本周 星期六") << Item(MemoPeriodItem::ThisWeek, 6) << wednesday << 4 << u"2026-12-19"_qs;
    QTest::newRow("下周 星期日") << Item(MemoPeriodItem::NextWeek, 0) << wednesday << 4 << u"2026-12-20"_qs;
    QTest::newRow("本月 31 in a 30-day month") << Item(MemoPeriodItem::ThisMonth, 0, 30) << QDate(2026, 11, 5) << 4
                                             << u"2026-11-30"_qs;
    QTest::newRow("下月 in December") << Item(MemoPeriodItem::NextMonth, 0, 9) << wednesday << 4 << u"2027-01-10"_qs;
    QTest::newRow("下月 31 from January") << Item(MemoPeriodItem::NextMonth, 0, 30) << QDate(2027, 1, 31) << 4
                                        << u"2027-02-28"_qs;
}

void TestMemoEditor::encoding()
{
    QFETCH(MemoPeriodControls, controls);
    QFETCH(QDate, today);
    QFETCH(int, period);
    QFETCH(QString, value);
    const EncodedPeriod encoded = MemoPeriodChoice::Encode(controls, today);
    QCOMPARE(encoded.period, period);
    QCOMPARE(encoded.value, value);
}

void TestMemoEditor::decoding()
{
    const QDate today(2026, 12, 16);
    const MemoPeriodControls yearly = MemoPeriodChoice::Decode(3, u"2-5"_qs, today);
    QCOMPARE(yearly.item, 3);
    QCOMPARE(yearly.monthIndex, 1);
    QCOMPARE(yearly.dayIndex, 4);
    QCOMPARE(MemoPeriodChoice::Decode(0, u"星期六"_qs, today).weekdayIndex, 6);
    QCOMPARE(MemoPeriodChoice::Decode(0, u"周六"_qs, today).weekdayIndex, -1);
    QCOMPARE(MemoPeriodChoice::Decode(4, u"2027-01-10"_qs, today).onDay, QDate(2027, 1, 10));
    QCOMPARE(MemoPeriodChoice::Decode(9, u"x"_qs, today).item, int(MemoPeriodItem::OnDay));
    QCOMPARE(MemoPeriodChoice::PageOfItem(6), 6);
    QCOMPARE(MemoPeriodChoice::PageOfItem(7), 6);
    QCOMPARE(MemoPeriodChoice::PageOfItem(9), 8);
}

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
    QTest::newRow("zero days") << u"t"_qs << u"c"_qs << 5 << u"0"_qs << start.addDays(3) << 0 << u"请输入正确有效的天数"_qs;
    QTest::newRow("days not a number") << u"t"_qs << u"c"_qs << 5 << u"abc"_qs << start.addDays(3) << 0
                                       << u"请输入正确有效的天数"_qs;
    QTest::newRow("one day, weekly") << u"t"_qs << u"c"_qs << 0 << u"1"_qs << start << 0 << u"结束日期必需大于起始日期"_qs;
    QTest::newRow("one day, 指定日") << u"t"_qs << u"c"_qs << 4 << u"1"_qs << start << 0 << QString();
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
    QCOMPARE(MemoRecords::Check(title, text, controls, QDate(2026, 12, 16), end, contacts).message, message);
}

void TestMemoEditor::contactIds()
{
    QCOMPARE(MemoRecords::ContactIds(u"3,1,x,3, 7,1) or 1=1"_qs), (QList<qint64>{3, 1, 7}));
    QCOMPARE(MemoRecords::JoinContactIds({3, 1, 7}), u"3,1,7"_qs);
    QVERIFY(MemoRecords::ContactIds(QString()).isEmpty());
}

void TestMemoEditor::newMemoSaved()
{
    EmbeddedCommon db;
    const qint64 contact = InsertContact(db, u"张三"_qs);
    TCalendarEditForm editor(*db.common);
    editor.SetMemo(MemoRecords::NewMemo(u"bob"_qs, 1, QString::number(contact) + u",x"_qs, QDate::currentDate()));
    QCOMPARE(editor.ContactGrid->rowCount(), 1);
    editor.TitleEdit->setText(u"开会"_qs);
    editor.TextEdit->setPlainText(u"三楼会议室"_qs);
    editor.accept();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    MemoRecord saved;
    QVERIFY(MemoRecords::Load(*db.common, editor.Memo().id, saved));
    QCOMPARE(saved.title, u"开会"_qs);
    QCOMPARE(saved.period, 4);
    QCOMPARE(saved.value, QDate::currentDate().toString(u"yyyy-MM-dd"_qs));
    QCOMPARE(saved.start, QDate::currentDate());
    QCOMPARE(saved.end, QDate::currentDate().addDays(5));
    QCOMPARE(saved.linkManIds, QString::number(contact));
    QCOMPARE(saved.userId, u"bob"_qs);
}

void TestMemoEditor::popupKeepsThePeriod()
{
    EmbeddedCommon db;
    MemoRecord memo = MemoRecords::NewMemo(u"bob"_qs, 1, QString(), QDate(2026, 12, 16));
    memo.title = u"周会"_qs;
    memo.text = u"每周五"_qs;
    memo.period = 0;
    memo.value = u"星期五"_qs;
    memo.time = QTime(9, 30);
    memo.timed = true;
    MemoRecords::Save(*db.common, memo);
    TCalendarEditForm popup(*db.common);
    MemoRecord loaded;
    QVERIFY(MemoRecords::Load(*db.common, memo.id, loaded));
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

QTEST_MAIN(TestMemoEditor)
#include "tst_memoeditor.moc"
