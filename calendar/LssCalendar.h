#pragma once
// TLssCalendar: one Gregorian month as six weeks of day cells, each with its lunar day (or lunar
// month on its first day), solar term and festivals; a title with navigation arrows, a weekday
// row, a faint month number behind the days and a hint with the full dates of the cell under the
// mouse. The date arithmetic comes from LunarDateArithmetic, the cell arithmetic from MonthGrid.

#include "calendar/CalendarHint.h"
#include "calendar/FestivalList.h"
#include "calendar/LunarDateArithmetic.h"

#include <QColor>
#include <QFont>
#include <QWidget>

// Colours and fonts of the calendar.
struct TLssCalColors
{
    TLssCalColors();

    QColor TitleBackColor;
    QColor WeekBackColor;
    QColor DayBackColor;
    QColor TrailingTextColor;
    QColor LunarTermColor;
    QColor SundayColor;
    QColor SaturdayColor;
    QColor HightlightBackColor;
    QColor HightlightTextColor;
    QColor BorderColor;
    QColor GridColor;
    QColor ArrowColor;
    QFont TitleTextFont;
    QColor TitleTextColor;
    QFont WeekTextFont;
    QColor WeekTextColor;
    QFont DayTextFont;
    QColor DayTextColor;
    QFont LunarTextFont;
    QColor LunarTextColor;
    QFont FtvTextFont;
    QColor FtvTextColor;
    QFont BackMonthTextFont;
    QColor BackMonthTextColor;
};

enum TLssCalStyle { csBottom, csRight, csNone };

class TLssCalendar : public QWidget, public LunarDateArithmetic
{
    Q_OBJECT
public:
    explicit TLssCalendar(QWidget *parent = nullptr);

    TLssCalColors CalColors;
    TFestivalList FtvList;
    TLssCalStyle LunarCalStyle = csRight;
    TLssCalStyle FtvCalStyle = csBottom;
    bool ChineseEar = false;
    bool UseISO8601 = false;
    bool ShowBackMonth = true;
    bool ShowArrow = true;
    bool AutoFontSize = true;
    bool ShowBorder = false;
    bool ShowGrid = false;
    bool EnWeekName = false;
    bool ShowHint = true;
    double VerticalScale = 4.0;
    double HorizonScale = 2.5;

    QDate Date() const { return date_; }
    // Ignored outside the years 1900 ... 2100 and for the date already set.
    void SetDate(const QDate &date);
    void SetYear(int year);
    void SetMonth(int month);
    void SetDay(int day);
    QDate GetFirstDay() const;
    // The cell of a shown date; empty for a date not shown.
    QRect CalcDayRect(const QDate &date) const;
    // The date of the cell at a point; invalid outside the day cells.
    QDate DateAt(const QPoint &point) const;
    FestivalText GetFtv(const QDate &date) const { return FestivalsOfDay(FtvList, date); }
    int GetMark(const QDate &date) const { return MarkOfDay(FtvList, date); }
    // Where and in which font a shown date's day number is drawn.
    QRect DayNumberRect(const QDate &date) const;
    QFont DayNumberFont() const;
    // The festival text of a shown date as its cell draws it: cut to what fits, in the font and
    // the rectangle (in the control) it is drawn in; an empty rectangle when festivals are not shown.
    struct DrawnText
    {
        QString text;
        QFont font;
        QRect rect;
    };
    DrawnText FestivalDrawn(const QDate &date) const;
    TCalendarHint *Hint() const { return hint_; }
    // Repaints after the properties changed.
    void Refresh() { update(); }

    static int GetMaxTextSize(const QString &text, const QFont &font, int width, int height);

signals:
    void Changed();
    void Clicked();
    void DoubleClicked();

protected:
    bool event(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Arrow { None, PreviousYear, PreviousMonth, NextMonth, NextYear };
    struct CellLayout
    {
        QRect day;
        QRect lunar;
        QRect festival;
    };

    int CellWidth() const { return width() / 7; }
    int CellHeight() const { return height() / 8; }
    CellLayout Layout() const;
    QRect ArrowRect(Arrow arrow) const;
    Arrow ArrowAt(const QPoint &point) const;
    void FollowArrow(Arrow arrow);
    void PaintTitle(QPainter &painter);
    void PaintWeekdays(QPainter &painter);
    void PaintCell(QPainter &painter, const QDate &day, const CellLayout &layout);
    int FestivalLimit(const CellLayout &layout) const;
    QFont LunarFont(const CellLayout &layout) const;
    QFont FestivalFont(const CellLayout &layout) const;
    QString FestivalShown(const QString &text, const CellLayout &layout) const;
    // Shows the hint of the cell or arrow under the point (control coordinates), or hides it.
    void FollowPointer(const QPoint &point, const QPoint &global);
    void HideHint();
    QFont Fitted(const QFont &font, const QString &sample, const QRect &room) const;

    QDate date_;
    TCalendarHint *hint_;
    // What the shown hint is about: a day or an arrow.
    QDate hintDay_;
    Arrow hintArrow_ = Arrow::None;
};
