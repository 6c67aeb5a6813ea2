/*
 * Sends one datagram and hands back the reply's code. Execute() runs in the new thread: it
 * registers a request id, sends, polls the pending table shared with the client, then queues the
 * callback. The shared ending flag is tested between these steps; once set, it cuts the polling
 * short and drops the callback.
 */
#include "telephony/SendMsgThr.h"

#include "telephony/CtiPendingRequests.h"
#include "telephony/CtiTexts.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QUdpSocket>

SendMsgThr::SendMsgThr(const QString &host, quint16 port, const CtiDatagram &datagram, ReplyFunction onReply,
                       bool freeOnTerminate, const Link &link, QObject *parent)
    : QThread(parent)
    , host_(host)
    , port_(port)
    , datagram_(datagram)
    , onReply_(std::move(onReply))
    , link_(link)
{
    if (freeOnTerminate)
        connect(this, &QThread::finished, this, &QObject::deleteLater);
    // Last, because the new thread reads the members at once; the finished connection is in place
    // by then.
    start();
}

void SendMsgThr::Execute()
{
    // Registered before sending, so that a quick reply finds its id pending; 0 means no reply is
    // awaited.
    const qint32 requestId = onReply_ ? link_.pending->Begin() : 0;
    datagram_.RequestId = requestId;
    if (link_.ending->load()) {
        if (requestId != 0)
            link_.pending->End(requestId);
        return;
    }
    Send();
    if (!onReply_)
        return;
    result_ = WaitForReply(requestId);
    if (!link_.ending->load())
        SyncCallback();
}

void SendMsgThr::Send()
{
    // A failed send is not reported: the missing reply shows it.
    QHostAddress address(host_);
    if (address.isNull() && !host_.isEmpty()) {
        const QList<QHostAddress> found = QHostInfo::fromName(host_).addresses();
        if (!found.isEmpty())
            address = found.first();
    }
    if (address.isNull())
        return;
    QUdpSocket socket;
    socket.writeDatagram(datagram_.ToBytes(), address, port_);
}

int SendMsgThr::WaitForReply(qint32 requestId)
{
    int code = CtiNoReply;
    for (int round = 0; round < ReplyRounds && !link_.ending->load(); ++round) {
        if (const std::optional<QString> reply = link_.pending->TakeReply(requestId)) {
            bool ok = false;
            const int value = reply->toInt(&ok);
            code = ok ? value : CtiNoReply;
            break;
        }
        msleep(ReplyRoundMs);
    }
    // Reached after a reply, a timeout or an ending client alike, so the id does not stay
    // registered.
    link_.pending->End(requestId);
    return code;
}

// The lambda holds copies, so it can run after this thread object is deleted.
void SendMsgThr::SyncCallback()
{
    // Queued rather than blocking: a main thread that waits for this thread can never deadlock.
    QMetaObject::invokeMethod(link_.callbackContext, [onReply = onReply_, code = result_.load()] { onReply(code); },
                              Qt::QueuedConnection);
}
