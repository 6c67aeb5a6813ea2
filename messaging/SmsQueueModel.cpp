/*
 * Presents the queue dataset as a four-column table without copying its rows. Cells are read from
 * the dataset's current record by field name, so the order of fields in its select does not
 * matter. The dataset's reset and insert signals are passed on as this model's own, which keeps
 * attached views in step. RowId and RowOf translate between row positions and sendqueue IDs.
 */
#include "messaging/SmsQueueModel.h"

#include "core/CommonDataSet.h"

namespace {
// Indexed by the Column enum, so the order must match it. The Number entry gives way to
// numberField_ for both cells and captions.
const char *const Fields[] = {"发送", "手机号码", "姓名", "单位"};
const QString IdField = QStringLiteral("ID");
} // namespace

SmsQueueModel::SmsQueueModel(SqlDataSet &queue, QObject *parent, QString numberField)
    : QAbstractTableModel(parent), queue_(queue), numberField_(std::move(numberField))
{
    // The dataset resets on every open and then appends its rows as it fetches them.
    connect(&queue_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&queue_, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    // The begin call must come before the dataset's row count grows and the end call after it, as
    // Qt's views expect; hence two connections.
    connect(&queue_, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
    connect(&queue_, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
}

int SmsQueueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : queue_.rowCount();
}

int SmsQueueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SmsQueueModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= queue_.rowCount())
        return {};
    const QString field = index.column() == Number ? numberField_ : QString::fromUtf8(Fields[index.column()]);
    const QVariant value = queue_.record(index.row()).value(field);
    // The tick is turned into a bool so that it sorts the same whatever type the driver returns
    // for the bit.
    if (role == SortRole)
        return index.column() == Mark ? QVariant(value.toBool()) : value;
    if (index.column() == Mark) {
        if (role == Qt::CheckStateRole)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole)
            return Qt::AlignCenter;
        // No display text for the tick column; otherwise the raw value would appear beside the
        // check box.
        return {};
    }
    return role == Qt::DisplayRole ? value : QVariant();
}

QVariant SmsQueueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return section == Number ? numberField_ : QString::fromUtf8(Fields[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

qint64 SmsQueueModel::RowId(int row) const
{
    return row >= 0 && row < queue_.rowCount() ? queue_.record(row).value(IdField).toLongLong() : 0;
}

int SmsQueueModel::RowOf(qint64 id) const
{
    // Searches only the rows the dataset holds so far, so an ID not fetched yet also gives -1.
    for (int row = 0; row < queue_.rowCount(); ++row)
        if (queue_.record(row).value(IdField).toLongLong() == id)
            return row;
    return -1;
}
