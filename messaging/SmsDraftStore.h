#pragma once
// "保存为待发短信": the composed message as a pending SMS in smsoutbox, with the marked rows of
// the composer's list and the typed numbers as its recipients in SmsOutboxNumbers.

#include <QString>
#include <QStringList>

class TCommon;

struct SmsDraft
{
    QString content; // without the inserted extras
    bool pageLabels = false;
    bool insertDate = false;
    bool insertTime = false;
    bool insertSignature = false;
    QString signature;
    bool push = false;
    QString url;
};

namespace SmsDraftStore {
// draftId -1 appends a pending SMS; another id replaces that one's content and recipients.
// listId: the composer's list (RecipientListQuery). Returns the pending SMS's 编号.
qint64 Save(TCommon &common, const QString &userId, qint64 listId, qint64 draftId, const SmsDraft &draft,
            const QStringList &typedNumbers);
} // namespace SmsDraftStore
