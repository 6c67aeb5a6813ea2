#include "email/InboxModel.h"

#include "core/CommonFormats.h"

#include <QColor>
#include <QFont>

InboxModel::InboxModel(SqlDataSet &list, std::function<QVariant(const QVariant &userId)> ownerName, QObject *parent)
    : DataSetColumnsModel(list,
                          {{QStringLiteral("选择"), QStringLiteral("选择")},
                           {QStringLiteral("姓名"), QStringLiteral("发件人姓名")},
                           {QStringLiteral("标题"), QStringLiteral("标题")},
                           {QStringLiteral("附件"), QStringLiteral("附件")},
                           {QStringLiteral("Email"), QStringLiteral("发件人Email")},
                           {QStringLiteral("单位"), QStringLiteral("发件人单位")},
                           {QStringLiteral("收件人"), QStringLiteral("收件人")},
                           {QStringLiteral("发送时间"), QStringLiteral("发送时间")},
                           {QStringLiteral("UserId"), QStringLiteral("所属用户"), std::move(ownerName)}},
                          parent)
{
}

QVariant InboxModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QVariant value = SourceValue(index);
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
