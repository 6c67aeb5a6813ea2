#pragma once
// The inbox grid over its list dataset: 选择 (a tick), 发件人姓名, 标题, 附件 (a paperclip when the mail
// has attachments), 发件人Email, 发件人单位, 收件人, 发送时间; unread mail in red bold. Keys, blobs
// and owners never show.

#include "email/DataSetColumnsModel.h"

class InboxModel : public DataSetColumnsModel
{
    Q_OBJECT
public:
    enum Column { Tick, SenderName, Subject, Attachment, SenderEmail, SenderCompany, Recipients, SentAt, Owner, ColumnCount };

    // ownerName shows the 所属用户 column (the administrator's) by the owner's name.
    InboxModel(SqlDataSet &list, std::function<QVariant(const QVariant &userId)> ownerName, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
