#pragma once
// A read-only view of chosen columns of a flat source, row for row: grid column i shows source
// column SourceColumns()[i], or nothing where that is -1 (a field the source lacks). Rows are not
// re-mapped, so a source of half a million rows costs nothing more than the rows shown.

#include <QAbstractProxyModel>
#include <QVector>

class ColumnPickModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    using QAbstractProxyModel::QAbstractProxyModel;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

protected:
    const QVector<int> &SourceColumns() const { return sourceColumns_; }
    void SetSourceColumns(QVector<int> columns) { sourceColumns_ = std::move(columns); }

private:
    QVector<int> sourceColumns_;
};
