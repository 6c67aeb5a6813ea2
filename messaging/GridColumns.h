#pragma once
// The columns a messaging grid shows of its dataset: only the listed fields, in list order,
// with their captions and widths.

#include <span>

class QSqlRecord;
class QTableView;

struct GridColumn
{
    const char *field;
    const char *caption;
    int width = 0; // 0: the grid's own
};

void ShowGridColumns(QTableView &grid, const QSqlRecord &record, std::span<const GridColumn> columns);
