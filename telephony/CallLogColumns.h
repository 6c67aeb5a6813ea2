#pragma once
// The call log's grid over its pages: the listed fields in list order under their captions, the
// stored values turned into what the user reads, and row for row the rows of the page model. A
// sort or filter proxy keeps a map of every row and builds it anew at each reload and sort; with
// half a million calls that map alone costs more than the page shown. A title click sorts in the
// database (the page model's sort).

#include "messaging/GridColumns.h"

#include "core/ColumnPickModel.h"
#include <QList>
#include <QVector>

class QTableView;

class CallLogColumnsModel : public ColumnPickModel
{
    Q_OBJECT
public:
    explicit CallLogColumnsModel(QList<GridColumn> columns, QObject *parent = nullptr);

    const QList<GridColumn> &Columns() const { return columns_; }
    // The grid column of a field; -1 when it is not shown.
    int ColumnOf(const QString &field) const;
    // The column of a field in the dataset, shown or not; -1 when the dataset has none.
    int SourceColumnOf(const QString &field) const;
    // The dataset row of a grid index; -1 for an invalid index.
    int SourceRow(const QModelIndex &index) const;
    // The listed column a grid column shows; null for none.
    const GridColumn *ListedColumn(int column) const;

    void setSourceModel(QAbstractItemModel *source) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    // The dataset column of each listed field the dataset has, in list order.
    void MapColumns();

    QList<GridColumn> columns_;
    // The listed column of each grid column.
    QVector<int> listed_;
};

// Puts the model into the grid, sortable by its titles (the dataset's order until a title is
// clicked), with the listed widths again after every reload.
void ShowCallLogColumns(QTableView &grid, CallLogColumnsModel &model);
