/*
 * Configures the CTI client, then joins it to the UDP gateway in both directions: datagrams go to
 * the handler, and netCommon_.Cti points at the client. The destructor undoes both links.
 */
#include "shell/CtiLink.h"

#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/IniFileRM.h"
#include "messaging/NetCommon.h"
#include "messaging/NetCommonSettings.h"
#include "telephony/CtiNotices.h"

namespace {

constexpr int CtiStatusPanel = 3;

} // namespace

// client_ must be declared before handler_, which is built from it. The user id is looked up at
// each call, whereas CtiHost below is fixed at construction.
CtiLink::CtiLink(TCommon &common, TNetCommon &netCommon)
    : netCommon_(netCommon)
    , client_(common.CtiReplies, [&common] { return common.CurrentUserId; })
    , handler_(client_)
{
    const NetCommonSettings settings =
        ReadNetCommonSettings(TIniFileRM(DataFolder::FilePath(QStringLiteral("save.dat"))));
    client_.CtiHost = common.UserLineClientIp(common.CurrentUserId);
    client_.CtiPort = static_cast<quint16>(settings.ctiPort);
    client_.HideCallNotify = settings.hideCallNotify;
    client_.HideCallOutNotify = settings.hideCallOutNotify;
    client_.CallOutPreNum = settings.callOutPreNum;

    QObject::connect(&client_, &CtiClient::StatusTextChanged, &client_,
                     [&common](const QString &text) { common.SetStatusText(text, CtiStatusPanel); });
    ConnectCtiNotices(client_, handler_);

    netCommon_.IdUDPServer1UDPRead = [this](const QByteArray &datagram, const QHostAddress &sender, quint16) {
        handler_.Handle(datagram, sender);
    };
    netCommon_.Cti = &client_;
}

CtiLink::~CtiLink()
{
    // The callback captures this and must not outlive the link.
    netCommon_.IdUDPServer1UDPRead = nullptr;
    // A client set by someone else in the meantime is left in place.
    if (netCommon_.Cti == &client_)
        netCommon_.Cti = nullptr;
}
