/*
 * Draws a recipient grid whose first column is a check box read from the source value, while the
 * base model answers for the remaining columns.
 */
#include "email/EmailQueueModel.h"

EmailQueueModel::EmailQueueModel(SqlDataSet &queue, QObject *parent)
    : DataSetColumnsModel(queue,
                          {{QStringLiteral("发送"), QStringLiteral("发送")},
                           {QStringLiteral("姓名"), QStringLiteral("姓名")},
                           {QStringLiteral("Email"), QStringLiteral("Email")},
                           {QStringLiteral("单位"), QStringLiteral("单位")}},
                          parent)
{
}

QVariant EmailQueueModel::data(const QModelIndex &index, int role) const
{
    if (index.column() != 0)
        return DataSetColumnsModel::data(index, role);
    if (role == Qt::CheckStateRole)
        return SourceValue(index).toBool() ? Qt::Checked : Qt::Unchecked;
    // Other roles get nothing in column 0, so no text appears beside the box.
    return {};
}
