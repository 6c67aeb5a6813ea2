// Festivals, solar terms, stem-branch numbers and week numbers of the month calendar.

#include "calendar/FestivalList.h"
#include "calendar/LunarDateArithmetic.h"

#include <QtTest>

// Slots that need a festival list build their own, so an edit made in one does not reach another.
class TestFestivals : public QObject
{
    Q_OBJECT

private slots:
    void defaultLists();
    void newYearsEve();
    void festivalsOfDay_data();
    void festivalsOfDay();
    void replacedAndRemoved();
    void marks();
    void plainLines();
    void weekOfYear_data();
    void weekOfYear();
    void stemsAndBranches();
    void solarTerms();
    void texts();
};

// Pins the sizes of the built-in lists: adding or dropping a festival means changing these counts.
// The lines read MMdd=name without a colour, though a lookup by date returns one.
void TestFestivals::defaultLists()
{
    const TFestivalList list;
    QCOMPARE(list.SolarFestivals().size(), 99);
    QCOMPARE(list.LunarFestivals().size(), 13);
    QCOMPARE(list.WeekFestivals().size(), 12);
    QVERIFY(list.SolarMarks().isEmpty());
    QVERIFY(list.SolarFestivals().contains(u"0321=世界儿歌日"_qs));
    QVERIFY(list.SolarFestivals().contains(u"1001=国际音乐日"_qs));
    QCOMPARE(list.GetSolarFtv(QDate(2026, 10, 8)).text, u"世界视觉日"_qs);
    QCOMPARE(list.GetSolarFtv(QDate(2026, 10, 8)).colour, TFestivalList::Red);
}

// The eve is stored under the lunar key 0100, day zero of the first month, so one entry serves a
// twelfth month of 29 or of 30 days. Both lengths are checked; 2021-02-11 is a 30th.
void TestFestivals::newYearsEve()
{
    const TFestivalList list;
    // A year whose 腊月 has 29 days: its eve is the 29th.
    int year = 2000;
    while (LunarDateArithmetic::Daysofmonth(year, 12) != 29)
        ++year;
    const QDate eve = LunarDateArithmetic::ToGreg({year + 1, 1, 1, false}).addDays(-1);
    QCOMPARE(LunarDateArithmetic::ToLunar(eve).day, 29);
    const FestivalText festival = FestivalsOfDay(list, eve);
    QCOMPARE(festival.text, u"除夕"_qs);
    QCOMPARE(festival.colour, TFestivalList::Purple);
    QCOMPARE(FestivalsOfDay(list, QDate(2021, 2, 11)).text, u"除夕"_qs);
    QCOMPARE(FestivalsOfDay(list, QDate(2021, 2, 12)).text, u"春节 国际足球比赛日"_qs);
}

// An empty text with colour -1 means no festival. Where kinds meet, the names run lunar, solar,
// week, and the colour is that of the last one present: purple for lunar alone, red once a solar
// one joins, navy once a week one does.
void TestFestivals::festivalsOfDay_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("colour");
    QTest::newRow("second Sunday of May") << QDate(2026, 5, 10) << u"国际母亲节"_qs << TFestivalList::Navy;
    QTest::newRow("first Sunday of May") << QDate(2026, 5, 3) << QString() << -1;
    QTest::newRow("last Sunday of a January with four") << QDate(2026, 1, 25) << u"世界麻风日"_qs
                                                        << TFestivalList::Navy;
    // January 2023 has Sundays on 1, 8, 15, 22 and 29. A rule fixed to the fourth Sunday would
    // pass the row above and fail here.
    QTest::newRow("last Sunday of a January with five") << QDate(2023, 1, 29) << u"世界麻风日"_qs
                                                        << TFestivalList::Navy;
    QTest::newRow("fourth of five Sundays") << QDate(2023, 1, 22) << u"春节"_qs << TFestivalList::Purple;
    QTest::newRow("fourth Thursday of November") << QDate(2026, 11, 26) << u"感恩节"_qs << TFestivalList::Navy;
    QTest::newRow("lunar and solar together") << QDate(2001, 10, 1)
                                               << u"中秋节 国际音乐日 国际住房日"_qs << TFestivalList::Navy;
    // Lunar conversion begins on 1900-01-31; earlier days still get their solar festivals.
    QTest::newRow("before the calendar") << QDate(1900, 1, 1) << u"新年元旦"_qs << TFestivalList::Red;
    QTest::newRow("端午 of 2009") << QDate(2009, 5, 28) << u"端午节"_qs << TFestivalList::Purple;
    // The leap fifth month began on 2009-06-23, so 27 June is its fifth day. Lunar festivals pass
    // over leap months.
    QTest::newRow("not again in the leap fifth month") << QDate(2009, 6, 27) << QString() << -1;
    QTest::newRow("重阳 of 2014") << QDate(2014, 10, 2) << u"重阳节 国际和平与民主自由斗争日"_qs << TFestivalList::Red;
    QTest::newRow("not again in the leap ninth month") << QDate(2014, 11, 1) << QString() << -1;
}

