#pragma once
// Layout rules of the button message box: button widths from their labels, the centred row,
// and how many wrapped lines the message takes.

#include <QList>
#include <QString>
#include <QStringList>

class QFont;

// The labels of a list such as "选择文件开始导入|取消"; a list without "|" is one label, and
// empty pieces are kept as empty labels.
QStringList ButtonLabels(const QString &list);
// 75 pixels, and 7 more for each GBK byte of the label beyond 10.
int ButtonWidthFor(const QString &label);

struct ButtonRow
{
    int windowWidth = 0;  // the window's width, widened when the row needs it
    QList<int> lefts;     // left edge of each button
    QList<int> widths;
};

// Buttons stand 20 pixels apart, the row centred in a window at least 40 wider than the row
// (row width = the widths + 20 per button - 10).
ButtonRow LayOutButtonRow(const QStringList &labels, int windowWidth);

// Lines the text takes when wrapped at word boundaries (or anywhere, for long words) to width.
int WrappedLineCount(const QString &text, const QFont &font, int width);
