#pragma once
// The send loop of the personalised SMS: each generated message goes out on its own, cut into
// segments (70 characters, 56 to numbers beginning with "0"), with the retry question on a
// failed segment; every fully sent message is logged in smssendlog / SendLogNumbers and
// cleared from the list, so that a second run sends only what is left. No widgets: the window
// gives the questions, the progress and the stop flag.

#include "messaging/SpSmsTemplate.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class TCommon;

// What the loop needs of the messaging gateway.
class SpSmsGateway
{
public:
    virtual ~SpSmsGateway() = default;
    // 0 when accepted; clientSeq is the service's sequence number of the send.
    virtual int SendSms(const QString &number, const QString &segment, std::uint32_t &clientSeq) = 0;
    // The vendor library (interactive SMS); it gives no sequence number.
    virtual int SendVendorSms(const QString &number, const QString &segment) = 0;
    virtual QString ErrorText(int code) = 0;
};

// The gateway over the global NetCommon.
class NetCommonSpSmsGateway : public SpSmsGateway
{
public:
    int SendSms(const QString &number, const QString &segment, std::uint32_t &clientSeq) override;
    int SendVendorSms(const QString &number, const QString &segment) override;
    QString ErrorText(int code) override;
};

namespace SpSms {

// 56 characters to numbers beginning with "0" (PHS), else 70.
int SegmentLength(const QString &number);
// The text cut into pieces of at most length UTF-16 units; one empty piece for an empty text.
QStringList SplitSegments(const QString &text, int length);

struct SendResult
{
    int successes = 0;
    int failures = 0;
};

// The message at the end of a run.
QString EndMessage(const SendResult &result);

class SendLoop
{
public:
    SendLoop(TCommon &common, SpSmsGateway &gateway);

    // Sends through the vendor library ("发送互动短信") instead of the service.
    bool Interactive = false;
    // The retry question (topmost Yes/No); true for Yes.
    std::function<bool(const QString &question)> AskRetry;
    // Before the row's first segment: rowNumber from 1, rowCount all rows.
    std::function<void(int rowNumber, int rowCount)> Progress;
    // Tested before each row.
    std::function<bool()> StopRequested;

    // Sends the rows; sent rows are emptied in place. A database error while logging throws
    // SqlError; the rows logged before stay emptied.
    SendResult Run(QList<Message> &rows);

private:
    // One smssendlog row and its SendLogNumbers row.
    void LogMessage(const Message &message, int segmentCount, const QString &clientSeqList);

    TCommon &common_;
    SpSmsGateway &gateway_;
};

} // namespace SpSms
