#pragma once
// The composer's recipient grid over its queue dataset: 发送 (a tick), 姓名, Email and 单位, so
// that keys and owners never show. It follows the dataset through every reopen.

#include <QIdentityProxyModel>

class SqlDataSet;

class EmailQueueModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit EmailQueueModel(SqlDataSet &queue, QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The EmailSendQueue ID of a row; 0 when there is none.
    qint64 RowId(int row) const;

private:
    int SourceColumn(int column) const;

    SqlDataSet &queue_;
};
