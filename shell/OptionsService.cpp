/*
 * Passes the dialog's requests on to the running service client. The server and forwarding calls
 * are forwarded directly, while Apply spreads a whole model over the client's proxy, timers,
 * sound, notice address and telephone link.
 */
#include "shell/OptionsService.h"

#include "messaging/NetCommon.h"
#include "shell/OptionsModel.h"
#include "telephony/CtiClient.h"

void NetCommonOptionsService::SetServer(const QString &address, int port)
{
    netCommon_.SetServer(address, port);
}

int NetCommonOptionsService::SetMOTransfer(const QString &number, bool on)
{
    return netCommon_.SetMOTransfer(number, on);
}

QString NetCommonOptionsService::ErrorText(int code)
{
    return netCommon_.ErrorText(code);
}

void NetCommonOptionsService::Apply(const OptionsModel &model)
{
    const ProxyHandOver proxy = model.ProxyToApply();
    // Called with the proxy off too, then with an empty host and port 0.
    netCommon_.ApplyProxy(proxy.host, proxy.port, proxy.user, proxy.password);
    // Minutes to milliseconds: 5 becomes 300000, and the maximum of 300 becomes 18000000, which
    // fits an int.
    netCommon_.Timer1.setInterval(model.receiveInterval * 60000);
    if (model.autoReceive)
        netCommon_.Timer1.start();
    else
        netCommon_.Timer1.stop();
    if (model.autoReceiveStatusReport)
        netCommon_.RecStatusRptTimer.start();
    else
        netCommon_.RecStatusRptTimer.stop();
    netCommon_.PlayReceiveSound = model.playMsgReceive;
    netCommon_.NoticeUrl = model.NoticeAddress();
    // The telephone link may be absent; its two switches are then skipped.
    if (netCommon_.Cti) {
        netCommon_.Cti->HideCallNotify = model.hideCallNotify;
        netCommon_.Cti->HideCallOutNotify = model.hideCallOutNotify;
    }
}
