#pragma once
// The telephone server link of a run: the CTI client and its notification handler, created
// after TNetCommon. The client takes the server's address from the current user's line and the
// port and call options from save.dat; the gateway's UDP socket feeds the handler; the client's
// status goes to status-bar panel 3 and its notices to the slide-in notice. The call windows
// install themselves into the handler.

#include "telephony/CtiClient.h"
#include "telephony/CtiNotificationHandler.h"

class TCommon;
class TNetCommon;

class CtiLink
{
public:
    // Needs common with CurrentUserId set. Sets netCommon.Cti until the link goes.
    CtiLink(TCommon &common, TNetCommon &netCommon);
    ~CtiLink();
    CtiLink(const CtiLink &) = delete;
    CtiLink &operator=(const CtiLink &) = delete;

    CtiClient &Client() { return client_; }
    CtiNotificationHandler &Handler() { return handler_; }

private:
    TNetCommon &netCommon_;
    CtiClient client_;
    CtiNotificationHandler handler_;
};
