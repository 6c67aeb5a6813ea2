// The lunar conversions of the month calendar and of the lunar engine, and the solar terms, against
// reference calendars that share nothing with the sources of the program's tables (files made by
// data/make_lunar_months.py and data/make_fixtures.js) and against published dates.

#include "calendar/LunarDateArithmetic.h"
#include "calendar/LunarYearTable.h"
#include "calendar/hsDivineCalendar.h"

#include <QFile>
#include <QMap>
#include <QtTest>

namespace {

// Day by day from a file of lunar month starts ("yyyy-MM-dd year month", month negative for a
// leap month): the lunar date of every day of the convertible range.
QMap<QDate, THzDate> MonthStarts(const QString &name)
{
    QFile file(QStringLiteral(PELMARK_CALENDAR_TEST_DATA "/") + name);
    // An unreadable file gives an empty map, which the caller's size checks turn into a failure.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QMap<QDate, THzDate> starts;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(' ');
        if (fields.size() != 3)
            continue;
        // The sign carries the leap flag: -4 becomes month 4 with leap set.
        const int month = fields[2].toInt();
        starts.insert(QDate::fromString(QString::fromLatin1(fields[0]), Qt::ISODate),
                      {fields[1].toInt(), qAbs(month), 1, month < 0});
    }
    return starts;
}

// Expands the month starts into one entry per day, index 0 being the first convertible date. A
// date that starts a month resets the count; another adds one day. The map must have a start on
// the first date, or the run begins from an empty THzDate. A later start that is missing shows as
// a day number running past the month's end.
QVector<THzDate> EveryDay(const QMap<QDate, THzDate> &starts)
{
    const QDate first = LunarDateArithmetic::FirstConvertibleDate();
    QVector<THzDate> days;
    THzDate current;
    for (QDate date = first; date <= LunarDateArithmetic::LastConvertibleDate(); date = date.addDays(1)) {
        const auto start = starts.constFind(date);
        if (start != starts.constEnd())
            current = *start;
        else
            ++current.day;
        days << current;
    }
    return days;
}

// Gives 2020-leap 4-1 for the first day of a leap month, so a failed comparison prints readable
// dates.
QString LunarText(const THzDate &lunar)
{
    return QStringLiteral("%1-%2%3-%4").arg(lunar.year).arg(lunar.leap ? "leap " : "").arg(lunar.month).arg(lunar.day);
}

} // namespace

// The static conversions of LunarDateArithmetic and the stateful engine ThsDivineCalendar are held
// to the same dates, so that they cannot drift apart unnoticed. The engine marks a leap month by a
// negative number, THzDate by a flag.
class TestLunarCalendar : public QObject
{
    Q_OBJECT

private slots:
    void everyDayAgreesWithReferenceCalendars();
    void publishedMonths_data();
    void publishedMonths();
    void everySolarTermDayAgreesWithReference();
    void publishedSolarTerms_data();
    void publishedSolarTerms();
    void knownYearWords_data();
    void knownYearWords();
    void leapYearsOfTheCentury();
    void conversions_data();
    void conversions();
    void rangeEnds();
    void refusedYears();
    void lunarToGregorian();
    void divineCalendarRange();
    void divineCalendarTexts_data();
    void divineCalendarTexts();
    void divineCalendarLunarInput();
    void solarTermSearch();
};

