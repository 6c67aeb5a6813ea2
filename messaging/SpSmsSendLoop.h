#pragma once
// The send loop of the personalised SMS: each generated message goes out on its own, cut into
// segments (70 characters, 56 to numbers beginning with "0"), with the retry question on a
// failed segment; every message is written ahead in smssendlog / SendLogNumbers (a running row)
// after the pace pause and before its first call, logged when sent and cleared from the list, so
// that a second run sends only what is left. The rows of one start are one run (RunLog): a run
// cut short is finished as a whole by the recovery. No widgets: the window
// gives the questions, the progress and the stop flag.

#include "core/SendRun.h"
#include "messaging/SmsGateway.h"
#include "messaging/SpSmsRunLog.h"
#include "messaging/SpSmsTemplate.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class SmsSendLogStore;
class TCommon;

namespace SpSms {

// 56 characters to numbers beginning with "0" (PHS), else 70.
int SegmentLength(const QString &number);

struct SendResult
{
    int successes = 0;
    int failures = 0;
    // The numbers whose message went out and was logged, in order.
    QStringList sentNumbers;
    // A log statement failed and stopped the run: its text and the numbers sent without a log row.
    QString logError;
    QStringList unloggedNumbers;
    // Rows of the run that did not go out, or only in part.
    int rowsLeft = 0;
    // A lost answer the user chose not to retry: the number may have gone; it stays in the list,
    // held, so that the next send asks first.
    QStringList unknownNumbers;
};

// The message at the end of a run; heldLeftOut: the held rows the user left out of it.
QString EndMessage(const SendResult &result, int heldLeftOut = 0);
// The numbers the end names apart (sent before a failed log write, sent without a log row,
// unknown result, held left out), each once, for the scrolling list.
QString EndNumbers(const SendResult &result, const HeldNumbers &heldLeftOut);

class SendLoop
{
public:
    SendLoop(TCommon &common, SmsGateway &gateway);

    // Sends through the vendor library ("发送互动短信") instead of the service.
    bool Interactive = false;
    // The user's word on the held numbers among the rows: those he said yes for leave their holds
    // as their rows are written ahead, those he said no for with the run's end.
    SendHolds::Answer Held;
    // The retry question (topmost Yes/No); true for Yes.
    std::function<bool(const QString &question)> AskRetry;
    // Before the row's first segment: rowNumber from 1, rowCount all rows.
    std::function<void(int rowNumber, int rowCount)> Progress;
    // Tested before each row and again after its progress step, before its first call; the row
    // under way is finished.
    std::function<bool()> StopRequested;

    // Sends the rows; sent rows are emptied in place. A database error stops the run and is
    // reported in the result; the row that went out is emptied all the same.
    SendResult Run(QList<Message> &rows);

private:
    // A row written ahead: its running log row and the number row before it.
    struct Item
    {
        qint64 logId = 0;
        qint64 after = 0;
    };
    // The rows in turn, until one's log cannot be written or the user stops.
    void SendRows(QList<Message> &rows, const QList<int> &going, SendRun &run, SmsSendLogStore &log,
                  SendResult &result);
    // Before the row's first call, in the run's write-ahead: its running log row with its number;
    // the first row also starts the run with every number in order. position: the row's place
    // among runNumbers. False (with the failure in result) when it could not be written: the row
    // does not go.
    bool WriteAhead(SendRun &run, SmsSendLogStore &log, const QStringList &runNumbers, int position,
                    const Message &message, int segmentCount, Item &ahead, SendResult &result);
    // No segment went out: the log row goes; a number whose answer was lost is held.
    bool Withdraw(SendRun &run, SmsSendLogStore &log, const Item &ahead, const Message &message, bool answerLost,
                  SendResult &result);
    // The log row finished with what went out; false when it could not be written.
    bool LogMessage(SendRun &run, SmsSendLogStore &log, const Item &ahead, const Message &message, int segmentCount,
                    const QString &clientSeqList, SendResult &result);

    TCommon &common_;
    SmsGateway &gateway_;
};

} // namespace SpSms
