/*
 * Draws a small tooltip-style window of labelled lines beside the pointer, without taking mouse
 * input or focus. SetText splits the text and sizes the window, and ShowAt places it by that size,
 * so the text should be set first. Painting uses the lines kept by SetText.
 */
#include "calendar/CalendarHint.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

TCalendarHint::TCalendarHint(QWidget *owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                         | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(QToolTip::font());
    setPalette(QToolTip::palette());
    hide();
}

void TCalendarHint::SetText(const QString &text)
{
    // Unchanged text skips the measuring and repainting.
    if (text == text_)
        return;
    text_ = text;
    lines_ = CalendarHintLayout::Split(text);
    resize(CalendarHintLayout::Size(lines_, fontMetrics()));
    update();
}

void TCalendarHint::SetAlpha(int alpha)
{
    // Values outside 0 to 255 are clamped, so 300 gives opacity 1.0.
    alpha_ = qBound(0, alpha, 255);
    setWindowOpacity(alpha_ / 255.0);
}

void TCalendarHint::ShowAt(const QPoint &pointer)
{
    const QScreen *screen = QGuiApplication::screenAt(pointer);
    // A pointer outside every screen falls back to the primary one; with no screen at all, a plain
    // offset is used.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    move(screen ? CalendarHintLayout::Place(pointer, size(), screen->availableGeometry())
                : pointer + QPoint(CalendarHintLayout::PointerOffset, CalendarHintLayout::PointerOffset));
    show();
    raise();
}

void TCalendarHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::Dark));
    // drawRect reaches one pixel past its size, so the frame is shrunk to stay inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics metrics = fontMetrics();
    // All values start at one column, to the right of the label width.
    const int valueLeft = CalendarHintLayout::Margin + CalendarHintLayout::LabelWidth(lines_, metrics);
    int top = CalendarHintLayout::Margin;
    for (const HintLine &line : lines_) {
        const QRect row(0, top, width(), metrics.height());
        painter.setPen(Qt::red);
        painter.drawText(row.adjusted(CalendarHintLayout::Margin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, line.label);
        painter.setPen(palette().color(QPalette::ToolTipText));
        painter.drawText(row.adjusted(valueLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, line.value);
        top += metrics.height();
    }
}
