#pragma once
// Shows what the CTI link asks to be shown with the slide-in notice: the failure notices of dial
// and listen-in, and the call notices, whose text click opens the call's window.

class CtiClient;
class CtiNotificationHandler;

// Call notices share kind 88, so a visible one is reused by the next call.
constexpr int CtiCallNoticeKind = 88;
constexpr int CtiCallNoticeSeconds = 20;

void ConnectCtiNotices(CtiClient &client, CtiNotificationHandler &handler);