// Two references: liblunar-date's table and lunar-javascript's astronomical calendar. Where they
// disagree with each other (old almanacs against the computed new moon, or one's own slip) the
// table must agree with one of them.
void TestLunarCalendar::everyDayAgreesWithReferenceCalendars()
{
    QMap<QDate, THzDate> tableStarts = MonthStarts(QStringLiteral("lunar_months.txt"));
    QMap<QDate, THzDate> computedStarts = MonthStarts(QStringLiteral("lunar_months_astronomical.txt"));
    // Lunar 1900 to 2100 have 201 * 12 = 2412 months even without leap months, so a missing or
    // badly cut file fails here and not as thousands of wrong days.
    QVERIFY(tableStarts.size() > 2400);
    QVERIFY(computedStarts.size() > 2400);
    // The new moon of lunar 2057's ninth month falls seconds before midnight (23:59:50 Beijing time),
    // closer than delta T is known: both references put it after midnight, the published calendar
    // on the 28th.
    for (QMap<QDate, THzDate> *starts : {&tableStarts, &computedStarts}) {
        // Both maps must hold the later date: if a regenerated file no longer does, this
        // correction is out of date and the test stops. Moving the start back shortens the eighth
        // month by a day and shifts the days of the ninth.
        QVERIFY(starts->remove(QDate(2057, 9, 29)) == 1);
        starts->insert(QDate(2057, 9, 28), {2057, 9, 1, false});
    }
    const QVector<THzDate> expected = EveryDay(tableStarts);
    const QVector<THzDate> computed = EveryDay(computedStarts);
    const QDate first = LunarDateArithmetic::FirstConvertibleDate();
    QCOMPARE(expected.size(), int(first.daysTo(LunarDateArithmetic::LastConvertibleDate())) + 1);
    ThsDivineCalendar engine;
    int disputed = 0;
    for (int i = 0; i < expected.size(); ++i) {
        const QDate date = first.addDays(i);
        const THzDate lunar = LunarDateArithmetic::ToLunar(date);
        // Counts where the references differ from each other, whatever the table says.
        if (expected[i] != computed[i])
            ++disputed;
        // Fails if the references agree and the table differs, or if the table matches neither of
        // two that disagree.
        if (lunar != expected[i] && (expected[i] == computed[i] || lunar != computed[i]))
            QFAIL(qPrintable(QStringLiteral("%1: %2, the references %3 and %4").arg(date.toString(Qt::ISODate), LunarText(lunar),
                                                                                 LunarText(expected[i]), LunarText(computed[i]))));
        // The way back must land on the same day, which also shows that no two days share a lunar
        // date.
        if (LunarDateArithmetic::ToGreg(lunar) != date)
            QFAIL(qPrintable(date.toString(Qt::ISODate)));
        // One engine is set again for each day, so a field left over from the day before would
        // show in these comparisons.
        engine.SetBy(date.year(), date.month(), date.day(), 12);
        QCOMPARE(engine.cYear, lunar.year);
        QCOMPARE(engine.cMonth, lunar.leap ? -lunar.month : lunar.month);
        QCOMPARE(engine.cDay, lunar.day);
    }
    // 1933, 1954, 1956, 1978 and 2060 are the disputed months: about 30 days each.
    QVERIFY(disputed > 100 && disputed < 200);
}

void TestLunarCalendar::publishedMonths_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<THzDate>("lunar");
    QTest::newRow("春节 2027") << QDate(2027, 2, 6) << THzDate{2027, 1, 1, false};
    QTest::newRow("春节 2030") << QDate(2030, 2, 3) << THzDate{2030, 1, 1, false};
    QTest::newRow("1987 leap 6") << QDate(1987, 7, 26) << THzDate{1987, 6, 1, true};
    QTest::newRow("1922 leap 5") << QDate(1922, 6, 25) << THzDate{1922, 5, 1, true};
    QTest::newRow("中秋 1978") << QDate(1978, 9, 16) << THzDate{1978, 8, 15, false};
    QTest::newRow("七夕 2012") << QDate(2012, 8, 23) << THzDate{2012, 7, 7, false};
    QTest::newRow("1917 leap 2") << QDate(1917, 3, 23) << THzDate{1917, 2, 1, true};
    // The start that the test above writes into both references by hand, checked here against the
    // program directly.
    QTest::newRow("2057 ninth month") << QDate(2057, 9, 28) << THzDate{2057, 9, 1, false};
}