void TestFestivals::festivalsOfDay()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QFETCH(int, colour);
    const FestivalText festival = FestivalsOfDay(TFestivalList(), date);
    QCOMPARE(festival.text, text);
    QCOMPARE(festival.colour, colour);
}

// Adding under a day already listed replaces the entry, so the count stays 99, and the name is
// trimmed. Kinds are 0 solar, 1 lunar and 2 week; another kind, an empty day or a blank name is
// refused with false.
void TestFestivals::replacedAndRemoved()
{
    TFestivalList list;
    QVERIFY(list.addFestival(0, u"0101"_qs, 0x00FF00, u"  元旦 "_qs));
    QCOMPARE(list.GetSolarFtv(QDate(2026, 1, 1)).text, u"元旦"_qs);
    QCOMPARE(list.GetSolarFtv(QDate(2026, 1, 1)).colour, 0x00FF00);
    QCOMPARE(list.SolarFestivals().size(), 99);
    QVERIFY(!list.addFestival(3, u"0101"_qs, 0, u"x"_qs));
    QVERIFY(!list.addFestival(0, QString(), 0, u"x"_qs));
    QVERIFY(!list.addFestival(0, u"0102"_qs, 0, u" "_qs));
    QVERIFY(list.delFestival(1, u"0100"_qs));
    QCOMPARE(FestivalsOfDay(list, QDate(2021, 2, 11)).text, QString());
    list.clearAll();
    QVERIFY(list.SolarFestivals().isEmpty());
    QVERIFY(list.WeekFestivals().isEmpty());
}

// Marks are colours on days, kept apart from the festivals. A week key is month, ordinal and
// weekday with Sunday as 0: 0520 is the second Sunday of May, in 2026 the 10th, which the solar
// key 0510 also names. The solar mark wins, and the week mark shows again once it is deleted.
void TestFestivals::marks()
{
    {
        TFestivalList leapMarks;
        QVERIFY(leapMarks.addMark(int(FestivalKind::Lunar), u"0505"_qs, 0x00FF00));
        QCOMPARE(MarkOfDay(leapMarks, QDate(2009, 5, 28)), 0x00FF00);
        QCOMPARE(MarkOfDay(leapMarks, QDate(2009, 6, 27)), -1);
    }
    TFestivalList list;
    QCOMPARE(MarkOfDay(list, QDate(2026, 5, 10)), -1);
    QVERIFY(list.addMark(2, u"0520"_qs, 0x00FFFF));
    QVERIFY(list.addMark(0, u"0510"_qs, 0x0000FF));
    QCOMPARE(MarkOfDay(list, QDate(2026, 5, 10)), 0x0000FF);
    QVERIFY(list.delMark(0, u"0510"_qs));
    QCOMPARE(MarkOfDay(list, QDate(2026, 5, 10)), 0x00FFFF);
    QVERIFY(list.addMark(1, u"0101"_qs, 0x123456));
    QCOMPARE(MarkOfDay(list, QDate(2021, 2, 12)), 0x123456);
    QCOMPARE(list.SolarMarks(), QStringList());
    QCOMPARE(list.LunarMarks(), QStringList{u"0101"_qs});
}

