#pragma once
// The contact grid's layout as save.dat keeps it: the columns by name in their shown order with
// their widths and visibility, and the row height. Columns are named, not numbered, so a layout
// outlives a column added or dropped; a text that is not such a layout is refused as a whole.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct GridColumnState
{
    QString name;
    int width = 0; // pixels; 0 = keep the grid's width
    bool visible = true;
};

struct GridLayoutState
{
    QList<GridColumnState> columns; // in shown order
    int rowHeight = 0;              // 0 = keep the grid's height

    const GridColumnState *Find(const QString &name) const;
};

// Widths and heights a layout may set; anything else in a saved text is damage.
inline constexpr int GridLayoutMaxWidth = 4000;
inline constexpr int GridLayoutMinRowHeight = 8;
inline constexpr int GridLayoutMaxRowHeight = 200;

// Comma text of "name|width|shown" entries, the row height first as "#RowHeight|n".
QString WriteGridLayout(const GridLayoutState &layout);
// Nothing for an empty, damaged or foreign text.
std::optional<GridLayoutState> ReadGridLayout(const QString &text);

// The shown order of the grid's columns: those the layout names in its order, every other one
// (a column added since) after all the columns that come before it in the design order.
QStringList ArrangeColumns(const QStringList &designOrder, const GridLayoutState &layout);