void TestLunarCalendar::publishedMonths()
{
    QFETCH(QDate, date);
    QFETCH(THzDate, lunar);
    QCOMPARE(LunarText(LunarDateArithmetic::ToLunar(date)), LunarText(lunar));
    QCOMPARE(LunarDateArithmetic::ToGreg(lunar), date);
}

// Every term of 1900 ... 2100 on the day lunar-javascript gives, within a few minutes of its moment
// (the table keeps whole minutes).
void TestLunarCalendar::everySolarTermDayAgreesWithReference()
{
    QFile file(QStringLiteral(PELMARK_CALENDAR_TEST_DATA "/solar_terms.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int count = 0;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(' ');
        QCOMPARE(fields.size(), 3);
        const QDateTime reference = QDateTime::fromString(QString::fromLatin1(fields[0] + ' ' + fields[1]),
                                                          QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const int n = fields[2].toInt();
        const QDateTime moment = LunarDateArithmetic::sTerm(reference.date().year(), n);
        // sTerm labels Beijing clock time as UTC. The reference gets the same label with its clock
        // unchanged, so secsTo measures the true difference in whatever zone the computer runs.
        const QDateTime referenceUtc(reference.date(), reference.time(), Qt::UTC);
        // Three minutes are allowed, but not across midnight: the day must match exactly, since
        // GetJQ answers by day.
        if (moment.date() != reference.date() || qAbs(moment.secsTo(referenceUtc)) > 180)
            QFAIL(qPrintable(QStringLiteral("%1 %2: %3").arg(LunarDateArithmetic::SolarTermName(n), reference.toString(Qt::ISODate),
                                                            moment.toString(Qt::ISODate))));
        QCOMPARE(LunarDateArithmetic::GetJQ(reference.date()), LunarDateArithmetic::SolarTermName(n));
        ++count;
    }
    // 24 terms in each of 201 years make 4824 lines; without this count a shortened file would
    // pass.
    QCOMPARE(count, 24 * 201);
}

// Terms are numbered 0 to 23 from 小寒 in January, so even numbers are 节 and odd ones 气: 2 is 立春, 11
// 夏至, 23 冬至.
void TestLunarCalendar::publishedSolarTerms_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("term");
    QTest::addColumn<QDateTime>("moment");
    QTest::newRow("小寒 2021") << 2021 << 0 << QDateTime(QDate(2021, 1, 5), QTime(11, 23), Qt::UTC);
    QTest::newRow("立春 2021") << 2021 << 2 << QDateTime(QDate(2021, 2, 3), QTime(22, 58), Qt::UTC);
    // A single minute more would move this term to the next day of the calendar.
    QTest::newRow("冬至 2021, a minute before midnight") << 2021 << 23 << QDateTime(QDate(2021, 12, 21), QTime(23, 59), Qt::UTC);
    QTest::newRow("夏至 2023") << 2023 << 11 << QDateTime(QDate(2023, 6, 21), QTime(22, 57), Qt::UTC);
    QTest::newRow("立春 2024") << 2024 << 2 << QDateTime(QDate(2024, 2, 4), QTime(16, 27), Qt::UTC);
}

void TestLunarCalendar::publishedSolarTerms()
{
    QFETCH(int, year);
    QFETCH(int, term);
    QFETCH(QDateTime, moment);
    QCOMPARE(LunarDateArithmetic::sTerm(year, term), moment);
    QCOMPARE(LunarDateArithmetic::GetJQ(moment.date()), LunarDateArithmetic::SolarTermName(term));
}

// Words of the published calendar, and the older engine's 32-bit words (months from the highest
// used bit, the leap month after month L in bits 16 and up) in the month calendar's form.
void TestLunarCalendar::knownYearWords_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("word");
    // In the month calendar's word the upper twelve bits are months 1 to 12, a 1 meaning 30 days,
    // and the lowest hex digit is the leap month: 0x4BD8 ends in 8.
    QTest::newRow("1900 leap 8") << 1900 << 0x4BD8;
    // The last digit F is not a leap month. It says that the leap month of the year before, 1906,
    // had 30 days, which the word of 1906 does not show itself.
    QTest::newRow("1907 after a 30-day leap month") << 1907 << 0x56AF;
    QTest::newRow("2020 leap 4 of 29 days") << 2020 << 0x7954;
    QTest::newRow("2100") << 2100 << 0xD520;
    QTest::newRow("1906 leap 4 of 30 days") << 1906 << 0x6554;
    QTest::newRow("1921 as 0x00000A4B") << 1921 << 0xA4B0;
    // 0x5164B gives leap month 5 and thirteen month bits, 10110 0 1001011. Taking out the sixth,
    // the leap month's, leaves 101101001011, or 0xB4B; with 5 as the last digit that is 0xB4B5.
    QTest::newRow("1922 as 0x0005164B") << 1922 << 0xB4B5;
    QTest::newRow("2017 as 0x00060A57") << 2017 << 0x5176;
    QTest::newRow("2020 as 0x00040E95") << 2020 << 0x7954;
}

