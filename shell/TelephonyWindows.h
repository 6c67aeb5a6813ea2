#pragma once
// The windows of the telephone side as the main window opens them: the call log and the line
// monitor as feature windows, the line table and the numbers not to record as dialogs, and the
// recording player.

class CtiClient;
class TCommon;

// Call before the main window is created; common and client must outlive the windows.
void RegisterTelephonyWindows(TCommon &common, CtiClient &client);
