/*
 * Hands out request ids and keeps replies only for those still waiting, from Begin to End. The
 * lock guards the waiting set and the id counter.
 */
#include "telephony/CtiPendingRequests.h"

#include "core/CommonCtiReplies.h"

#include <QMutexLocker>

#include <limits>

CtiPendingRequests::CtiPendingRequests(CtiReplyList &replies)
    : replies_(replies)
{
}

qint32 CtiPendingRequests::Begin()
{
    QMutexLocker locker(&lock_);
    // 0 means "no reply awaited" in the datagram, so it is never handed out.
    do {
        // After 2147483647 comes 1; if 1 is still waiting, the loop goes on to 2.
        lastId_ = lastId_ == std::numeric_limits<qint32>::max() ? 1 : lastId_ + 1;
    } while (waiting_.contains(lastId_));
    waiting_.insert(lastId_);
    return lastId_;
}

bool CtiPendingRequests::AcceptReply(qint32 requestId, const QString &resultCode)
{
    QMutexLocker locker(&lock_);
    // Test and adding share one lock, so End cannot come between them and leave a reply behind.
    if (!waiting_.contains(requestId))
        return false;
    replies_.Add(QString::number(requestId), resultCode);
    return true;
}

std::optional<QString> CtiPendingRequests::TakeReply(qint32 requestId)
{
    return replies_.Take(QString::number(requestId));
}

void CtiPendingRequests::End(qint32 requestId)
{
    QMutexLocker locker(&lock_);
    waiting_.remove(requestId);
    const QString key = QString::number(requestId);
    // Repeated because several replies to one request may have been added.
    while (replies_.Take(key)) {
    }
}
