/*
 * Turns a grid layout into comma text and back, and merges a stored column order with the grid's
 * own. Writing checks nothing, whereas reading checks each entry and gives up at the first bad
 * one, so a caller gets a complete layout or none. The merge works on names alone and leaves
 * widths, visibility and row height to its caller.
 */
#include "contacts/GridLayoutText.h"

#include "core/Utils.h"

namespace {

const QString RowHeightEntry = QStringLiteral("#RowHeight");
const QChar Separator = QLatin1Char('|');

} // namespace

const GridColumnState *GridLayoutState::Find(const QString &name) const
{
    for (const GridColumnState &column : columns) {
        if (column.name == name)
            return &column;
    }
    return nullptr;
}

QString WriteGridLayout(const GridLayoutState &layout)
{
    QStringList entries{RowHeightEntry + Separator + QString::number(layout.rowHeight)};
    for (const GridColumnState &column : layout.columns) {
        entries << column.name + Separator + QString::number(column.width) + Separator
                + (column.visible ? QLatin1Char('1') : QLatin1Char('0'));
    }
    return ToCommaText(entries);
}

std::optional<GridLayoutState> ReadGridLayout(const QString &text)
{
    const QStringList entries = FromCommaText(text);
    if (entries.isEmpty() || !entries.first().startsWith(RowHeightEntry + Separator))
        return std::nullopt;
    GridLayoutState layout;
    bool ok = false;
    layout.rowHeight = entries.first().mid(RowHeightEntry.size() + 1).toInt(&ok);
    // Zero passes although it lies below the minimum, because it means that the grid's own height
    // stays.
    if (!ok || (layout.rowHeight != 0
                && (layout.rowHeight < GridLayoutMinRowHeight || layout.rowHeight > GridLayoutMaxRowHeight)))
        return std::nullopt;
    for (qsizetype i = 1; i < entries.size(); ++i) {
        // The name may hold the separator itself: width and visibility are the last two parts.
        const QString &entry = entries[i];
        const qsizetype shownAt = entry.lastIndexOf(Separator);
        // For "a|b|120|1" the name comes out as "a|b". The test on shownAt matters because a start
        // of -1 would make lastIndexOf search from the end again.
        const qsizetype widthAt = shownAt > 0 ? entry.lastIndexOf(Separator, shownAt - 1) : -1;
        if (widthAt <= 0)
            return std::nullopt;
        GridColumnState column;
        column.name = entry.left(widthAt);
        column.width = entry.mid(widthAt + 1, shownAt - widthAt - 1).toInt(&ok);
        const QString shown = entry.mid(shownAt + 1);
        if (!ok || column.width < 0 || column.width > GridLayoutMaxWidth
            || (shown != QLatin1String("0") && shown != QLatin1String("1")) || layout.Find(column.name))
            return std::nullopt;
        column.visible = shown == QLatin1String("1");
        layout.columns << column;
    }
    return layout;
}

QStringList ArrangeColumns(const QStringList &designOrder, const GridLayoutState &layout)
{
    QStringList order;
    for (const GridColumnState &column : layout.columns) {
        if (designOrder.contains(column.name))
            order << column.name;
    }
    // insertAt is the place just after the furthest design predecessor seen so far. With the
    // design order A, B, C, D and a layout of C, A, the column B goes in at 2 and D at 3, which
    // gives C, A, B, D.
    qsizetype insertAt = 0;
    for (const QString &name : designOrder) {
        const qsizetype at = order.indexOf(name);
        if (at >= 0) {
            insertAt = qMax(insertAt, at + 1);
            continue;
        }
        order.insert(insertAt++, name);
    }
    return order;
}
