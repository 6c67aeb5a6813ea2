// The month calendar's cells, month moves, festival cut and what it draws.

#include "calendar/CalendarHintLayout.h"
#include "calendar/LssCalendar.h"
#include "calendar/MonthGrid.h"

#include <QPainter>
#include <QtTest>

// Tests the month calendar from its date rules up to its painted pixels and its hint. The
// functions of MonthGrid and CalendarHintLayout are called directly with fixed dates, texts and
// sizes. The widget tests then drive TLssCalendar through SetDate, keys and the mouse, and use its
// own rectangles to find the cells. The painting tests compare a grab of the widget with the same
// text painted separately, reducing both to the points that differ from the background, so that
// position and shape count and colour does not.
class TestMonthGrid : public QObject
{
    Q_OBJECT

private slots:
    void firstShownDay_data();
    void firstShownDay();
    void monthMoves_data();
    void monthMoves();
    void festivalCut_data();
    void festivalCut();
    void cellTexts();
    void calendarWidget();
    void keys();
    void drawnDayNumbers();
    void drawnFestivals_data();
    void drawnFestivals();
    void hintColumns_data();
    void hintColumns();
    void hintPlace_data();
    void hintPlace();
    void hintFollowsThePointer();
};

namespace {

// The pixels of the image that differ from the colour of its top-left corner.
QList<QPoint> InkOf(const QImage &image)
{
    // Filled row by row, so two lists are equal exactly when the same points are inked, whatever
    // the two colours are.
    QList<QPoint> ink;
    // The corner pixel has to be background: if a glyph covered it, ink and background would
    // change places.
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                ink << QPoint(x, y);
        }
    }
    return ink;
}

} // namespace

void TestMonthGrid::firstShownDay_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("iso");
    QTest::addColumn<QDate>("first");
    // 1 February 2026 is itself a Sunday, yet the grid begins a week earlier, so days of the
    // previous month come before the first.
    QTest::newRow("month starting on a Sunday") << QDate(2026, 2, 10) << false << QDate(2026, 1, 25);
    // 1 December is a Tuesday, so its week begins on Sunday 29 November.
    QTest::newRow("month starting on a Tuesday") << QDate(2026, 12, 16) << false << QDate(2026, 11, 29);
    // With ISO weeks the row begins on Monday. 1 June is a Monday and again gets a full week
    // before it, from 25 May.
    QTest::newRow("ISO, month starting on a Monday") << QDate(2026, 6, 30) << true << QDate(2026, 5, 25);
    QTest::newRow("ISO, month starting on a Sunday") << QDate(2026, 2, 1) << true << QDate(2026, 1, 26);
}

void TestMonthGrid::firstShownDay()
{
    QFETCH(QDate, date);
    QFETCH(bool, iso);
    QFETCH(QDate, first);
    QCOMPARE(MonthGrid::FirstShownDay(date, iso), first);
}

void TestMonthGrid::monthMoves_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("moved");
    // The day is cut to the length of the target month: the 31st becomes 29 February in 2024 and
    // the 28th in 2026.
    QTest::newRow("31 January to a leap February") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
    QTest::newRow("31 January to February") << QDate(2026, 1, 31) << 1 << QDate(2026, 2, 28);
    QTest::newRow("December to January") << QDate(2026, 12, 16) << 1 << QDate(2027, 1, 16);
    // A negative count moves back, and the cut applies there too, as 2023 has no 29 February.
    QTest::newRow("a year back from 29 February") << QDate(2024, 2, 29) << -12 << QDate(2023, 2, 28);
}

void TestMonthGrid::monthMoves()
{
    QFETCH(QDate, date);
    QFETCH(int, months);
    QFETCH(QDate, moved);
    QCOMPARE(MonthGrid::MoveMonths(date, months), moved);
}

void TestMonthGrid::festivalCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("shown");
    // The limit counts bytes, two for a Chinese character and one for an ASCII letter: five
    // characters make exactly 10, so nothing is cut.
    QTest::newRow("fits") << u"国际母亲节"_qs << 10 << u"国际母亲节"_qs;
    // 14 bytes against 6: the "…" takes two, which leaves four for 国际.
    QTest::newRow("seven characters in six bytes") << u"国际聋人节世界"_qs << 6 << u"国际…"_qs;
    // One byte for "a", two for 国 and two for "…" make 5; 际 would bring it to 7, so a byte stays
    // unused.
    QTest::newRow("never half a character") << u"a国际聋人节"_qs << 6 << u"a国…"_qs;
}

void TestMonthGrid::festivalCut()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, shown);
    QCOMPARE(MonthGrid::CutFestivalText(text, limit), shown);
}

