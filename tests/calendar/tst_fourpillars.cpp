// The four pillars, ten deities and luck pillars of a birth moment.

#include "calendar/LunarDateArithmetic.h"
#include "calendar/hsEightWord.h"

#include <QtTest>

class TestFourPillars : public QObject
{
    Q_OBJECT

private slots:
    void pillars_data();
    void pillars();
    void yearTurnsAtSpring();
    void yearAtSpringMoment_data();
    void yearAtSpringMoment();
    void luckPillars();
    void tenDeities_data();
    void tenDeities();
    void hiddenStems();
};

namespace {

// The input fields run year, month, day, hour, sex flag and calendar flag (1 Gregorian, 0 lunar).
EightWordInfo PillarsOf(const EightWordInputData &input)
{
    ThsEightWord eightWord;
    eightWord.GetEightWordInfo(input);
    return eightWord.Info;
}

} // namespace

// Texts run year, month, day, hour. On 1 January 2000 立春 has not come yet, so the year is still 己卯
// of 1999.
void TestFourPillars::pillars_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<bool>("gregorian");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("2000-01-01 noon") << 2000 << 1 << 1 << 12 << true
                                     << QStringList{u"己卯"_qs, u"丙子"_qs, u"戊午"_qs, u"戊午"_qs};
    // Hour 23 opens the 子 hour of the next day, so the day pillar moves from 戊午 to 己未, and the
    // hour's stem follows from the new day.
    QTest::newRow("23:30 takes the next day") << 2000 << 1 << 1 << 23 << true
                                              << QStringList{u"己卯"_qs, u"丙子"_qs, u"己未"_qs, u"甲子"_qs};
    QTest::newRow("before 1921") << 1910 << 5 << 5 << 0 << true
                                 << QStringList{u"庚戌"_qs, u"庚辰"_qs, u"庚午"_qs, u"丙子"_qs};
    // Lunar 1999-11-25 is 1 January 2000. With lunar input the hour is a double-hour number
    // counted from 子 as 0, so 6 is 午 and the result equals the noon row.
    QTest::newRow("lunar input") << 1999 << 11 << 25 << 6 << false
                                 << QStringList{u"己卯"_qs, u"丙子"_qs, u"戊午"_qs, u"戊午"_qs};
}

void TestFourPillars::pillars()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(bool, gregorian);
    QFETCH(QStringList, texts);
    const EightWordInfo info = PillarsOf({year, month, day, hour, 0, quint8(gregorian ? 1 : 0)});
    QCOMPARE(QStringList(info.pillarTexts.begin(), info.pillarTexts.end()), texts);
}

// 立春 1921 falls at 16:20, so hours 15 and 17 of the same day lie on either side of it. The second
// call on the same object replaces the Info of the first.
void TestFourPillars::yearTurnsAtSpring()
{
    const QDateTime spring = LunarDateArithmetic::sTerm(1921, 2);
    ThsEightWord eightWord;
    const EightWordInputData before{1921, 2, spring.date().day(), spring.time().hour() - 1, 0, 1};
    eightWord.GetEightWordInfo(before);
    QCOMPARE(eightWord.Info.pillarTexts[0], u"庚申"_qs);
    const EightWordInputData after{1921, 2, spring.date().day(), spring.time().hour() + 1, 0, 1};
    eightWord.GetEightWordInfo(after);
    QCOMPARE(eightWord.Info.pillarTexts[0], u"辛酉"_qs);
    QCOMPARE(eightWord.Info.pillarTexts[1], u"庚寅"_qs);
}

// An input hour stands for its beginning: hour 16 is 16:00, before 16:20, and still has the old
// year.
void TestFourPillars::yearAtSpringMoment_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("year");
    // 立春 1921 at 16:20, 2021 at 22:58.
    QTest::newRow("1921 before") << QDate(1921, 2, 4) << 16 << u"庚申"_qs;
    QTest::newRow("1921 after") << QDate(1921, 2, 4) << 17 << u"辛酉"_qs;
    QTest::newRow("2021 an hour before") << QDate(2021, 2, 3) << 22 << u"庚子"_qs;
    QTest::newRow("2021 after") << QDate(2021, 2, 3) << 23 << u"辛丑"_qs;
}

