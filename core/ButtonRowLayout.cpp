/*
 * Computes the sizes and positions of a message box's button row, and the height of its text in
 * lines, without creating any widget.
 */
#include "core/ButtonRowLayout.h"

#include "core/Gbk.h"
#include "core/Stringex.h"

#include <QTextLayout>
#include <QTextOption>

QStringList ButtonLabels(const QString &list)
{
    QStringList labels;
    SplitText(list, QStringLiteral("|"), labels);
    return labels;
}

int ButtonWidthFor(const QString &label)
{
    constexpr int defaultWidth = 75, freeBytes = 10, pixelsPerByte = 7;
    const qsizetype bytes = Gbk::ByteLength(label);
    // "取消" has 4 GBK bytes and keeps 75; "选择文件开始导入" has 16, 6 over, and gets 75 + 6 * 7 = 117.
    return defaultWidth + int(qMax<qsizetype>(0, bytes - freeBytes)) * pixelsPerByte;
}

ButtonRow LayOutButtonRow(const QStringList &labels, int windowWidth)
{
    constexpr int gap = 20;
    ButtonRow row;
    int rowWidth = 0;
    for (const QString &label : labels) {
        row.widths << ButtonWidthFor(label);
        rowWidth += row.widths.last() + gap;
    }
    // Two buttons of 75 sum to 190 and leave 180 here; the window is then at least 220 wide, where
    // the buttons start at 20 and 115.
    rowWidth -= 10;
    row.windowWidth = qMax(windowWidth, rowWidth + 40);
    int left = (row.windowWidth - rowWidth) / 2;
    for (int width : row.widths) {
        row.lefts << left;
        left += width + gap;
    }
    return row;
}

int WrappedLineCount(const QString &text, const QFont &font, int width)
{
    int lines = 0;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (QString paragraph : paragraphs) {
        paragraph.remove(QLatin1Char('\r'));
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // An empty paragraph still yields one line, so blank lines in the message count.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax(1, width));
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}
