// The lunar conversions of the month calendar and of the lunar engine, against ICU's Chinese
// calendar and against dates everyone knows.

#include "calendar/LunarDateArithmetic.h"
#include "calendar/LunarYearTable.h"
#include "calendar/hsDivineCalendar.h"
#include "calendar/tools/IcuChineseCalendar.h"

#include <QtTest>

class TestLunarCalendar : public QObject
{
    Q_OBJECT

private slots:
    void everyDayAgreesWithIcu();
    void tableAgreesWithIcu();
    void knownYearWords_data();
    void knownYearWords();
    void leapYearsOfTheCentury();
    void conversions_data();
    void conversions();
    void rangeEnds();
    void lunarToGregorian();
    void divineCalendarRange();
    void divineCalendarTexts_data();
    void divineCalendarTexts();
    void divineCalendarLunarInput();
    void solarTermSearch();
};

void TestLunarCalendar::everyDayAgreesWithIcu()
{
    const QDate first = LunarDateArithmetic::FirstConvertibleDate();
    const int count = int(first.daysTo(LunarDateArithmetic::LastConvertibleDate())) + 1;
    const std::vector<IcuLunarDate> icu = IcuChineseCalendar::Days(first.year(), first.month(), first.day(), count);
    QCOMPARE(int(icu.size()), count);
    ThsDivineCalendar engine;
    for (int i = 0; i < count; ++i) {
        const QDate date = first.addDays(i);
        const THzDate lunar = LunarDateArithmetic::ToLunar(date);
        const IcuLunarDate &expected = icu[std::size_t(i)];
        if (lunar.year != expected.year || lunar.month != expected.month || lunar.day != expected.day
            || lunar.leap != expected.leap)
            QFAIL(qPrintable(QStringLiteral("%1: %2-%3-%4%5").arg(date.toString(Qt::ISODate)).arg(expected.year)
                                 .arg(expected.month).arg(expected.day).arg(expected.leap ? " leap" : "")));
        engine.SetBy(date.year(), date.month(), date.day(), 12);
        QCOMPARE(engine.cYear, expected.year);
        QCOMPARE(engine.cMonth, expected.leap ? -expected.month : expected.month);
        QCOMPARE(engine.cDay, expected.day);
    }
}

void TestLunarCalendar::tableAgreesWithIcu()
{
    const std::vector<IcuLunarYear> years =
        IcuChineseCalendar::Years(LunarYearTable::FirstYear, LunarYearTable::LastYear + 1);
    std::vector<unsigned> words;
    QVERIFY(IcuChineseCalendar::Encode(years, words));
    QCOMPARE(int(words.size()), LunarYearTable::LastYear - LunarYearTable::FirstYear + 2);
    for (int year = LunarYearTable::FirstYear; year <= LunarYearTable::LastYear + 1; ++year)
        QCOMPARE(LunarYearTable::Word(year), words[std::size_t(year - LunarYearTable::FirstYear)]);
}

// Words of the published calendar, and the older engine's 32-bit words (months from the highest
// used bit, the leap month after month L in bits 16 and up) in the month calendar's form.
void TestLunarCalendar::knownYearWords_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("word");
    QTest::newRow("1900 leap 8") << 1900 << 0x4BD8;
    QTest::newRow("1907 after a 30-day leap month") << 1907 << 0x56AF;
    QTest::newRow("2020 leap 4 of 29 days") << 2020 << 0x7954;
    QTest::newRow("2100") << 2100 << 0xD520;
    QTest::newRow("1921 as 0x00000A4B") << 1921 << 0xA4B0;
    QTest::newRow("2017 as 0x00060A57") << 2017 << 0x5176;
    QTest::newRow("2020 as 0x00040E95") << 2020 << 0x7954;
}

void TestLunarCalendar::knownYearWords()
{
    QFETCH(int, year);
    QFETCH(int, word);
    QCOMPARE(int(LunarYearTable::Word(year)), word);
}

void TestLunarCalendar::leapYearsOfTheCentury()
{
    int leapYears = 0;
    for (int year = 1921; year <= 2020; ++year)
        leapYears += LunarDateArithmetic::leapMonth(year) != 0 ? 1 : 0;
    QCOMPARE(leapYears, 37);
    QCOMPARE(LunarDateArithmetic::daysofleapMonth(1906), 30);
    QCOMPARE(LunarDateArithmetic::daysofleapMonth(2020), 29);
    QCOMPARE(LunarDateArithmetic::leapMonth(1907), 0);
}

void TestLunarCalendar::conversions_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::newRow("1921 new year") << QDate(1921, 2, 8) << u"正月"_qs << u"初一"_qs;
    QTest::newRow("2020 leap fourth month") << QDate(2020, 5, 23) << u"闰四月"_qs << u"初一"_qs;
    QTest::newRow("first day") << QDate(1900, 1, 31) << u"正月"_qs << u"初一"_qs;
    QTest::newRow("day 10") << QDate(2021, 2, 21) << u"正月"_qs << u"初十"_qs;
    QTest::newRow("day 20") << QDate(2021, 3, 3) << u"正月"_qs << u"二十"_qs;
    QTest::newRow("day 30 of 腊月") << QDate(2021, 2, 11) << u"腊月"_qs << u"三十"_qs;
    QTest::newRow("day 11 of 十一月") << QDate(2026, 12, 19) << u"十一月"_qs << u"十一"_qs;
}

void TestLunarCalendar::conversions()
{
    QFETCH(QDate, date);
    QFETCH(QString, month);
    QFETCH(QString, day);
    const THzDate lunar = LunarDateArithmetic::ToLunar(date);
    QCOMPARE(LunarDateArithmetic::FormatLunarMonth(lunar.month, lunar.leap), month);
    QCOMPARE(LunarDateArithmetic::FormatLunarDay(lunar.day), day);
    QCOMPARE(LunarDateArithmetic::ToGreg(lunar), date);
}