void TestMonthGrid::cellTexts()
{
    QCOMPARE(MonthGrid::LunarCellText(QDate(2026, 12, 16), false), u"初八"_qs);
    // The first day of a lunar month shows the month's name, 正月, in place of 初一.
    QCOMPARE(MonthGrid::LunarCellText(QDate(2021, 2, 12), false), u"正月"_qs);
    // Starts as false, so the check below proves that the call set it.
    bool term = false;
    // A solar term takes the place of the lunar day, and the flag tells the caller so.
    QCOMPARE(MonthGrid::LunarCellText(QDate(2026, 12, 22), false, &term), u"冬至"_qs);
    QVERIFY(term);
    // The lunar year 1900 began on 31 January; the day before it gets an empty text.
    QCOMPARE(MonthGrid::LunarCellText(QDate(1900, 1, 30), false), QString());
    const QString hint = MonthGrid::HintText(QDate(2020, 5, 23), TFestivalList(), false);
    // 23 May 2020 opens the repeated fourth month, so the leap mark 闰 has to appear.
    QVERIFY(hint.contains(u"农历= 二零二零年闰四月初一"_qs));
    QVERIFY(hint.startsWith(u"公元= 2020年5月23日"_qs));
    QVERIFY(hint.contains(u"干支= 庚子(鼠)年"_qs));
}

void TestMonthGrid::calendarWidget()
{
    TLssCalendar calendar;
    calendar.resize(420, 320);
    // Set before the spy is attached, so the change from the initial date is not counted.
    calendar.SetDate(QDate(2026, 12, 15));
    QSignalSpy changed(&calendar, &TLssCalendar::Changed);
    calendar.SetDate(QDate(2026, 12, 16));
    // Of these four calls only the first changes anything: the second repeats the date, and the
    // last two lie outside the years 1900 to 2100 and are ignored, not moved to the nearest valid
    // date.
    calendar.SetDate(QDate(2026, 12, 16));
    calendar.SetDate(QDate(2101, 1, 1));
    calendar.SetDate(QDate(1899, 12, 31));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(calendar.Date(), QDate(2026, 12, 16));
    // Every cell's point maps back to its date.
    const QDate first = calendar.GetFirstDay();
    for (int i = 0; i < MonthGrid::CellCount; ++i) {
        const QRect cell = calendar.CalcDayRect(first.addDays(i));
        QVERIFY(!cell.isEmpty());
        QCOMPARE(calendar.DateAt(cell.center()), first.addDays(i));
    }
    // A point above the cells belongs to no day and gives an invalid date.
    QVERIFY(!calendar.DateAt(QPoint(10, 5)).isValid());
    // The drawn grid differs where the days differ: two months never paint the same.
    const QImage december = calendar.grab().toImage();
    calendar.SetDate(QDate(2026, 11, 16));
    QVERIFY(calendar.grab().toImage() != december);
    // 1 November 2026 is a Sunday, so it stands in the second row, after a week of October. Its
    // rectangle is asked for after the month has changed, as the cells have moved.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.CalcDayRect(QDate(2026, 11, 1)).center());
    QCOMPARE(calendar.Date(), QDate(2026, 11, 1));
}

void TestMonthGrid::keys()
{
    TLssCalendar calendar;
    calendar.SetDate(QDate(2026, 1, 31));
    QTest::keyClick(&calendar, Qt::Key_PageDown);
    QCOMPARE(calendar.Date(), QDate(2026, 2, 28));
    // The 28th is already the last day of February, so End leaves the date alone.
    QTest::keyClick(&calendar, Qt::Key_End);
    QCOMPARE(calendar.Date(), QDate(2026, 2, 28));
    QTest::keyClick(&calendar, Qt::Key_Home);
    QCOMPARE(calendar.Date(), QDate(2026, 2, 1));
    // Up goes back one week and may leave the month: from 1 February to 25 January.
    QTest::keyClick(&calendar, Qt::Key_Up);
    QCOMPARE(calendar.Date(), QDate(2026, 1, 25));
    calendar.SetDate(QDate(2100, 12, 20));
    // The move would lead to 20 January 2101, past the last allowed year, so the date stays as it
    // is.
    QTest::keyClick(&calendar, Qt::Key_PageDown);
    QCOMPARE(calendar.Date(), QDate(2100, 12, 20));
}

