#include "messaging/GridColumns.h"

#include <QHeaderView>
#include <QSqlRecord>
#include <QTableView>

void ShowGridColumns(QTableView &grid, const QSqlRecord &record, std::span<const GridColumn> columns)
{
    for (int i = 0; i < record.count(); ++i)
        grid.setColumnHidden(i, true);
    int visual = 0;
    for (const GridColumn &column : columns) {
        const int index = record.indexOf(QString::fromUtf8(column.field));
        if (index < 0)
            continue;
        grid.setColumnHidden(index, false);
        grid.model()->setHeaderData(index, Qt::Horizontal, QString::fromUtf8(column.caption));
        grid.horizontalHeader()->moveSection(grid.horizontalHeader()->visualIndex(index), visual++);
        if (column.width > 0)
            grid.setColumnWidth(index, column.width);
    }
}
