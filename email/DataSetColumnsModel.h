#pragma once
// A grid's view of a dataset: the named fields as columns with their captions, whatever else the
// select holds (keys, owners, blobs), following the dataset through every reopen. Subclasses
// decide how a value shows (ticks, marks, colours).

#include <QIdentityProxyModel>

#include <functional>

class SqlDataSet;

class DataSetColumnsModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString caption;
        // What the grid shows for a stored value (a user id shown by its user's name); unset: the value.
        std::function<QVariant(const QVariant &value)> display = {};
        // The picture the grid shows for a stored value (an icon for attached files); unset: none.
        std::function<QVariant(const QVariant &value)> decoration = {};
    };

    DataSetColumnsModel(SqlDataSet &dataSet, QList<Column> columns, QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Any field of the row, shown or not; invalid outside the rows.
    QVariant Field(int row, const QString &name) const;

protected:
    // The dataset's value under the column, through the column's display.
    QVariant SourceValue(const QModelIndex &index) const;

private:
    SqlDataSet &dataSet_;
    QList<Column> columns_;
};