// Each day cell of the painted calendar shows exactly the day number it must: its drawn pixels
// are those of the number painted alone with the calendar's font.
void TestMonthGrid::drawnDayNumbers()
{
    TLssCalendar calendar;
    calendar.ShowBackMonth = false;
    // Whole pixels only, so the number's shape does not depend on its colour.
    calendar.CalColors.DayTextFont.setStyleStrategy(QFont::NoAntialias);
    calendar.resize(560, 400);
    calendar.SetDate(QDate(2024, 2, 10));
    const QImage shot = calendar.grab().toImage();
    const QDate first = calendar.GetFirstDay();
    // February 2024 begins on a Thursday, so the grid starts in January, and the loop also covers
    // days outside the chosen month.
    QCOMPARE(first, QDate(2024, 1, 28));
    for (int i = 0; i < MonthGrid::CellCount; ++i) {
        const QDate day = first.addDays(i);
        // The selected day is left out; the other cells are compared with a number painted on the
        // plain day background.
        if (day == calendar.Date())
            continue;
        const QRect rect = calendar.DayNumberRect(day);
        QImage expected(rect.size(), QImage::Format_ARGB32);
        expected.fill(calendar.CalColors.DayBackColor);
        {
            QPainter painter(&expected);
            painter.setFont(calendar.DayNumberFont());
            painter.setPen(Qt::black);
            // Same rectangle size, font and centring as in the cell, so even a shift of one pixel
            // makes the point lists differ.
            painter.drawText(QRect(QPoint(0, 0), rect.size()), Qt::AlignCenter, QString::number(day.day()));
        }
        QCOMPARE(InkOf(shot.copy(rect)), InkOf(expected));
    }
}

// A festival name is drawn whole, or cut with "…", inside the rectangle it is drawn in: the cell's
// pixels there are those of the shown text painted alone in the festival font.
void TestMonthGrid::drawnFestivals_data()
{
    // The style travels as int and is cast back to TLssCalStyle in the test.
    QTest::addColumn<int>("style");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("cut");
    QTest::newRow("bottom strip, whole") << int(csBottom) << QDate(2026, 2, 2) << u"世界湿地日"_qs << false;
    // The date picker's layout.
    QTest::newRow("narrow column, cut") << int(csRight) << QDate(2026, 2, 2) << u"世界…"_qs << true;
}

void TestMonthGrid::drawnFestivals()
{
    QFETCH(int, style);
    QFETCH(QDate, day);
    QFETCH(QString, shown);
    QFETCH(bool, cut);
    TLssCalendar calendar;
    calendar.ShowBackMonth = false;
    // Puts the lunar text in the other place, so that its ink does not fall into the festival's
    // rectangle.
    calendar.LunarCalStyle = style == csRight ? csBottom : csRight;
    calendar.FtvCalStyle = TLssCalStyle(style);
    // Without smoothing a pixel is either ink or background; blended edge pixels could differ
    // between the two paintings.
    calendar.CalColors.FtvTextFont.setStyleStrategy(QFont::NoAntialias);
    calendar.resize(560, 400);
    // Selects the day a week later: the tested cell stays in the shown month but is not the
    // selected one.
    calendar.SetDate(day.addDays(7));
    // Asked for after style, font, size and date are set, since the text, its font and its
    // rectangle depend on them.
    const TLssCalendar::DrawnText drawn = calendar.FestivalDrawn(day);
    QCOMPARE(drawn.text, shown);
    QVERIFY(QFontMetrics(drawn.font).horizontalAdvance(drawn.text) <= drawn.rect.width());
    // Whether the whole name would overflow the rectangle in the font it is drawn in.
    QCOMPARE(QFontMetrics(drawn.font).horizontalAdvance(u"世界湿地日"_qs) > drawn.rect.width(), cut);
    const QImage shot = calendar.grab().toImage();
    QImage expected(drawn.rect.size(), QImage::Format_ARGB32);
    expected.fill(calendar.CalColors.DayBackColor);
    {
        QPainter painter(&expected);
        painter.setFont(drawn.font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(QPoint(0, 0), drawn.rect.size()), Qt::AlignCenter, drawn.text);
    }
    QCOMPARE(InkOf(shot.copy(drawn.rect)), InkOf(expected));
}

void TestMonthGrid::hintColumns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("values");
    // A line is split at its first "=" only, so "节日= a=b" keeps "a=b" in the value. The label gets
    // a colon, and the value keeps its leading space.
    QTest::newRow("day") << u"公元= 2020年5月23日\n农历= 二零二零年闰四月初一\n节日= a=b"_qs
                         << QStringList{u"公元:"_qs, u"农历:"_qs, u"节日:"_qs}
                         << QStringList{u" 2020年5月23日"_qs, u" 二零二零年闰四月初一"_qs, u" a=b"_qs};
    // Text without "=" gets an empty label and goes whole into the value, as the arrow names do.
    QTest::newRow("arrow") << u"上一年"_qs << QStringList{QString()} << QStringList{u"上一年"_qs};
    // Spaces around the label are trimmed, unlike the one before the value.
    QTest::newRow("a line without =") << u" 干支 = 庚子\n备注"_qs << QStringList{u"干支:"_qs, QString()}
                                      << QStringList{u" 庚子"_qs, u"备注"_qs};
}

