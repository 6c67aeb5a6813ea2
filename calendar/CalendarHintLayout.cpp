/*
 * Cuts a hint text into label and value lines, measures them as two columns and finds a place for
 * the window near the pointer. LabelWidth and Size need the metrics of the font the lines are
 * painted in, or the columns will not fit.
 */
#include "calendar/CalendarHintLayout.h"

#include "core/WindowPlacement.h"

namespace CalendarHintLayout {

QList<HintLine> Split(const QString &text)
{
    QList<HintLine> lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The first "=" alone splits the line: "a= b=c" becomes "a:" and " b=c". The value is not
        // trimmed, so a blank after the "=" stays as the gap between the columns.
        if (equals < 0)
            lines << HintLine{QString(), line};
        else
            lines << HintLine{line.left(equals).trimmed() + QLatin1Char(':'), line.mid(equals + 1)};
    }
    return lines;
}

int LabelWidth(const QList<HintLine> &lines, const QFontMetrics &metrics)
{
    int widest = 0;
    for (const HintLine &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line.label));
    return widest;
}

QSize Size(const QList<HintLine> &lines, const QFontMetrics &metrics)
{
    const int labels = LabelWidth(lines, metrics);
    int widest = 0;
    // Values start after the widest label, so a line with a short label needs the full label
    // column as well.
    for (const HintLine &line : lines)
        widest = qMax(widest, labels + metrics.horizontalAdvance(line.value));
    return QSize(widest + 2 * Margin, metrics.height() * int(lines.size()) + 2 * Margin);
}

QPoint Place(const QPoint &pointer, const QSize &size, const QRect &screen)
{
    return FitRectInside(QRect(pointer + QPoint(PointerOffset, PointerOffset), size), screen).topLeft();
}

} // namespace CalendarHintLayout
