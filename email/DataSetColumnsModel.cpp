/*
 * Shows chosen fields of a dataset as the columns of a proxy model. Rows pass through one to one,
 * while columns are matched by field name at each lookup. A cell request goes from data through
 * SourceValue and mapToSource to the dataset, and the column's own functions then shape the value.
 */
#include "email/DataSetColumnsModel.h"

#include "core/CommonDataSet.h"

#include <QSqlRecord>

DataSetColumnsModel::DataSetColumnsModel(SqlDataSet &dataSet, QList<Column> columns, QObject *parent)
    : QIdentityProxyModel(parent), dataSet_(dataSet), columns_(std::move(columns))
{
    // The model keeps a reference to the dataset as well, so the dataset must outlive it.
    setSourceModel(&dataSet);
}

int DataSetColumnsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QModelIndex DataSetColumnsModel::index(int row, int column, const QModelIndex &parent) const
{
    // The base class would ask the source for the same column number, which means something else
    // there.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columns_.size())
        return {};
    return createIndex(row, column);
}

QModelIndex DataSetColumnsModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid())
        return {};
    // If column 0 names a field that stands at position 4 of the select, proxy cell (2, 0) becomes
    // source cell (2, 4). A field the select lacks gives -1, and the cell stays blank.
    const int column = dataSet_.record().indexOf(columns_[proxyIndex.column()].field);
    return column < 0 ? QModelIndex() : dataSet_.index(proxyIndex.row(), column);
}

QModelIndex DataSetColumnsModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    const QString field = dataSet_.record().fieldName(sourceIndex.column());
    // When two columns name the same field, the first one is returned.
    for (int column = 0; column < columns_.size(); ++column) {
        if (field == columns_[column].field)
            return createIndex(sourceIndex.row(), column);
    }
    return {};
}

QVariant DataSetColumnsModel::SourceValue(const QModelIndex &index) const
{
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return {};
    const std::function<QVariant(const QVariant &)> &display = columns_[index.column()].display;
    // The function receives the dataset's value unfiltered, so it must cope with a null one.
    return display ? display(dataSet_.data(source)) : dataSet_.data(source);
}

QVariant DataSetColumnsModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DecorationRole) {
        const QModelIndex source = mapToSource(index);
        // The source is tested first because an invalid index has column -1, which must not reach
        // columns_.
        const std::function<QVariant(const QVariant &)> &decoration =
            source.isValid() ? columns_[index.column()].decoration : std::function<QVariant(const QVariant &)>();
        return decoration ? decoration(dataSet_.data(source)) : QVariant();
    }
    return role == Qt::DisplayRole ? SourceValue(index) : QVariant();
}

QVariant DataSetColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_[section].caption;
    return {};
}

QVariant DataSetColumnsModel::Field(int row, const QString &name) const
{
    // A name the record does not have gives an invalid value as well.
    return row >= 0 && row < dataSet_.rowCount() ? dataSet_.record(row).value(name) : QVariant();
}