// Lines set in bulk carry no colour, so the lookup gives 0, not the -1 of an empty day. They read
// back sorted by key.
void TestFestivals::plainLines()
{
    TFestivalList list;
    list.SetLunarFestivals({u"0815=中秋节"_qs, u"0100=除夕"_qs});
    QCOMPARE(list.LunarFestivals(), (QStringList{u"0100=除夕"_qs, u"0815=中秋节"_qs}));
    const FestivalText festival = FestivalsOfDay(list, QDate(2021, 2, 11));
    QCOMPARE(festival.text, u"除夕"_qs);
    QCOMPARE(festival.colour, 0);
}

// The plain count starts weeks on Sunday and puts 1 January in week 1; the ISO count starts them
// on Monday, and its week 1 holds the year's first Thursday.
void TestFestivals::weekOfYear_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("isoWeek");
    QTest::newRow("Sunday 1 January 2012") << QDate(2012, 1, 1) << 1 << 52;
    QTest::newRow("Sunday 8 January 2012") << QDate(2012, 1, 8) << 2 << 1;
    // Sunday 30 December opened plain week 53; by ISO this Monday already opens week 1 of 2013.
    QTest::newRow("Monday 31 December 2012") << QDate(2012, 12, 31) << 53 << 1;
    QTest::newRow("Saturday 7 January 2012") << QDate(2012, 1, 7) << 1 << 1;
    QTest::newRow("Thursday 1 January 2026") << QDate(2026, 1, 1) << 1 << 1;
    QTest::newRow("Sunday 4 January 2026") << QDate(2026, 1, 4) << 2 << 1;
}

void TestFestivals::weekOfYear()
{
    QFETCH(QDate, date);
    QFETCH(int, week);
    QFETCH(int, isoWeek);
    QCOMPARE(LunarDateArithmetic::WeekOfYear(date, false), week);
    QCOMPARE(LunarDateArithmetic::WeekOfYear(date, true), isoWeek);
}

// January 1900 lies before 立春, so the year is still 己亥 of 1899. Unlike the lunar conversion, these
// numbers already cover 1 January 1900.
void TestFestivals::stemsAndBranches()
{
    const GanZhiNumbers start = LunarDateArithmetic::GetGZ(QDate(1900, 1, 1));
    QVERIFY(start.valid);
    QCOMPARE(LunarDateArithmetic::cyclical(start.day), u"甲戌"_qs);
    QCOMPARE(LunarDateArithmetic::cyclical(start.month), u"丙子"_qs);
    QCOMPARE(LunarDateArithmetic::cyclical(start.year), u"己亥"_qs);
    QCOMPARE(LunarDateArithmetic::cyclical(LunarDateArithmetic::GetGZ(QDate(1984, 3, 1)).year), u"甲子"_qs);
    QCOMPARE(LunarDateArithmetic::cyclical(LunarDateArithmetic::GetGZ(QDate(2000, 1, 1)).day), u"戊午"_qs);
    // The day of 立春 counts its midnight, which comes before the term.
    const QDate spring = LunarDateArithmetic::sTerm(2024, 2).date();
    QCOMPARE(LunarDateArithmetic::cyclical(LunarDateArithmetic::GetGZ(spring).year), u"癸卯"_qs);
    QCOMPARE(LunarDateArithmetic::cyclical(LunarDateArithmetic::GetGZ(spring.addDays(1)).year), u"甲辰"_qs);
    // The month pillar turns with the whole day of the term, the year pillar with its moment: 立春
    // 2024 falls at 16:27, so this day has the new month but the old year.
    QCOMPARE(LunarDateArithmetic::cyclical(LunarDateArithmetic::GetGZ(spring).month), u"丙寅"_qs);
    QVERIFY(!LunarDateArithmetic::GetGZ(QDate(1899, 12, 31)).valid);
    // The month of 午 begins on the day of 芒种: 2026-06-05, 23:48.
    QCOMPARE(LunarDateArithmetic::cyclical(LunarDateArithmetic::GetGZ(QDate(2026, 6, 4)).month), u"癸巳"_qs);
    QCOMPARE(LunarDateArithmetic::cyclical(LunarDateArithmetic::GetGZ(QDate(2026, 6, 5)).month), u"甲午"_qs);
    // The year goes in less 4: 2020 mod 12 is 4, which is 龙 when 鼠 is 0.
    QCOMPARE(LunarDateArithmetic::GetAnimal(2024 - 4), u"龙"_qs);
}

