/*
 * Presents a list of mailboxes as a flat two-column table whose check box writes through to
 * storage. SetRows supplies the data and data() shows it. A toggle arrives in setData, which calls
 * store_ first and changes the row in memory after it succeeds, so the view does not show a state
 * that was not saved.
 */
#include "email/MailboxListModel.h"

MailboxListModel::MailboxListModel(std::function<bool(qint64, bool)> store, QObject *parent)
    : QAbstractTableModel(parent), store_(std::move(store))
{
}

void MailboxListModel::SetRows(QList<MailboxRow> rows)
{
    // The swap must stay between begin and end, so that views discard their old indexes along with
    // the old rows.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int MailboxListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a table.
    return parent.isValid() ? 0 : int(rows_.size());
}

int MailboxListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MailboxListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return QVariant();
    const MailboxRow &row = rows_[index.row()];
    if (index.column() == AddressColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        return row.email;
    if (index.column() == EnabledColumn && role == Qt::CheckStateRole)
        return row.enabled ? Qt::Checked : Qt::Unchecked;
    // The enabled column has no display text, so its check box stands alone.
    return QVariant();
}

QVariant MailboxListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == AddressColumn ? QStringLiteral("邮箱地址") : QStringLiteral("是否启用");
}

Qt::ItemFlags MailboxListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Without this flag the view's standard delegate ignores clicks on the box.
    if (index.column() == EnabledColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool MailboxListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != EnabledColumn || role != Qt::CheckStateRole)
        return false;
    MailboxRow &row = rows_[index.row()];
    if (row.email.trimmed().isEmpty())
        return false;
    // Anything but Checked, a partial state included, counts as off.
    const bool enabled = value.toInt() == Qt::Checked;
    // On failure the row keeps its old value and no change is signalled.
    if (!store_(row.id, enabled))
        return false;
    row.enabled = enabled;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}
