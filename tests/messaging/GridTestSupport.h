#pragma once
// What a grid shows the user: the titles of its shown columns and the texts of one row, both in
// screen order.

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>

inline QList<int> ShownColumns(const QTableView &grid)
{
    const QHeaderView *header = grid.horizontalHeader();
    QList<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            columns << column;
    }
    return columns;
}

inline QStringList ShownCaptions(const QTableView &grid)
{
    QStringList captions;
    for (int column : ShownColumns(grid))
        captions << grid.model()->headerData(column, Qt::Horizontal).toString();
    return captions;
}

inline QStringList ShownRow(const QTableView &grid, int row)
{
    QStringList texts;
    for (int column : ShownColumns(grid))
        texts << grid.model()->index(row, column).data().toString();
    return texts;
}
