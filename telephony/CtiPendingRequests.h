#pragma once
// The requests that wait for a reply of the CTI server. Each gets an id no other waiting
// request holds; a reply is kept in the reply list only while its request still waits, so a
// late reply can never answer a newer request that happens to get the same id.

#include <QMutex>
#include <QSet>
#include <QString>

#include <optional>

class CtiReplyList;

class CtiPendingRequests
{
public:
    explicit CtiPendingRequests(CtiReplyList &replies);

    // A new non-zero id, registered as waiting.
    qint32 Begin();
    // Adds the reply to the list when its request waits; returns false when it was dropped.
    bool AcceptReply(qint32 requestId, const QString &resultCode);
    // The reply to the request, taken from the list; empty optional while none came.
    std::optional<QString> TakeReply(qint32 requestId);
    // The request stops waiting; a reply that came meanwhile is removed.
    void End(qint32 requestId);

private:
    CtiReplyList &replies_;
    QMutex lock_;
    QSet<qint32> waiting_;
    qint32 lastId_ = 0;
};
