#pragma once
// Start-up wiring of the call windows: the CTI notifications open the incoming-call window and
// the dial window, and TCommon::QuickDial opens the dial window.

#include <QString>

class CtiClient;
class CtiNotificationHandler;
class TCallInInfoFrm;
class TCommon;
class TDialFrm;

// Call once after the CTI client and its handler exist; all three must outlive the windows.
void RegisterCallWindows(TCommon &common, CtiClient &client, CtiNotificationHandler &handler);

// The incoming-call window of the call, shown on top: the open one of that call-log id, else a
// new one (the main window's "模拟来电" passes SimulatedCallLogId).
TCallInInfoFrm *ShowIncomingCall(TCommon &common, CtiClient &client, const QString &number, const QString &callLogId);
// The call log's simulated call of a stored call, always in a new window with its note; closing
// it stores the window into the call's row as for a real call.
TCallInInfoFrm *ShowSimulatedCall(TCommon &common, CtiClient &client, const QString &number,
                                  const QString &callLogId, const QString &note);
// The dial window for a call the server reports on the user's line.
TDialFrm *ShowOutgoingCall(TCommon &common, CtiClient &client, const QString &number, const QString &callLogId);
// TCommon::QuickDial: a new window gets the number and dials at once when asked; an existing
// one is only shown.
TDialFrm *QuickDial(TCommon &common, CtiClient &client, const QString &number, bool dialNow);
