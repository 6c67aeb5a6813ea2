#pragma once
// The client side of the CTI link: its state, one operation per request, and the reply
// functions. Every request runs on a SendMsgThr of its own; none of the operations waits for a
// reply, only the logout waits until its datagram is out. Lives on the main thread.

#include "telephony/CtiPendingRequests.h"
#include "telephony/SendMsgThr.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class CtiReplyList;

class CtiClient : public QObject
{
    Q_OBJECT
public:
    // Installed by the dial window while it dials: dial replies (code, empty text) and
    // outgoing-call reports (1, call-log id) go to it instead of the default handling.
    using CallResult = std::function<void(int code, const QString &text)>;

    // currentUserId gives the user id the login and logout carry.
    CtiClient(CtiReplyList &replies, std::function<QString()> currentUserId, QObject *parent = nullptr);
    // Stops the waiting requests and waits until their threads are gone.
    ~CtiClient() override;

    // Address of the CTI server: the client address of the user's line; empty without a line.
    QString CtiHost;
    // Destination port of requests.
    quint16 CtiPort = 9876;
    bool CtiConnected = false;
    CallResult CallResultHook;
    // Show only a notice for an incoming / outgoing call instead of its window.
    bool HideCallNotify = false;
    bool HideCallOutNotify = false;
    // Dialled before every number; "," is a pause the server makes.
    QString CallOutPreNum;

    void CtiLogin();
    // Blocks until the datagram has been sent.
    void CtiLogout();
    void CtiDial(const QString &number);
    void CtiMonitor(int channel);
    void CtiReject();
    void CtiReloadLines();
    void CtiSubscribeLineStates(const QString &address);
    void CtiUnsubscribeLineStates(const QString &address);
    void CtiHangUp();

    // Reply functions, on the main thread.
    void OnCtiLoginReply(int code);
    void OnCtiDialReply(int code);
    void OnCtiMonitorReply(int code);

    // Keeps a reply of the server while its request waits for it; a late one is dropped.
    bool AcceptReply(qint32 requestId, const QString &resultCode);

    // From now on nothing is sent and no reply function runs. Set when the application quits.
    void SetEnding();
    bool IsEnding() const { return ending_.load(); }

signals:
    // Status-bar panel 3.
    void StatusTextChanged(const QString &text);
    // A failure notice shown for the given seconds.
    void TimedNoticeRequested(const QString &title, const QString &text, int seconds);

private:
    SendMsgThr *Send(const QString &host, const CtiDatagram &datagram, void (CtiClient::*onReply)(int),
                     bool freeOnTerminate = true);

    std::function<QString()> currentUserId_;
    CtiPendingRequests pending_;
    std::atomic<bool> ending_{false};
};
