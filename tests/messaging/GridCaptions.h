#pragma once
// The captions a grid shows, in the order the user sees them; hidden columns left out.

#include <QHeaderView>
#include <QStringList>
#include <QTableView>

inline QStringList VisibleCaptions(const QTableView &grid)
{
    QStringList captions;
    const QHeaderView *header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            captions << grid.model()->headerData(column, Qt::Horizontal).toString();
    }
    return captions;
}