void TestFestivals::solarTerms()
{
    // Terms are numbered from 0, 小寒. The moments are Beijing clock times labelled UTC, so the
    // computer's time zone cannot shift them.
    QCOMPARE(LunarDateArithmetic::sTerm(1900, 0), QDateTime(QDate(1900, 1, 6), QTime(2, 3), Qt::UTC));
    QCOMPARE(LunarDateArithmetic::GetJQ(QDate(2023, 6, 21)), u"夏至"_qs);
    QCOMPARE(LunarDateArithmetic::GetJQ(QDate(2023, 6, 22)), QString());
    QCOMPARE(LunarDateArithmetic::GetJQ(QDate(2026, 6, 5)), u"芒种"_qs);
    QCOMPARE(LunarDateArithmetic::GetJQ(QDate(2026, 6, 6)), QString());
    QCOMPARE(LunarDateArithmetic::GetJQ(QDate(2024, 2, 4)), u"立春"_qs);
    QCOMPARE(LunarDateArithmetic::GetJQ(QDate(2026, 12, 22)), u"冬至"_qs);
    QCOMPARE(LunarDateArithmetic::GetJQ(QDate(2026, 12, 16)), QString());
}

// A month or day number out of range gives an empty text, while weekdays wrap: 13 mod 7 is 6,
// Saturday. 摩羯座 spans the turn of the year.
void TestFestivals::texts()
{
    QCOMPARE(LunarDateArithmetic::FormatLunarYear(2011), u"二零一一年"_qs);
    QCOMPARE(LunarDateArithmetic::FormatLunarMonth(11, false), u"十一月"_qs);
    QCOMPARE(LunarDateArithmetic::FormatLunarMonth(13, false), QString());
    QCOMPARE(LunarDateArithmetic::FormatLunarDay(0), QString());
    QCOMPARE(LunarDateArithmetic::FormatWeekDay(0), u"星期日"_qs);
    QCOMPARE(LunarDateArithmetic::FormatWeekDay(13), u"星期六"_qs);
    QCOMPARE(LunarDateArithmetic::WeekEnName(1, true), u"Monday"_qs);
    QCOMPARE(LunarDateArithmetic::MonthEnName(12, false), u"Dec"_qs);
    QCOMPARE(LunarDateArithmetic::Constellation(QDate(2026, 1, 19)), u"摩羯座"_qs);
    QCOMPARE(LunarDateArithmetic::Constellation(QDate(2026, 1, 20)), u"水瓶座"_qs);
    QCOMPARE(LunarDateArithmetic::Constellation(QDate(2026, 12, 22)), u"摩羯座"_qs);
    // Counts a weekday from the month's end: the 29th is the last Thursday of February 2024, the
    // 22nd the one before it.
    QCOMPARE(TFestivalList::NthRevDayOfWeek(QDate(2024, 2, 29)), 1);
    QCOMPARE(TFestivalList::NthRevDayOfWeek(QDate(2024, 2, 22)), 2);
}

QTEST_MAIN(TestFestivals)
#include "tst_festivals.moc"
