#pragma once
// One CTI request on a short-lived thread of its own: sends the datagram from a fresh local
// port and, when a reply function is given, waits about 2 seconds for the matching reply and
// hands its result code to the reply function on the thread of the callback context.

#include "telephony/CtiDatagram.h"

#include <QThread>

#include <atomic>
#include <functional>

class CtiPendingRequests;

class SendMsgThr : public QThread
{
    Q_OBJECT
public:
    using ReplyFunction = std::function<void(int code)>;

    // What the thread shares with the client that started it; it outlives every thread.
    struct Link
    {
        CtiPendingRequests *pending = nullptr;
        const std::atomic<bool> *ending = nullptr;
        // The reply function runs on this object's thread, and not at all once it is gone.
        QObject *callbackContext = nullptr;
    };

    static constexpr int ReplyRounds = 20;
    static constexpr int ReplyRoundMs = 100;

    // Starts at once. A thread that frees itself is deleted once it has finished.
    SendMsgThr(const QString &host, quint16 port, const CtiDatagram &datagram, ReplyFunction onReply,
               bool freeOnTerminate, const Link &link, QObject *parent = nullptr);

    // The reply's code; -1 while none was read.
    int Result() const { return result_.load(); }

protected:
    void run() override { Execute(); }

private:
    void Execute();
    void Send();
    int WaitForReply(qint32 requestId);
    void SyncCallback();

    const QString host_;
    const quint16 port_;
    CtiDatagram datagram_;
    ReplyFunction onReply_;
    Link link_;
    std::atomic<int> result_{-1};
};
