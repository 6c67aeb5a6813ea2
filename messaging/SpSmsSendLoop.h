#pragma once
// The send loop of the personalised SMS: each generated message goes out on its own, cut into
// segments (70 characters, 56 to numbers beginning with "0"), with the retry question on a
// failed segment; every fully sent message is logged in smssendlog / SendLogNumbers and
// cleared from the list, so that a second run sends only what is left. No widgets: the window
// gives the questions, the progress and the stop flag.

#include "messaging/SmsGateway.h"
#include "messaging/SpSmsTemplate.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class TCommon;

namespace SpSms {

// 56 characters to numbers beginning with "0" (PHS), else 70.
int SegmentLength(const QString &number);

struct SendResult
{
    int successes = 0;
    int failures = 0;
    // A log statement failed and stopped the run: its text and the numbers sent without a log row.
    QString logError;
    QStringList unloggedNumbers;
};

// The message at the end of a run.
QString EndMessage(const SendResult &result);

class SendLoop
{
public:
    SendLoop(TCommon &common, SmsGateway &gateway);

    // Sends through the vendor library ("发送互动短信") instead of the service.
    bool Interactive = false;
    // The retry question (topmost Yes/No); true for Yes.
    std::function<bool(const QString &question)> AskRetry;
    // Before the row's first segment: rowNumber from 1, rowCount all rows.
    std::function<void(int rowNumber, int rowCount)> Progress;
    // Tested before each row and again after its progress step, before its first call; the row
    // under way is finished.
    std::function<bool()> StopRequested;

    // Sends the rows; sent rows are emptied in place. A database error while logging stops the
    // run and is reported in the result; the row that went out is emptied all the same.
    SendResult Run(QList<Message> &rows);

private:
    // One smssendlog row and its SendLogNumbers row; false (with the failure in result) when
    // they could not be written.
    bool LogMessage(const Message &message, int segmentCount, const QString &clientSeqList, SendResult &result);

    TCommon &common_;
    SmsGateway &gateway_;
};

} // namespace SpSms
