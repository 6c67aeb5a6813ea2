/*
 * Presents the mail list as a grid. The constructor ties each column to a dataset field, and
 * data() fetches the cell's value once and then answers by role: tick, colour, font, icon, tooltip
 * or text. Whether a mail is unread comes from a field that has no column, so it is looked up for
 * the row and colours all its cells.
 */
#include "email/InboxModel.h"

#include "core/CommonFormats.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A paperclip drawn here: no font needs to hold a symbol for it.
QIcon PaperclipIcon()
{
    // Drawn at the first call and shared afterwards. It cannot be a global object, since a QPixmap
    // needs the running GUI application.
    static const QIcon icon = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath clip;
        clip.moveTo(11, 5);
        clip.lineTo(11, 12);
        // Each arc starts where the line before it ended. Here that is (11, 12), the right edge of
        // the rectangle's middle, and the sweep of -180 runs clockwise through the bottom to (5,
        // 12).
        clip.arcTo(QRectF(5, 9, 6, 6), 0, -180);
        clip.lineTo(5, 4);
        clip.arcTo(QRectF(5, 1.5, 5, 5), 180, -180);
        clip.lineTo(10, 11);
        clip.arcTo(QRectF(7, 9.5, 3, 3), 0, -180);
        clip.lineTo(7, 5);
        painter.drawPath(clip);
        return QIcon(pixmap);
    }();
    return icon;
}

} // namespace

// The entries give field and heading, in the order of the Column enum. data() tells columns apart
// by that enum, so a column added or moved here must change there as well.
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
    // A 状态 of 1 means unread.
    const bool unread = Field(index.row(), QStringLiteral("状态")).toInt() == 1;
    const bool hasAttachments = index.column() == Attachment && !value.toByteArray().isEmpty();
    switch (role) {
    case Qt::CheckStateRole:
        // Other columns return an invalid value, which keeps views from drawing a check box there.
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
    case Qt::DecorationRole:
        return hasAttachments ? QVariant(PaperclipIcon()) : QVariant();
    case Qt::ToolTipRole:
        return hasAttachments ? QVariant(QStringLiteral("有附件")) : QVariant();
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }
    switch (index.column()) {
    case Tick: return {};
    // The value is the attachment data itself; empty text keeps it out of the cell, where the
    // paperclip stands for it.
    case Attachment: return QString();
    case SentAt:
        // A value that is not a date and time is shown as it came.
        return value.typeId() == QMetaType::QDateTime ? QVariant(CommonFormats::DateTimeText(value.toDateTime())) : value;
    default: return value;
    }
}
