/*
 * Draws a month with lunar texts, festivals and marks, and turns mouse and keyboard input into a
 * selected day. The widget is divided into cells: the title takes the first row, the weekday names
 * the second, and six rows of seven days follow. Input goes through SetDate, which stores date_,
 * emits Changed and asks for a repaint; paintEvent then derives the picture from date_ and the
 * style settings. CalcDayRect and DateAt are each other's inverse and must change together, or
 * clicks will miss the days drawn. The hint window follows the pointer separately and does not
 * touch the selection.
 */
#include "calendar/LssCalendar.h"

#include "calendar/MonthGrid.h"
#include "core/Gbk.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

QFont ChineseFont(const QString &family, int points, bool bold = false)
{
    QFont font(family);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// Indexed by weekday with Sunday as 0, which is what dayOfWeek() % 7 yields.
const char *const WeekdayCaptions[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

} // namespace

TLssCalColors::TLssCalColors()
    : TitleBackColor(QColor(0, 84, 227)), WeekBackColor(Qt::white), DayBackColor(Qt::white),
      TrailingTextColor(QColor(128, 128, 128)), LunarTermColor(QColor(0, 0, 128)), SundayColor(Qt::red),
      SaturdayColor(QColor(128, 0, 0)), HightlightBackColor(QColor(0, 84, 227)), HightlightTextColor(Qt::white),
      BorderColor(Qt::gray), GridColor(QColor(192, 192, 192)), ArrowColor(Qt::white),
      TitleTextFont(ChineseFont(QStringLiteral("Arial Black"), 14, true)), TitleTextColor(Qt::white),
      WeekTextFont(ChineseFont(QStringLiteral("宋体"), 12)), WeekTextColor(QColor(0, 84, 227)),
      DayTextFont(ChineseFont(QStringLiteral("Arial Black"), 10, true)), DayTextColor(Qt::black),
      LunarTextFont(ChineseFont(QStringLiteral("宋体"), 8)), LunarTextColor(Qt::black),
      FtvTextFont(ChineseFont(QStringLiteral("宋体"), 8)), FtvTextColor(Qt::red),
      BackMonthTextFont(ChineseFont(QStringLiteral("Times New Roman"), 240, true)),
      BackMonthTextColor(QColor(192, 192, 192))
{
    BackMonthTextFont.setItalic(true);
}

TLssCalendar::TLssCalendar(QWidget *parent)
    : QWidget(parent), date_(QDate::currentDate()), hint_(new TCalendarHint(this))
{
    resize(300, 210);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive just while a button is down, and the hint could not
    // follow a hovering pointer.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The setters, arrows, mouse and keys all select through here. A day that is refused or already
// selected changes nothing and emits nothing; date_ is stored before Changed goes out, so
// receivers read the new day.
void TLssCalendar::SetDate(const QDate &date)
{
    if (!MonthGrid::Accepts(date) || date == date_)
        return;
    date_ = date;
    emit Changed();
    update();
}

void TLssCalendar::SetYear(int year)
{
    year = qBound(1900, year, 2100);
    // The day is cut to the length of the target month, since an invalid date would be refused:
    // from 29 February 2024, year 2023 gives 28 February.
    SetDate(QDate(year, date_.month(), qMin(date_.day(), QDate(year, date_.month(), 1).daysInMonth())));
}

void TLssCalendar::SetMonth(int month)
{
    month = qBound(1, month, 12);
    // From 31 March, month 4 gives 30 April.
    SetDate(QDate(date_.year(), month, qMin(date_.day(), QDate(date_.year(), month, 1).daysInMonth())));
}

void TLssCalendar::SetDay(int day)
{
    SetDate(QDate(date_.year(), date_.month(), qBound(1, day, date_.daysInMonth())));
}

QDate TLssCalendar::GetFirstDay() const
{
    return MonthGrid::FirstShownDay(date_, UseISO8601);
}

// The day's cell in widget coordinates, empty if the day is not on the page. Index 9 lies in
// column 2 of the second week, so its top is at 3 * ch, below the title and weekday rows.
QRect TLssCalendar::CalcDayRect(const QDate &date) const
{
    const qint64 index = GetFirstDay().daysTo(date);
    if (index < 0 || index >= MonthGrid::CellCount)
        return {};
    const int cw = CellWidth();
    const int ch = CellHeight();
    return QRect(int(index % 7) * cw, (2 + int(index / 7)) * ch, cw, ch);
}

QDate TLssCalendar::DateAt(const QPoint &point) const
{
    const int cw = CellWidth();
    const int ch = CellHeight();
    // The cell size is checked before it divides. Negative x must be caught here, because integer
    // division would round it to column 0.
    if (cw <= 0 || ch <= 0 || point.y() < 2 * ch || point.x() < 0)
        return {};
    const int column = point.x() / cw;
    const int row = point.y() / ch - 2;
    // Pixels left over by the division, right of the seventh column or below the sixth week,
    // belong to no day.
    if (column > 6 || row > 5)
        return {};
    return GetFirstDay().addDays(row * 7 + column);
}

QRect TLssCalendar::DayNumberRect(const QDate &date) const
{
    const QRect cell = CalcDayRect(date);
    return cell.isEmpty() ? QRect() : Layout().day.translated(cell.topLeft());
}

// Fitted to "00" instead of the day's own number, so one-digit and two-digit days have the same
// size.
QFont TLssCalendar::DayNumberFont() const
{
    return Fitted(CalColors.DayTextFont, QStringLiteral("00"), Layout().day);
}

// Splits a cell into the places of the day number, the lunar text and the festival, relative to
// the cell's corner. A text with style csNone gets an empty rectangle; two texts with the same
// style get the same one, which PaintCell takes as the sign that they share a place.
TLssCalendar::CellLayout TLssCalendar::Layout() const
{
    const int cw = CellWidth();
    const int ch = CellHeight();
    const int s = qRound(cw / HorizonScale);
    const int t = qRound(ch / VerticalScale);
    const QRect strip(0, ch - t, cw, t);
    const QRect whole(0, 0, cw, ch);
    CellLayout layout;
    if (LunarCalStyle == csNone && FtvCalStyle == csNone) {
        layout.day = whole;
        return layout;
    }
    const bool anyBottom = LunarCalStyle == csBottom || FtvCalStyle == csBottom;
    const bool anyRight = LunarCalStyle == csRight || FtvCalStyle == csRight;
    const int dayHeight = anyBottom ? ch - t : ch;
    // The right column ends above the bottom strip, so the two do not overlap when both are in
    // use.
    const QRect column(cw - s, 0, s, dayHeight);
    layout.day = QRect(0, 0, anyRight ? cw - s : cw, dayHeight);
    layout.lunar = LunarCalStyle == csBottom ? strip : LunarCalStyle == csRight ? column : QRect();
    layout.festival = FtvCalStyle == csBottom ? strip : FtvCalStyle == csRight ? column : QRect();
    return layout;
}

// The largest pixel size at which the text fits both ways, tried upwards from 5. The result is
// never below 5, even if that is already too large for the room.
int TLssCalendar::GetMaxTextSize(const QString &text, const QFont &font, int width, int height)
{
    QFont sized(font);
    int best = 5;
    for (int size = 5; size <= 999; ++size) {
        sized.setPixelSize(size);
        const QSize needed = QFontMetrics(sized).size(Qt::TextSingleLine, text);
        if (needed.width() > width || needed.height() > height)
            break;
        best = size;
    }
    return best;
}

QFont TLssCalendar::Fitted(const QFont &font, const QString &sample, const QRect &room) const
{
    // Without automatic sizes, or without room to measure against, the font stays as configured.
    if (!AutoFontSize || room.isEmpty())
        return font;
    QFont fitted(font);
    fitted.setPixelSize(GetMaxTextSize(sample, font, room.width(), room.height()));
    return fitted;
}

QFont TLssCalendar::LunarFont(const CellLayout &layout) const
{
    return Fitted(CalColors.LunarTextFont, QStringLiteral("九九九"), layout.lunar);
}

QFont TLssCalendar::FestivalFont(const CellLayout &layout) const
{
    // The narrow right column is measured with three characters, the bottom strip with six.
    if (FtvCalStyle == csRight)
        return Fitted(CalColors.FtvTextFont, QStringLiteral("九九九"), layout.festival);
    return Fitted(CalColors.FtvTextFont, QStringLiteral("九九九九九九"), layout.festival);
}

// How long a festival text may be, in GBK bytes, where a Chinese character takes two. If four
// characters fit and five do not, the result is 8; it does not fall below 6, even if three are too
// wide.
int TLssCalendar::FestivalLimit(const CellLayout &layout) const
{
    if (layout.festival.isEmpty())
        return 6;
    const QFontMetrics metrics(FestivalFont(layout));
    QString run = QStringLiteral("九九九");
    int limit = 6;
    while (metrics.horizontalAdvance(run) <= layout.festival.width()) {
        limit = int(Gbk::ByteLength(run));
        run += QStringLiteral("九");
    }
    return limit;
}

QString TLssCalendar::FestivalShown(const QString &text, const CellLayout &layout) const
{
    const QString cut = MonthGrid::CutFestivalText(text, FestivalLimit(layout));
    if (layout.festival.isEmpty())
        return cut;
    // Letters and digits can be wider than half a Chinese character: what still overflows is elided.
    return QFontMetrics(FestivalFont(layout)).elidedText(cut, Qt::ElideRight, layout.festival.width());
}

// The festival of a day just as its cell shows it: the shortened text, the font and the place in
// widget coordinates. Empty if the day is off the page or festivals have no place.
TLssCalendar::DrawnText TLssCalendar::FestivalDrawn(const QDate &date) const
{
    const CellLayout layout = Layout();
    const QRect cell = CalcDayRect(date);
    if (cell.isEmpty() || layout.festival.isEmpty())
        return {};
    return {FestivalShown(GetFtv(date).text, layout), FestivalFont(layout), layout.festival.translated(cell.topLeft())};
}

QRect TLssCalendar::ArrowRect(Arrow arrow) const
{
    const int ch = CellHeight();
    // For a row height of 30 the arrows are 18 pixels wide with 6 above them; the left pair starts
    // at x 5 and 24, which leaves a pixel between them, and the right pair mirrors this.
    const int size = qMax(8, ch * 3 / 5);
    const int top = (ch - size) / 2;
    switch (arrow) {
    case Arrow::PreviousYear: return QRect(5, top, size, size);
    case Arrow::PreviousMonth: return QRect(6 + size, top, size, size);
    case Arrow::NextMonth: return QRect(width() - 6 - 2 * size, top, size, size);
    case Arrow::NextYear: return QRect(width() - 5 - size, top, size, size);
    case Arrow::None: break;
    }
    return {};
}

TLssCalendar::Arrow TLssCalendar::ArrowAt(const QPoint &point) const
{
    // Hidden arrows must not react either, so the title is then dead to clicks.
    if (!ShowArrow)
        return Arrow::None;
    for (Arrow arrow : {Arrow::PreviousYear, Arrow::PreviousMonth, Arrow::NextMonth, Arrow::NextYear}) {
        if (ArrowRect(arrow).contains(point))
            return arrow;
    }
    return Arrow::None;
}

void TLssCalendar::FollowArrow(Arrow arrow)
{
    // Indexed by the Arrow value, so the order of the steps must follow that of the enumeration.
    const int months[] = {0, -12, -1, 1, 12};
    if (arrow != Arrow::None)
        SetDate(MonthGrid::MoveMonths(date_, months[int(arrow)]));
}

void TLssCalendar::PaintTitle(QPainter &painter)
{
    const QRect title(0, 0, width(), CellHeight());
    painter.fillRect(title, CalColors.TitleBackColor);
    QString text;
    const GanZhiNumbers numbers = GetGZ(date_);
    // The cyclical title needs valid numbers for the date; otherwise the English or the plain
    // title is used.
    if (ChineseEar && numbers.valid)
        text = cyclical(numbers.year) + QLatin1Char('(') + GetAnimal(numbers.year) + QStringLiteral(")年")
            + cyclical(numbers.month) + QStringLiteral("月");
    else if (EnWeekName)
        text = MonthEnName(date_.month(), true) + QLatin1Char(' ') + QString::number(date_.year());
    else
        text = QStringLiteral("%1年%2月").arg(date_.year()).arg(date_.month());
    QRect room = title;
    room.setHeight(title.height() * 4 / 5);
    room.moveCenter(title.center());
    // The size comes from a sample in the plain form, "2024年05月" for May 2024, whichever title is
    // drawn, and from four fifths of the row's height to keep some space above and below.
    painter.setFont(Fitted(CalColors.TitleTextFont, QStringLiteral("%1年0%2月").arg(date_.year()).arg(date_.month()), room));
    painter.setPen(CalColors.TitleTextColor);
    painter.drawText(title, Qt::AlignCenter, text);
    if (!ShowArrow)
        return;
    painter.setPen(CalColors.ArrowColor);
    const QString arrows[] = {QString(), QStringLiteral("《"), QStringLiteral("〈"), QStringLiteral("〉"), QStringLiteral("》")};
    for (Arrow arrow : {Arrow::PreviousYear, Arrow::PreviousMonth, Arrow::NextMonth, Arrow::NextYear}) {
        const QRect rect = ArrowRect(arrow);
        painter.setFont(Fitted(CalColors.TitleTextFont, QStringLiteral("《"), rect));
        painter.drawText(rect, Qt::AlignCenter, arrows[int(arrow)]);
    }
}

void TLssCalendar::PaintWeekdays(QPainter &painter)
{
    const int cw = CellWidth();
    const int ch = CellHeight();
    painter.fillRect(QRect(0, ch, width(), ch), CalColors.WeekBackColor);
    painter.setFont(Fitted(CalColors.WeekTextFont, QString::fromUtf8(WeekdayCaptions[0]), QRect(0, 0, cw * 9 / 10, ch)));
    for (int column = 0; column < 7; ++column) {
        // In ISO order the week starts on Monday: column 0 becomes weekday 1 and column 6 becomes
        // weekday 0, Sunday.
        const int weekday = UseISO8601 ? (column + 1) % 7 : column;
        painter.setPen(weekday == 0 ? CalColors.SundayColor
                                    : weekday == 6 ? CalColors.SaturdayColor : CalColors.WeekTextColor);
        const QString name = EnWeekName ? WeekEnName(weekday, false) : QString::fromUtf8(WeekdayCaptions[weekday]);
        painter.drawText(QRect(column * cw, ch, cw, ch), Qt::AlignCenter, name);
    }
    // The grid draws its own line below this row; without it, this line separates the names from
    // the days.
    if (!ShowGrid) {
        painter.setPen(CalColors.WeekTextColor);
        painter.drawLine(2, 2 * ch - 2, width() - 2, 2 * ch - 2);
    }
}

// Paints in layers: background, day number, lunar text and festival, then the frames, which must
// come last to stay visible.
void TLssCalendar::PaintCell(QPainter &painter, const QDate &day, const CellLayout &layout)
{
    const QRect cell = CalcDayRect(day);
    const bool otherMonth = day.month() != date_.month();
    const bool selected = day == date_;
    const int weekday = day.dayOfWeek() % 7;
    const int mark = GetMark(day);
    // The selection hides a mark on the same day, since just one of the two fills the cell.
    if (selected)
        painter.fillRect(cell, CalColors.HightlightBackColor);
    else if (mark != -1)
        painter.fillRect(cell, QColor(mark & 0xFF, (mark >> 8) & 0xFF, (mark >> 16) & 0xFF));
    // The grey of a neighbouring month goes before the weekend colours, and the selection goes
    // before both.
    QColor dayColour = otherMonth ? CalColors.TrailingTextColor
                                  : weekday == 0 ? CalColors.SundayColor
                                  : weekday == 6 ? CalColors.SaturdayColor : CalColors.DayTextColor;
    if (selected)
        dayColour = CalColors.HightlightTextColor;
    painter.setPen(dayColour);
    painter.setFont(DayNumberFont());
    painter.drawText(layout.day.translated(cell.topLeft()), Qt::AlignCenter, QString::number(day.day()));

    bool isTerm = false;
    const QString lunarText = MonthGrid::LunarCellText(day, ChineseEar, &isTerm);
    const FestivalText festival = GetFtv(day);
    const QString festivalText = FestivalShown(festival.text, layout);
    // The same ranking for the small texts: selection, then neighbouring month, then the text's
    // own colour.
    const auto textColour = [&](const QColor &own) {
        return selected ? CalColors.HightlightTextColor : otherMonth ? CalColors.TrailingTextColor : own;
    };
    const auto drawIn = [&](const QRect &rect, const QString &text, const QFont &font, const QColor &colour) {
        if (rect.isEmpty() || text.isEmpty())
            return;
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(rect.translated(cell.topLeft()), Qt::AlignCenter, text);
    };
    const QColor lunarColour = textColour(isTerm ? CalColors.LunarTermColor : CalColors.LunarTextColor);
    // Colour numbers hold red in the lowest byte: 0x800080 gives 128, 0, 128. Zero is a real
    // colour, black, while -1 falls back to FtvTextColor.
    const QColor festivalColour =
        textColour(festival.colour > 0 ? QColor(festival.colour & 0xFF, (festival.colour >> 8) & 0xFF,
                                                (festival.colour >> 16) & 0xFF)
                                       : festival.colour == 0 ? QColor(Qt::black) : CalColors.FtvTextColor);
    const QFont lunarFont = LunarFont(layout);
    const QFont festivalFont = FestivalFont(layout);
    // With one place for both texts, a festival displaces the lunar text. The test for an empty
    // rectangle keeps two absent texts from counting as a shared place.
    if (layout.lunar == layout.festival && !layout.festival.isEmpty()) {
        if (!festivalText.isEmpty())
            drawIn(layout.festival, festivalText, festivalFont, festivalColour);
        else
            drawIn(layout.lunar, lunarText, lunarFont, lunarColour);
    } else {
        drawIn(layout.lunar, lunarText, lunarFont, lunarColour);
        drawIn(layout.festival, festivalText, festivalFont, festivalColour);
    }
    if (selected) {
        painter.setPen(QPen(CalColors.HightlightTextColor, 1, Qt::DotLine));
        painter.drawRect(cell.adjusted(2, 2, -3, -3));
    }
    if (day == QDate::currentDate()) {
        painter.setPen(Qt::red);
        // drawRect covers one pixel more than the rectangle's width and height, so the frame is
        // made smaller to stay inside the cell.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
}

void TLssCalendar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int ch = CellHeight();
    const QRect dayArea(0, 2 * ch, width(), height() - 2 * ch);
    // The fill comes first and the days last, so that the large month number, border and grid lie
    // beneath the day texts.
    painter.fillRect(rect(), CalColors.DayBackColor);
    PaintTitle(painter);
    PaintWeekdays(painter);
    if (ShowBackMonth) {
        QRect room = dayArea;
        room.setHeight(dayArea.height() * 9 / 10);
        room.moveCenter(dayArea.center());
        // Measured with a single digit, so months 10 to 12 get the same size as the others.
        painter.setFont(Fitted(CalColors.BackMonthTextFont, QStringLiteral("9"), room));
        painter.setPen(CalColors.BackMonthTextColor);
        painter.drawText(dayArea, Qt::AlignCenter, QString::number(date_.month()));
    }
    if (ShowBorder) {
        painter.setPen(CalColors.BorderColor);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (ShowGrid) {
        painter.setPen(CalColors.GridColor);
        const int cw = CellWidth();
        // Six vertical lines part the seven columns from the weekday row down; the horizontal ones
        // run from 2 * ch, under the weekday names, to 7 * ch, above the last week.
        for (int i = 1; i <= 6; ++i) {
            painter.drawLine(i * cw, ch, i * cw, height());
            painter.drawLine(0, (1 + i) * ch, width(), (1 + i) * ch);
        }
    }
    // The layout is the same for all cells, so it is worked out once per repaint.
    const CellLayout layout = Layout();
    const QDate first = GetFirstDay();
    for (int i = 0; i < MonthGrid::CellCount; ++i)
        PaintCell(painter, first.addDays(i), layout);
}

bool TLssCalendar::event(QEvent *event)
{
    // The hint window takes the place of tool tips.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QWidget::event(event);
}

// Shows the hint for the arrow or day under the pointer, or hides it where there is neither.
// hintArrow_ and hintDay_ remember what the hint is about, so its text is built again just when
// the pointer reaches another target.
void TLssCalendar::FollowPointer(const QPoint &point, const QPoint &global)
{
    if (!ShowHint) {
        HideHint();
        return;
    }
    const Arrow arrow = ArrowAt(point);
    const QDate day = arrow == Arrow::None ? DateAt(point) : QDate();
    if (arrow == Arrow::None && !day.isValid()) {
        HideHint();
        return;
    }
    // Within the cell or arrow whose hint shows, the hint stays where it is.
    if (hint_->isVisible() && arrow == hintArrow_ && day == hintDay_)
        return;
    hintArrow_ = arrow;
    hintDay_ = day;
    // Indexed by the Arrow value, like the month steps in FollowArrow.
    const char *const arrowHints[] = {"", "上一年", "上一月", "下一月", "下一年"};
    hint_->SetText(arrow != Arrow::None ? QString::fromUtf8(arrowHints[int(arrow)])
                                        : MonthGrid::HintText(day, FtvList, UseISO8601));
    hint_->ShowAt(global);
}

// Hides the window and forgets its target together, so the remembered day does not outlive the
// hint.
void TLssCalendar::HideHint()
{
    hint_->hide();
    hintDay_ = QDate();
    hintArrow_ = Arrow::None;
}

void TLssCalendar::leaveEvent(QEvent *event)
{
    HideHint();
    QWidget::leaveEvent(event);
}

// The hint is a window of its own, so it is taken down explicitly when the calendar disappears.
void TLssCalendar::hideEvent(QHideEvent *event)
{
    HideHint();
    QWidget::hideEvent(event);
}

// Any button takes the focus, but just the left one acts. An arrow moves the month without
// Clicked; a day emits Clicked even if it was already selected, after any Changed from SetDate.
void TLssCalendar::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const Arrow arrow = ArrowAt(event->position().toPoint());
    if (arrow != Arrow::None) {
        FollowArrow(arrow);
        return;
    }
    const QDate day = DateAt(event->position().toPoint());
    if (day.isValid()) {
        SetDate(day);
        emit Clicked();
    }
}

void TLssCalendar::mouseMoveEvent(QMouseEvent *event)
{
    // Comes before the button test, because the hint must follow a pointer that just hovers.
    FollowPointer(event->position().toPoint(), event->globalPosition().toPoint());
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Dragging selects the days passed over without emitting Clicked. Reaching a day of a
    // neighbouring month turns the page to that month.
    const QDate day = DateAt(event->position().toPoint());
    if (day.isValid())
        SetDate(day);
}

// The first press has already selected the day. It is not read again from the position, because
// that press may have turned the page and put another day under the pointer.
void TLssCalendar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (DateAt(event->position().toPoint()).isValid())
        emit DoubleClicked();
}

void TLssCalendar::keyPressEvent(QKeyEvent *event)
{
    // Combinations with these modifiers are left to the base class, so shortcuts of the
    // surrounding window keep working.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_PageUp: SetDate(MonthGrid::MoveMonths(date_, -1)); break;
    case Qt::Key_PageDown: SetDate(MonthGrid::MoveMonths(date_, 1)); break;
    case Qt::Key_Home: SetDay(1); break;
    case Qt::Key_End: SetDay(date_.daysInMonth()); break;
    // Steps by day or week cross into the next month by themselves; at the ends of the accepted
    // range SetDate refuses them and the selection stays.
    case Qt::Key_Left: SetDate(date_.addDays(-1)); break;
    case Qt::Key_Right: SetDate(date_.addDays(1)); break;
    case Qt::Key_Up: SetDate(date_.addDays(-7)); break;
    case Qt::Key_Down: SetDate(date_.addDays(7)); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter reports the selected day and is still passed on, so in a dialog it also reaches
        // the default button.
        emit Clicked();
        QWidget::keyPressEvent(event);
        return;
    default: QWidget::keyPressEvent(event); return;
    }
}
