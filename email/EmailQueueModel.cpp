#include "email/EmailQueueModel.h"

#include "core/CommonDataSet.h"

#include <QSqlRecord>

namespace {

const char *const kQueueColumns[] = {"发送", "姓名", "Email", "单位"};
constexpr int kQueueColumnCount = 4;

} // namespace

EmailQueueModel::EmailQueueModel(SqlDataSet &queue, QObject *parent) : QIdentityProxyModel(parent), queue_(queue)
{
    setSourceModel(&queue);
}

int EmailQueueModel::SourceColumn(int column) const
{
    return queue_.record().indexOf(QString::fromUtf8(kQueueColumns[column]));
}

int EmailQueueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kQueueColumnCount;
}

QModelIndex EmailQueueModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= kQueueColumnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex EmailQueueModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid())
        return {};
    const int column = SourceColumn(proxyIndex.column());
    return column < 0 ? QModelIndex() : queue_.index(proxyIndex.row(), column);
}

QModelIndex EmailQueueModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    for (int column = 0; column < kQueueColumnCount; ++column) {
        if (SourceColumn(column) == sourceIndex.column())
            return createIndex(sourceIndex.row(), column);
    }
    return {};
}

QVariant EmailQueueModel::data(const QModelIndex &index, int role) const
{
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return {};
    const QVariant value = queue_.data(source);
    if (index.column() == 0) {
        if (role == Qt::CheckStateRole)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    return role == Qt::DisplayRole ? value : QVariant();
}

QVariant EmailQueueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kQueueColumnCount)
        return QString::fromUtf8(kQueueColumns[section]);
    return {};
}

qint64 EmailQueueModel::RowId(int row) const
{
    return row >= 0 && row < queue_.rowCount() ? queue_.record(row).value(QStringLiteral("ID")).toLongLong() : 0;
}
