#include "email/InboxModel.h"

#include "core/CommonDataSet.h"
#include "core/CommonFormats.h"

#include <QColor>
#include <QFont>
#include <QSqlRecord>

namespace {

struct InboxColumn
{
    const char *field;
    const char *caption;
};

const InboxColumn kInboxColumns[] = {
    {"选择", "选择"},         {"姓名", "发件人姓名"}, {"标题", "标题"},     {"附件", "附件"},
    {"Email", "发件人Email"}, {"单位", "发件人单位"}, {"收件人", "收件人"}, {"发送时间", "发送时间"},
};

} // namespace

InboxModel::InboxModel(SqlDataSet &list, QObject *parent) : QIdentityProxyModel(parent), list_(list)
{
    setSourceModel(&list);
}

int InboxModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QModelIndex InboxModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex InboxModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid())
        return {};
    const int column = list_.record().indexOf(QString::fromUtf8(kInboxColumns[proxyIndex.column()].field));
    return column < 0 ? QModelIndex() : list_.index(proxyIndex.row(), column);
}

QModelIndex InboxModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    const QString field = list_.record().fieldName(sourceIndex.column());
    for (int column = 0; column < ColumnCount; ++column) {
        if (field == QString::fromUtf8(kInboxColumns[column].field))
            return createIndex(sourceIndex.row(), column);
    }
    return {};
}

QVariant InboxModel::Field(int row, const QString &name) const
{
    return row >= 0 && row < list_.rowCount() ? list_.record(row).value(name) : QVariant();
}

QVariant InboxModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QVariant value = list_.data(mapToSource(index));
    const bool unread = Field(index.row(), QStringLiteral("状态")).toInt() == 1;
    switch (role) {
    case Qt::CheckStateRole:
        return index.column() == Tick ? QVariant(value.toBool() ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::ForegroundRole:
        return unread ? QVariant(QColor(Qt::red)) : QVariant();
    case Qt::FontRole:
        if (unread) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }
    switch (index.column()) {
    case Tick: return {};
    case Attachment: return value.toByteArray().isEmpty() ? QString() : QStringLiteral("📎");
    case SentAt:
        return value.typeId() == QMetaType::QDateTime ? QVariant(CommonFormats::DateTimeText(value.toDateTime())) : value;
    default: return value;
    }
}

QVariant InboxModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromUtf8(kInboxColumns[section].caption);
    return {};
}
