#include "telephony/CtiNotificationHandler.h"

#include "telephony/CtiClient.h"
#include "telephony/CtiDatagram.h"
#include "telephony/CtiTexts.h"

CtiNotificationHandler::CtiNotificationHandler(CtiClient &client, QObject *parent)
    : QObject(parent)
    , client_(client)
{
}

bool CtiNotificationHandler::FromServer(const QHostAddress &sender, quint16 senderPort) const
{
    const QHostAddress server(client_.CtiHost);
    return !server.isNull() && server.isEqual(sender, QHostAddress::ConvertV4MappedToIPv4)
        && senderPort == client_.CtiPort;
}

void CtiNotificationHandler::Handle(const QByteArray &datagram, const QHostAddress &sender, quint16 senderPort)
{
    if (!FromServer(sender, senderPort))
        return;
    const CtiDatagram message = CtiDatagram::FromBytes(datagram);
    switch (message.Type) {
    case ctiLogin:
        client_.CtiLogin();
        break;
    case ctiLogout:
        client_.OnCtiLoginReply(0);
        break;
    case ctiCallIn:
        CallIn(message.TextString());
        break;
    case ctiCallOut:
        CallOut(message.TextString());
        break;
    case ctiReply:
        if (message.RequestId != 0)
            client_.AcceptReply(message.RequestId, message.TextString());
        break;
    default:
        break;
    }
}

void CtiNotificationHandler::CallIn(const QString &text)
{
    const CtiCallText call = ParseIncomingCallText(text);
    if (client_.HideCallNotify) {
        LastNoticeNumber = call.Number;
        LastNoticeCallLogId = call.CallLogId;
        emit IncomingCallNotice(call.Number, call.CallLogId);
    } else {
        emit IncomingCall(call.Number, call.CallLogId);
    }
}

void CtiNotificationHandler::CallOut(const QString &text)
{
    const CtiCallText call = ParseOutgoingCallText(text);
    if (client_.CallResultHook) {
        client_.CallResultHook(CtiSuccess, call.CallLogId);
        return;
    }
    const QString number = StripDialPrefix(client_.CallOutPreNum, call.Number);
    if (client_.HideCallOutNotify)
        emit OutgoingCallNotice(number, call.CallLogId);
    else
        emit OutgoingCall(number, call.CallLogId);
}

void CtiNotificationHandler::OnIncomingNoticeClick(const QString &number, const QString &callLogId)
{
    emit IncomingCall(number, callLogId);
}

void CtiNotificationHandler::OnOutgoingNoticeClick(const QString &number, const QString &callLogId)
{
    if (client_.CallResultHook)
        client_.CallResultHook(CtiSuccess, callLogId);
    else
        emit OutgoingCall(number, callLogId);
}
