/*
 * Maps cells between a flat source and a chosen list of its columns, keeping row numbers unchanged
 * and looking only columns up in sourceColumns_.
 */
#include "core/ColumnPickModel.h"

QModelIndex ColumnPickModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex ColumnPickModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int ColumnPickModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int ColumnPickModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(sourceColumns_.size());
}

QModelIndex ColumnPickModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.column() >= sourceColumns_.size())
        return QModelIndex();
    const int sourceColumn = sourceColumns_.at(proxyIndex.column());
    // A column the source lacks has no source cell, so its invalid index leaves it blank.
    return sourceColumn < 0 ? QModelIndex() : sourceModel()->index(proxyIndex.row(), sourceColumn);
}

QModelIndex ColumnPickModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    // An invalid index has column -1, which would match the entry of a lacking field, hence the
    // check first. A source column shown twice maps to its first place.
    const int column = sourceIndex.isValid() ? int(sourceColumns_.indexOf(sourceIndex.column())) : -1;
    return column < 0 ? QModelIndex() : index(sourceIndex.row(), column);
}
