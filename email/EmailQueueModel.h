#pragma once
// The composer's recipient grid: 发送 (a tick), 姓名, Email and 单位.

#include "email/DataSetColumnsModel.h"

class EmailQueueModel : public DataSetColumnsModel
{
    Q_OBJECT
public:
    explicit EmailQueueModel(SqlDataSet &queue, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The EmailSendQueue ID of a row; 0 when there is none.
    qint64 RowId(int row) const { return Field(row, QStringLiteral("ID")).toLongLong(); }
};
