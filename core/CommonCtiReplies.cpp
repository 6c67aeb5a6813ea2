/*
 * Keeps replies in arrival order and hands each one out once.
 */
#include "core/CommonCtiReplies.h"

#include <QMutexLocker>

void CtiReplyList::Add(const QString &requestId, const QString &resultCode)
{
    QMutexLocker locker(&lock_);
    entries_.append({requestId, resultCode});
}

std::optional<QString> CtiReplyList::Take(const QString &requestId)
{
    QMutexLocker locker(&lock_);
    // Search and removal share one lock hold, so two threads cannot take the same entry. Replies
    // "0" and "1" to one id come out in that order.
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first == requestId)
            return entries_.takeAt(i).second;
    }
    return std::nullopt;
}

void CtiReplyList::Clear()
{
    QMutexLocker locker(&lock_);
    entries_.clear();
}

int CtiReplyList::Count() const
{
    QMutexLocker locker(&lock_);
    return int(entries_.size());
}