void TestLunarCalendar::knownYearWords()
{
    QFETCH(int, year);
    QFETCH(int, word);
    QCOMPARE(int(LunarYearTable::Word(year)), word);
}

// Seven leap years in nineteen make about 36.8 in a hundred, which fits the 37 expected.
void TestLunarCalendar::leapYearsOfTheCentury()
{
    int leapYears = 0;
    for (int year = 1921; year <= 2020; ++year)
        leapYears += LunarDateArithmetic::leapMonth(year) != 0 ? 1 : 0;
    QCOMPARE(leapYears, 37);
    QCOMPARE(LunarDateArithmetic::daysofleapMonth(1906), 30);
    QCOMPARE(LunarDateArithmetic::daysofleapMonth(2020), 29);
    // The digit F that ends the word of 1907 must not be read as a leap month.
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

// The convertible range is 1900-01-31 to 2100-12-31, both included; outside it ToLunar returns an
// empty THzDate.
void TestLunarCalendar::rangeEnds()
{
    QCOMPARE(LunarDateArithmetic::ToLunar(QDate(1900, 1, 30)), THzDate());
    QCOMPARE(LunarDateArithmetic::ToLunar(QDate(2101, 1, 1)), THzDate());
    const THzDate last = LunarDateArithmetic::ToLunar(QDate(2100, 12, 31));
    QCOMPARE(last.year, 2100);
    QVERIFY(LunarDateArithmetic::ChkHzDate(last));
    QCOMPARE(LunarDateArithmetic::ToGreg(last), QDate(2100, 12, 31));
    // The range stops on the first day of lunar 2100's twelfth month, so the second is refused
    // although the lunar month goes on.
    QCOMPARE(last, (THzDate{2100, 12, 1, false}));
    // Lunar 2100 is accepted up to the last day the conversion covers.
    const THzDate after{last.year, last.month, last.day + 1, last.leap};
    QVERIFY(!LunarDateArithmetic::ChkHzDate(after));
    QVERIFY(LunarDateArithmetic::ChkHzDate({1900, 1, 1, false}));
}

// The limits differ by function: year names cover 1900 to 2100, terms 1899 to 2101, and
// stem-branch numbers end with 2100-12-31. Out of range means an empty string, an invalid
// QDateTime or valid set to false.
void TestLunarCalendar::refusedYears()
{
    QCOMPARE(LunarDateArithmetic::FormatLunarYear(1900), u"一九零零年"_qs);
    QCOMPARE(LunarDateArithmetic::FormatLunarYear(2100), u"二一零零年"_qs);
    for (int year : {1899, 2101, -5, 0, 99999})
        QCOMPARE(LunarDateArithmetic::FormatLunarYear(year), QString());
    // The terms reach a year to either side for the searches around a moment.
    QVERIFY(LunarDateArithmetic::sTerm(1899, 22).isValid());
    QVERIFY(LunarDateArithmetic::sTerm(2101, 1).isValid());
    for (int year : {1898, 2102, -5, 99999})
        QVERIFY(!LunarDateArithmetic::sTerm(year, 0).isValid());
    QVERIFY(LunarDateArithmetic::GetGZ(QDate(2100, 12, 31)).valid);
    QVERIFY(!LunarDateArithmetic::GetGZ(QDate(2101, 1, 1)).valid);
    QVERIFY(!LunarDateArithmetic::GetGZ(QDate(9999, 12, 31)).valid);
    QVERIFY(!LunarDateArithmetic::GetGZ(QDate(-40, 1, 1)).valid);
    QCOMPARE(LunarDateArithmetic::FormatLunarDate({2025, 6, 2, true}), u"二零二五年闰六月初二"_qs);
    QCOMPARE(LunarDateArithmetic::FormatLunarDate(THzDate()), QString());
}

// ToGreg answers a lunar date that does not exist with 0001-01-01, which is a valid QDate: callers
// have to compare with that value, as isValid() would accept it.
void TestLunarCalendar::lunarToGregorian()
{
    QCOMPARE(LunarDateArithmetic::ToGreg({2000, 1, 1, false}), QDate(2000, 2, 5));
    QCOMPARE(LunarDateArithmetic::ToGreg({2020, 4, 1, true}), QDate(2020, 5, 23));
    // A leap date of a month without leap, a 30th of a 29-day month.
    QCOMPARE(LunarDateArithmetic::ToGreg({2020, 5, 1, true}), QDate(1, 1, 1));
    QCOMPARE(LunarDateArithmetic::ToGreg({2020, 4, 30, true}), QDate(1, 1, 1));
}

// A moment out of range or a day that does not exist is ignored, and the engine keeps its last
// date: after 2101-01-01 the year is still 2026, and 29 February 2023 leaves 1924-02-29 standing.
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

// Double hours follow (hour + 1) / 2: 1 is 丑, 3 寅, 12 午, 22 亥. Hour 23 reads 夜子时 and stays on the
// same day, while ThsEightWord already moves its day pillar at that hour.
void TestLunarCalendar::divineCalendarTexts_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");
    QTest::newRow("1921 new year") << QDateTime(QDate(1921, 2, 8), QTime(0, 0)) << u"辛酉年正月初一日子时"_qs;
    QTest::newRow("late 子 hour") << QDateTime(QDate(1921, 2, 8), QTime(23, 0)) << u"辛酉年正月初一日夜子时"_qs;
    QTest::newRow("day 10") << QDateTime(QDate(2021, 2, 21), QTime(1, 0)) << u"辛丑年正月初十日丑时"_qs;
    QTest::newRow("day 20") << QDateTime(QDate(2021, 3, 3), QTime(12, 0)) << u"辛丑年正月二十日午时"_qs;
    // The year name turns at lunar New Year here, not at 立春: that fell on 3 February 2021, yet the
    // 11th still reads 庚子.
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

// The hour given to SetByc is a double-hour number; 1 comes back as clock hour 1, and 12, the late
// 子 hour, as 23.
void TestLunarCalendar::divineCalendarLunarInput()
{
    ThsDivineCalendar engine;
    engine.SetByc(2020, -4, 1, 1);
    QCOMPARE(engine.GetDateString(), u"2020年5月23日1时"_qs);
    QCOMPARE(engine.cMonth, -4);
    engine.SetByc(2020, 4, 1, 12);
    QCOMPARE(engine.GetDateString(), u"2020年4月23日23时"_qs);
    // If clock hour 23 came back as 0, the late 子 hour would turn into the early one of the same
    // day.
    engine.e2c();
    QCOMPARE(engine.cHour, 12);
    engine.SetByc(2020, -5, 1, 0); // no leap fifth month: nothing changes
    QCOMPARE(engine.GetDateString(), u"2020年4月23日23时"_qs);
}

// At the exact moment of a 节 both searches return that moment, so last and next each include the
// present. DateTime counts in days, so the bounds 16 and 14 below are days too.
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
