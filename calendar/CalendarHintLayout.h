#pragma once
// The calendar hint's two columns and its place on the screen, apart from the window: each line
// "label= value" is split at its first "=" into a label (shown in red, followed by ":") and a value.

#include <QFontMetrics>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

struct HintLine
{
    QString label; // "公元:"; empty for a line without "="
    QString value;
};

namespace CalendarHintLayout {

inline constexpr int Margin = 5;
inline constexpr int PointerOffset = 16;

// A text without "=" is one column of values.
QList<HintLine> Split(const QString &text);
// The widest label, where the value column starts after the margin.
int LabelWidth(const QList<HintLine> &lines, const QFontMetrics &metrics);
// The widest line and a margin on either side, by the line height the lines and the margins.
QSize Size(const QList<HintLine> &lines, const QFontMetrics &metrics);
// 16 pixels right of and below the pointer, moved left or up so as to stay on the screen.
QPoint Place(const QPoint &pointer, const QSize &size, const QRect &screen);

} // namespace CalendarHintLayout
