#pragma once
// TCalendarHint: the calendar's hint window. Top-most, without a caption, letting the mouse
// through to what lies below; labels in red beside their values.

#include "calendar/CalendarHintLayout.h"

#include <QWidget>

class TCalendarHint : public QWidget
{
    Q_OBJECT
public:
    explicit TCalendarHint(QWidget *owner);

    QString Text() const { return text_; }
    void SetText(const QString &text);
    // Opacity 0 … 255.
    int Alpha() const { return alpha_; }
    void SetAlpha(int alpha);
    // Shows the hint next to the pointer (global coordinates), on the pointer's screen.
    void ShowAt(const QPoint &pointer);
    const QList<HintLine> &Lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    QList<HintLine> lines_;
    int alpha_ = 255;
};
