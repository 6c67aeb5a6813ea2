/*
 * Shows chosen columns of the call log's page model in list order, with captions and readable
 * texts, while the rows stay one to one. MapColumns pairs the listed fields with the dataset's
 * columns, and data, headerData and sort all rely on that pairing. A change in the shape of the
 * source is passed on as a full reset, with the pairing rebuilt before the reset ends.
 * ShowCallLogColumns joins the model to a view and sets the widths again after each reset.
 */
#include "telephony/CallLogColumns.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>

CallLogColumnsModel::CallLogColumnsModel(QList<GridColumn> columns, QObject *parent)
    : ColumnPickModel(parent), columns_(std::move(columns))
{
}

void CallLogColumnsModel::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    // Must come before the base class takes the new source, while sourceModel() still returns the
    // old one; otherwise the old model would go on resetting this one.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    ColumnPickModel::setSourceModel(source);
    // Done inside the reset, so views that read the model on modelReset already find the new
    // pairing.
    MapColumns();
    endResetModel();
    if (!source)
        return;
    // The page model changes its rows only by a reset; any other change of its shape is taken as one.
    const auto begin = [this] { beginResetModel(); };
    const auto end = [this] {
        MapColumns();
        endResetModel();
    };
    // Each "about to" signal is paired with its completing signal, because every beginResetModel
    // needs exactly one endResetModel.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    connect(source, &QAbstractItemModel::modelReset, this, end);
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
    connect(source, &QAbstractItemModel::layoutChanged, this, end);
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
    connect(source, &QAbstractItemModel::rowsInserted, this, end);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
    connect(source, &QAbstractItemModel::rowsRemoved, this, end);
    connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this, begin);
    connect(source, &QAbstractItemModel::columnsInserted, this, end);
    connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this, begin);
    connect(source, &QAbstractItemModel::columnsRemoved, this, end);
    // The grid's columns stand in another order than the source's, so a changed cell is reported
    // as its whole row. Without columns there is no valid index to report.
    connect(source, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &top, const QModelIndex &bottom) {
        if (columnCount() > 0)
            emit dataChanged(index(top.row(), 0), index(bottom.row(), columnCount() - 1));
    });
}

int CallLogColumnsModel::SourceColumnOf(const QString &field) const
{
    return DataSetColumnOf(sourceModel(), field);
}

void CallLogColumnsModel::MapColumns()
{
    // Both lists must grow together. If three fields are listed and the dataset has the first at
    // 4, lacks the second and has the third at 2, sourceColumns becomes {4, 2} and listed_ becomes
    // {0, 2}.
    QVector<int> sourceColumns;
    listed_.clear();
    for (int listed = 0; listed < columns_.size(); ++listed) {
        const int source = SourceColumnOf(columns_.at(listed).field);
        if (source < 0)
            continue;
        sourceColumns << source;
        listed_ << listed;
    }
    SetSourceColumns(std::move(sourceColumns));
}

const GridColumn *CallLogColumnsModel::ListedColumn(int column) const
{
    // With listed_ {0, 2}, grid column 1 gives the third listed column. The pointer leads into
    // columns_ and is valid as long as the model lives.
    return column >= 0 && column < listed_.size() ? &columns_.at(listed_.at(column)) : nullptr;
}

int CallLogColumnsModel::ColumnOf(const QString &field) const
{
    for (int column = 0; column < listed_.size(); ++column)
        if (ListedColumn(column)->field.compare(field, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

int CallLogColumnsModel::SourceRow(const QModelIndex &index) const
{
    // Rows are not reordered here, so the grid's row is already the dataset's row.
    return index.isValid() ? index.row() : -1;
}

QVariant CallLogColumnsModel::data(const QModelIndex &index, int role) const
{
    const GridColumn *column = index.isValid() ? ListedColumn(index.column()) : nullptr;
    if (!column)
        return QVariant();
    const QModelIndex source = mapToSource(index);
    // The icon is chosen from the stored display value, not from the text made of it.
    if (role == Qt::DecorationRole && column->icon)
        return GridCellIcon(*column, source.data(Qt::DisplayRole));
    const QVariant value = source.data(role);
    // Only the display text is translated; other roles pass on what the source gives.
    return role == Qt::DisplayRole ? GridCellText(*column, value) : value;
}

QVariant CallLogColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return ColumnPickModel::headerData(section, orientation, role);
    // Rows are numbered as shown, also after a sort.
    if (orientation == Qt::Vertical)
        return section + 1;
    const GridColumn *column = ListedColumn(section);
    return column ? QVariant(column->caption) : QVariant();
}

void CallLogColumnsModel::sort(int column, Qt::SortOrder order)
{
    if (!sourceModel())
        return;
    // A negative column asks for no sort and is passed on as -1. Other columns are translated
    // first: with source columns {4, 2}, a click on grid column 1 sorts the source by column 2.
    if (column < 0)
        sourceModel()->sort(-1, order);
    else if (column < SourceColumns().size())
        sourceModel()->sort(SourceColumns().at(column), order);
}

void ShowCallLogColumns(QTableView &grid, CallLogColumnsModel &model)
{
    // No sort until the user clicks a title: the list's own order stands.
    grid.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid.setModel(&model);
    // Qt sorts at once when sorting is enabled, by the column of the header's indicator, so the
    // indicator must have been cleared before this line.
    grid.setSortingEnabled(true);
    // The lambda outlives this function and the view and the model may be destroyed separately, so
    // both are held by pointers that turn null.
    const QPointer<QTableView> view(&grid);
    const QPointer<CallLogColumnsModel> columns(&model);
    const auto widen = [view, columns] {
        if (!view || !columns)
            return;
        for (int column = 0; column < columns->columnCount(); ++column) {
            // A width of 0 or less leaves the column as the header sized it.
            if (const int width = columns->ListedColumn(column)->width; width > 0)
                view->setColumnWidth(column, width);
        }
    };
    QObject::connect(&model, &QAbstractItemModel::modelReset, &grid, widen);
    widen();
}
