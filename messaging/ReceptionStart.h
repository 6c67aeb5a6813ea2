#pragma once
// The start and end of one reception run (TNetCommon::StartSmsReceive and StartReportReceive):
// the checks, the run flag, the timer paused during the run and restored after it, the status
// texts and failure boxes, and the hand-over of the fetched list to the main thread.

class ReceptionRuns;
class TNetCommon;

void StartSmsReception(TNetCommon &net, ReceptionRuns &runs, bool silent);
void StartReportReception(TNetCommon &net, ReceptionRuns &runs, bool silent);

// The main window's command "接收短信(&R)" and its tool button: "短信正在接收" while a run is
// active, what is missing when the user has no account, else an interactive run.
void ReceiveSmsCommand();
// The status-report window's "接收状态报告": "状态报告正在接收" while a run is active, what is
// missing when the user has no service account, else an interactive run.
void ReceiveReportsCommand();
