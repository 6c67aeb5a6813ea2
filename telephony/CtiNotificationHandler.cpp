/*
 * Checks that a datagram comes from the CTI server, decodes it and acts on its type. Login and
 * logout messages and replies go to the client; call reports are parsed and end in a window, a
 * notice or the dial window's hook. A click on a notice comes back here and takes the same window
 * functions.
 */
#include "telephony/CtiNotificationHandler.h"

#include "telephony/CtiClient.h"
#include "telephony/CtiDatagram.h"
#include "telephony/CtiTexts.h"

CtiNotificationHandler::CtiNotificationHandler(CtiClient &client, QObject *parent)
    : QObject(parent)
    , client_(client)
{
}

bool CtiNotificationHandler::FromServer(const QHostAddress &sender) const
{
    // The server may send from any port of its own; only its address identifies it.
    const QHostAddress server(client_.CtiHost);
    // An empty CtiHost gives a null address, so nothing is accepted without a line. The conversion
    // lets an IPv4 sender reported in mapped IPv6 form match.
    return !server.isNull() && server.isEqual(sender, QHostAddress::ConvertV4MappedToIPv4);
}

void CtiNotificationHandler::Handle(const QByteArray &datagram, const QHostAddress &sender)
{
    if (!FromServer(sender))
        return;
    const CtiDatagram message = CtiDatagram::FromBytes(datagram);
    switch (message.Type) {
    case ctiLogin:
        // The server asks for a login; the connection state changes only when the reply to it
        // arrives.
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
        // Id 0 marks a datagram that belongs to no waiting request.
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
    if (client_.HideCallNotify || !IncomingCallWindow) {
        // Stored before the signal, so that its receivers already find the new call here.
        LastNoticeNumber = call.Number;
        LastNoticeCallLogId = call.CallLogId;
        emit IncomingCallNotice(call.Number, call.CallLogId);
    } else {
        IncomingCallWindow(call.Number, call.CallLogId);
    }
}

void CtiNotificationHandler::CallOut(const QString &text)
{
    const CtiCallText call = ParseOutgoingCallText(text);
    // While the dial window has its hook installed, the report belongs to its own call: it needs
    // only the id, and no second window or notice appears.
    if (client_.CallResultHook) {
        client_.CallResultHook(CtiSuccess, call.CallLogId);
        return;
    }
    const QString number = StripDialPrefix(client_.CallOutPreNum, call.Number);
    if (client_.HideCallOutNotify || !OutgoingCallWindow)
        emit OutgoingCallNotice(number, call.CallLogId);
    else
        OutgoingCallWindow(number, call.CallLogId);
}

void CtiNotificationHandler::OnIncomingNoticeClick(const QString &number, const QString &callLogId)
{
    // The hide setting is not asked again, or the click would only bring up another notice.
    if (IncomingCallWindow)
        IncomingCallWindow(number, callLogId);
}

void CtiNotificationHandler::OnOutgoingNoticeClick(const QString &number, const QString &callLogId)
{
    // Tested at the click, as dialling may have started or ended since the notice appeared.
    if (client_.CallResultHook)
        client_.CallResultHook(CtiSuccess, callLogId);
    else if (OutgoingCallWindow)
        OutgoingCallWindow(number, callLogId);
}