void TestLunarCalendar::rangeEnds()
{
    QCOMPARE(LunarDateArithmetic::ToLunar(QDate(1900, 1, 30)), THzDate());
    QCOMPARE(LunarDateArithmetic::ToLunar(QDate(2101, 1, 1)), THzDate());
    const THzDate last = LunarDateArithmetic::ToLunar(QDate(2100, 12, 31));
    QCOMPARE(last.year, 2100);
    QVERIFY(LunarDateArithmetic::ChkHzDate(last));
    QCOMPARE(LunarDateArithmetic::ToGreg(last), QDate(2100, 12, 31));
    // Lunar 2100 is accepted up to the last day the conversion covers.
    const THzDate after{last.year, last.month, last.day + 1, last.leap};
    QVERIFY(!LunarDateArithmetic::ChkHzDate(after));
    QVERIFY(LunarDateArithmetic::ChkHzDate({1900, 1, 1, false}));
}

void TestLunarCalendar::lunarToGregorian()
{
    QCOMPARE(LunarDateArithmetic::ToGreg({2000, 1, 1, false}), QDate(2000, 2, 5));
    QCOMPARE(LunarDateArithmetic::ToGreg({2020, 4, 1, true}), QDate(2020, 5, 23));
    // A leap date of a month without leap, a 30th of a 29-day month.
    QCOMPARE(LunarDateArithmetic::ToGreg({2020, 5, 1, true}), QDate(1, 1, 1));
    QCOMPARE(LunarDateArithmetic::ToGreg({2020, 4, 30, true}), QDate(1, 1, 1));
}

void TestLunarCalendar::divineCalendarRange()
{
    ThsDivineCalendar engine;
    engine.SetDate(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    QCOMPARE(engine.cYear, 2026);
    QCOMPARE(engine.cMonth, 11);
    QCOMPARE(engine.cDay, 8);
    engine.SetDate(QDateTime(QDate(2101, 1, 1), QTime(9, 0)));
    QCOMPARE(engine.Year, 2026);
    engine.SetDate(QDateTime(QDate(1900, 1, 31), QTime(0, 0)));
    QCOMPARE(engine.cYear, 1900);
    QCOMPARE(engine.cMonth, 1);
    QCOMPARE(engine.cDay, 1);
    engine.SetBy(2000, 3, 1, 0);
    QCOMPARE(engine.GetDateString(), u"2000年3月1日0时"_qs);
    engine.SetBy(1924, 2, 29, 12);
    QCOMPARE(engine.GetDateString(), u"1924年2月29日12时"_qs);
    engine.SetBy(2023, 2, 29, 12);
    QCOMPARE(engine.GetDateString(), u"1924年2月29日12时"_qs);
}

void TestLunarCalendar::divineCalendarTexts_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");
    QTest::newRow("1921 new year") << QDateTime(QDate(1921, 2, 8), QTime(0, 0)) << u"辛酉年正月初一日子时"_qs;
    QTest::newRow("late 子 hour") << QDateTime(QDate(1921, 2, 8), QTime(23, 0)) << u"辛酉年正月初一日夜子时"_qs;
    QTest::newRow("day 10") << QDateTime(QDate(2021, 2, 21), QTime(1, 0)) << u"辛丑年正月初十日丑时"_qs;
    QTest::newRow("day 20") << QDateTime(QDate(2021, 3, 3), QTime(12, 0)) << u"辛丑年正月二十日午时"_qs;
    QTest::newRow("day 30") << QDateTime(QDate(2021, 2, 11), QTime(22, 0)) << u"庚子年腊月三十日亥时"_qs;
    QTest::newRow("leap month") << QDateTime(QDate(2020, 5, 25), QTime(3, 0)) << u"庚子年闰四月初三日寅时"_qs;
}

void TestLunarCalendar::divineCalendarTexts()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, text);
    ThsDivineCalendar engine;
    engine.SetDate(moment);
    QCOMPARE(engine.GetcDateString(), text);
}

void TestLunarCalendar::divineCalendarLunarInput()
{
    ThsDivineCalendar engine;
    engine.SetByc(2020, -4, 1, 1);
    QCOMPARE(engine.GetDateString(), u"2020年5月23日1时"_qs);
    QCOMPARE(engine.cMonth, -4);
    engine.SetByc(2020, 4, 1, 12);
    QCOMPARE(engine.GetDateString(), u"2020年4月23日23时"_qs);
    engine.e2c();
    QCOMPARE(engine.cHour, 12);
    engine.SetByc(2020, -5, 1, 0); // no leap fifth month: nothing changes
    QCOMPARE(engine.GetDateString(), u"2020年4月23日23时"_qs);
}

void TestLunarCalendar::solarTermSearch()
{
    ThsDivineCalendar engine;
    const QDateTime springStart = LunarDateArithmetic::sTerm(2024, 2);
    QCOMPARE(springStart.date(), QDate(2024, 2, 4));
    engine.SetDate(springStart);
    QCOMPARE(engine.GetLastJie(), engine.DateTime);
    QCOMPARE(engine.GetNextJie(), engine.DateTime);
    engine.SetDate(QDateTime(QDate(1900, 1, 31), QTime(0, 0)));
    // Before the first term of 1900 of its kind the search reaches into 1899.
    QVERIFY(engine.GetLastQi() < engine.DateTime);
    QVERIFY(engine.GetLastQi() > engine.DateTime - 16);
    QVERIFY(engine.GetNextQi() - engine.GetLastQi() > 14);
}

QTEST_MAIN(TestLunarCalendar)
#include "tst_lunarcalendar.moc"
