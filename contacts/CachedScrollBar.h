#pragma once
// A scroll bar that keeps its last picture and paints it again while nothing it shows has
// changed. A grid's bar is repainted whenever the grid lays itself out or its row count changes
// (a million rows and a hundred thousand show the same smallest thumb at the top), and the
// style's gradients over a tall bar cost more than the rows' cells. While the pointer is over
// the bar or holds it, the style paints it directly, with its hover and pressed looks.

#include <QPixmap>
#include <QScrollBar>
#include <QStyle>

class CachedScrollBar : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;

    // Pictures the style painted (for tests).
    int StylePaints() const { return stylePaints_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the picture shows: the bar's size and state and where its parts lie.
    struct Look
    {
        QSize size;
        qreal ratio = 0;
        QStyle::State state;
        QRect slider;
        QRect subLine;
        QRect addLine;
        bool empty = false;
        bool atStart = false;
        bool atEnd = false;
        qint64 palette = 0;
        const QStyle *style = nullptr;
        bool operator==(const Look &) const = default;
    };

    QPixmap picture_;
    Look look_;
    int stylePaints_ = 0;
};
