/*
 * Sends requests to the CTI server and turns the reply codes into the connection state, status
 * text and failure notices. Each operation builds a datagram and hands it to Send, which starts
 * from a reply function only where the answer matters. Incoming replies enter through AcceptReply
 * into pending_, which the request threads reach through their link, as they do the ending_ flag
 * that tells them to stop.
 */
#include "telephony/CtiClient.h"

#include "telephony/CtiTexts.h"

#include <QCoreApplication>

namespace {

constexpr int FailureNoticeSeconds = 6;

} // namespace

CtiClient::CtiClient(CtiReplyList &replies, std::function<QString()> currentUserId, QObject *parent)
    : QObject(parent)
    , currentUserId_(std::move(currentUserId))
    , pending_(replies)
{
    // Without an application object there is no quit signal, and the destructor alone sets the
    // flag.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &CtiClient::SetEnding);
}

CtiClient::~CtiClient()
{
    // The flag comes first so that waiting threads can stop. They must be gone before this body
    // ends, because they hold pointers to pending_ and ending_, which are destroyed next, before
    // QObject deletes its children.
    SetEnding();
    for (SendMsgThr *thread : findChildren<SendMsgThr *>(Qt::FindDirectChildrenOnly))
        thread->wait();
}

void CtiClient::SetEnding()
{
    ending_ = true;
}

SendMsgThr *CtiClient::Send(const QString &host, const CtiDatagram &datagram, void (CtiClient::*onReply)(int),
                            bool freeOnTerminate)
{
    SendMsgThr::ReplyFunction reply;
    if (onReply) {
        reply = [this, onReply](int code) {
            // Tested when the reply arrives, as the client may have begun ending after the request
            // was made.
            if (!IsEnding())
                (this->*onReply)(code);
        };
    }
    const SendMsgThr::Link link{&pending_, &ending_, this};
    return new SendMsgThr(host, CtiPort, datagram, std::move(reply), freeOnTerminate, link, this);
}

void CtiClient::CtiLogin()
{
    Send(CtiHost, CtiDatagram::Request(ctiLogin, currentUserId_()), &CtiClient::OnCtiLoginReply);
}

void CtiClient::CtiLogout()
{
    // The thread must not free itself here: the pointer is still needed for the wait and the
    // delete.
    SendMsgThr *thread = Send(CtiHost, CtiDatagram::Request(ctiLogout, currentUserId_(), true), nullptr, false);
    thread->wait();
    delete thread;
}

void CtiClient::CtiDial(const QString &number)
{
    Send(CtiHost, CtiDatagram::Request(ctiDial, DialText(CallOutPreNum, number), true), &CtiClient::OnCtiDialReply);
}

void CtiClient::CtiMonitor(int channel)
{
    Send(CtiHost, CtiDatagram::Request(ctiMonitor, QString::number(channel), true), &CtiClient::OnCtiMonitorReply);
}

void CtiClient::CtiReject()
{
    Send(CtiHost, CtiDatagram::Request(ctiReject), nullptr);
}

void CtiClient::CtiReloadLines()
{
    Send(CtiHost, CtiDatagram::Request(ctiReloadLines), nullptr);
}

void CtiClient::CtiSubscribeLineStates(const QString &address)
{
    // Goes to the given address, which may differ from CtiHost.
    Send(address, CtiDatagram::Request(ctiWatchLines), nullptr);
}

void CtiClient::CtiUnsubscribeLineStates(const QString &address)
{
    Send(address, CtiDatagram::Request(ctiUnwatchLines), nullptr);
}

void CtiClient::CtiHangUp()
{
    Send(CtiHost, CtiDatagram::Request(ctiHangUp), nullptr);
}

void CtiClient::OnCtiLoginReply(int code)
{
    // Any other code counts as disconnected, including the 0 the notification handler passes when
    // the server logs the client out.
    CtiConnected = code == CtiSuccess;
    emit StatusTextChanged(CtiStatusText(CtiConnected));
}

void CtiClient::OnCtiDialReply(int code)
{
    // The hook gets successes as well as failures, and no notice is shown while it is installed.
    if (CallResultHook)
        CallResultHook(code, QString());
    else if (code != CtiSuccess)
        emit TimedNoticeRequested(QStringLiteral("呼叫失败"), CtiResultText(code), FailureNoticeSeconds);
}

void CtiClient::OnCtiMonitorReply(int code)
{
    if (code != CtiSuccess)
        emit TimedNoticeRequested(QStringLiteral("监听失败"), CtiResultText(code), FailureNoticeSeconds);
}

bool CtiClient::AcceptReply(qint32 requestId, const QString &resultCode)
{
    return pending_.AcceptReply(requestId, resultCode);
}