void TestFourPillars::yearAtSpringMoment()
{
    QFETCH(QDate, date);
    QFETCH(int, hour);
    QFETCH(QString, year);
    const EightWordInfo info = PillarsOf({date.year(), date.month(), date.day(), hour, 0, 1});
    QCOMPARE(info.pillarTexts[0], year);
}

// With 甲子 as 0, month 丙子 is 12. Forward, the eight pillars are 13 to 20, 丁丑 to 甲申; backward, 11
// down to 4, 乙亥 to 戊辰.
void TestFourPillars::luckPillars()
{
    // 2000-01-01: year stem 己 (odd). Sex flag 1 runs forward, 0 backward from month 丙子.
    const EightWordInfo forward = PillarsOf({2000, 1, 1, 12, 1, 1});
    QCOMPARE(forward.luckTexts[0], u"丁丑"_qs);
    QCOMPARE(forward.luckTexts[7], u"甲申"_qs);
    const EightWordInfo backward = PillarsOf({2000, 1, 1, 12, 0, 1});
    QCOMPARE(backward.luckTexts[0], u"乙亥"_qs);
    QCOMPARE(backward.luckTexts[2], u"癸酉"_qs);
    QCOMPARE(backward.luckTexts[7], u"戊辰"_qs);
    for (qint32 number : backward.luck)
        QVERIFY(number >= 0);
    // Days to the next 节 (小寒, 6 January) or from the last (大雪, 7 December), divided by 3.
    QVERIFY(forward.startAge > 1.0 && forward.startAge < 2.0);
    // 25 days back to 7 December give about 8.3; the 5 days forward to 6 January give about 1.7.
    QVERIFY(backward.startAge > 7.5 && backward.startAge < 8.5);
}

// Stems count from 甲 as 0, two to an element. The element distance (stem / 2 - dayStem / 2) mod 5
// means 0 same, 1 output, 2 wealth, 3 power, 4 resource; equal or unequal parity picks between the
// two names of each.
void TestFourPillars::tenDeities_data()
{
    QTest::addColumn<int>("dayStem");
    QTest::addColumn<int>("stem");
    QTest::addColumn<QString>("name");
    QTest::newRow("same") << 4 << 4 << u"比肩"_qs;
    QTest::newRow("sibling") << 4 << 5 << u"劫财"_qs;
    QTest::newRow("output") << 4 << 6 << u"食神"_qs;
    QTest::newRow("wealth") << 0 << 5 << u"正财"_qs;
    // The distance 4 / 2 - 8 / 2 is -2 and has to wrap to 3, power; both stems are even, hence 七杀
    // and not its counterpart.
    QTest::newRow("power below the day") << 8 << 4 << u"七杀"_qs;
    QTest::newRow("resource below the day") << 2 << 1 << u"正印"_qs;
    QTest::newRow("resource wraps") << 0 << 8 << u"枭神"_qs;
}

void TestFourPillars::tenDeities()
{
    QFETCH(int, dayStem);
    QFETCH(int, stem);
    QFETCH(QString, name);
    QCOMPARE(ThsEightWord::GetTenDeity(dayStem, stem), name);
}

// A pillar has three hidden slots, so the year's start at 0 and the day's at 2 * 3 = 6; an unused
// slot holds -1. Deities are relative to the day stem 戊, so 己 is 劫财 and the day pillar itself
// reads 日主.
void TestFourPillars::hiddenStems()
{
    const EightWordInfo info = PillarsOf({2000, 1, 1, 12, 0, 1});
    // Year 卯: 乙; day 午: 丁, 己.
    QCOMPARE(info.hiddenTexts[0], u"乙"_qs);
    QCOMPARE(info.hiddenStems[1], -1);
    QCOMPARE(info.hiddenTexts[6], u"丁"_qs);
    QCOMPARE(info.hiddenTexts[7], u"己"_qs);
    QCOMPARE(info.hiddenDeities[7], u"劫财"_qs);
    QCOMPARE(info.deities[2], u"日主"_qs);
    QCOMPARE(info.deities[0], u"劫财"_qs);
}

QTEST_MAIN(TestFourPillars)
#include "tst_fourpillars.moc"