void TestMonthGrid::hintColumns()
{
    QFETCH(QString, text);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, values);
    QStringList gotLabels;
    QStringList gotValues;
    for (const HintLine &line : CalendarHintLayout::Split(text)) {
        gotLabels << line.label;
        gotValues << line.value;
    }
    QCOMPARE(gotLabels, labels);
    QCOMPARE(gotValues, values);
}

void TestMonthGrid::hintPlace_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("place");
    // A 200 x 80 hint on a 1024 x 768 screen.
    QTest::newRow("room enough") << QPoint(100, 100) << QPoint(116, 116);
    // 1000 + 16 + 200 would end at 1216, so the hint moves left to 1024 - 200 = 824; the height is
    // unaffected.
    QTest::newRow("right edge") << QPoint(1000, 100) << QPoint(824, 116);
    // 760 + 16 + 80 passes 768, so the top becomes 768 - 80 = 688.
    QTest::newRow("bottom edge") << QPoint(100, 760) << QPoint(116, 688);
    QTest::newRow("corner") << QPoint(1023, 767) << QPoint(824, 688);
}

void TestMonthGrid::hintPlace()
{
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, place);
    QCOMPARE(CalendarHintLayout::Place(pointer, QSize(200, 80), QRect(0, 0, 1024, 768)), place);
}

// Over a day the hint shows its lines in two columns next to the pointer; it stays put within the
// cell, follows into the next one, names an arrow, and hides outside the cells and on leaving.
void TestMonthGrid::hintFollowsThePointer()
{
    TLssCalendar calendar;
    // Days of the left columns: the hint has room on their right.
    calendar.resize(560, 400);
    calendar.SetDate(QDate(2020, 5, 10));
    calendar.show();
    // Positions on the screen are compared below, so the window has to be up first.
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    TCalendarHint *hint = calendar.Hint();
    QVERIFY(!hint->isVisible());
    // 17 May 2020 is a Sunday and so stands in the leftmost column.
    const QRect cell = calendar.CalcDayRect(QDate(2020, 5, 17));
    QTest::mouseMove(&calendar, cell.center());
    // Waits, because the first hint need not be there as soon as the move returns.
    QTRY_VERIFY(hint->isVisible());
    QCOMPARE(hint->Text(), MonthGrid::HintText(QDate(2020, 5, 17), calendar.FtvList, false));
    QCOMPARE(hint->Lines().value(1).label, u"农历:"_qs);
    QVERIFY(hint->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The hint lies close to the pointer; if it took mouse events, it would keep moves from the
    // calendar below.
    QVERIFY(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QPoint placed = hint->pos();
    QCOMPARE(placed, calendar.mapToGlobal(cell.center()) + QPoint(16, 16));
    // Three pixels further is still the same cell, so the hint must not follow.
    QTest::mouseMove(&calendar, cell.center() + QPoint(3, 3));
    QCOMPARE(hint->pos(), placed);
    const QRect next = calendar.CalcDayRect(QDate(2020, 5, 18));
    QTest::mouseMove(&calendar, next.center());
    QCOMPARE(hint->pos(), calendar.mapToGlobal(next.center()) + QPoint(16, 16));
    QVERIFY(hint->Text().startsWith(u"公元= 2020年5月18日"_qs));
    // At this size the point is (280, 54), above the day cells and on no arrow, so there is
    // nothing to name.
    QTest::mouseMove(&calendar, QPoint(calendar.width() / 2, calendar.height() / 8 + 4));
    QVERIFY(!hint->isVisible());
    // At (8, 25) the pointer is on the arrow for the previous year.
    QTest::mouseMove(&calendar, QPoint(8, calendar.height() / 16));
    QCOMPARE(hint->Text(), u"上一年"_qs);
    QVERIFY(hint->isVisible());
    // Sent directly, so the check does not depend on where the real pointer is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&calendar, &leave);
    QVERIFY(!hint->isVisible());
    // Turned off while the hint is hidden; a move over a day that showed it before must now leave
    // it hidden.
    calendar.ShowHint = false;
    QTest::mouseMove(&calendar, cell.center());
    QVERIFY(!hint->isVisible());
}

QTEST_MAIN(TestMonthGrid)
#include "tst_monthgrid.moc"
