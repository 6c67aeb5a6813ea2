#pragma once
// The MMS send run without the window: the package built once, the frame files staged for the
// log, the recipients in batches of 100, the retry question of a refused batch, and the MMS
// logged at its first accepted batch with every accepted batch's recipients.

#include "media-messages/MediaSendLoop.h"
#include "media-messages/MmsSendStore.h"

#include <QDateTime>

struct MmsSendJob
{
    qint64 pendingId = -1; // the pending row the run turns into the sent one; -1: a new row
    QString title;
    QList<MmsFrame> frames;
    QList<MediaRecipient> recipients;
    // The user's word on the held numbers among the recipients: those he said yes for leave
    // their holds as they are written ahead, those he said no for with the run's end.
    SendHolds::Answer held;
};

struct MmsSendOutcome : MediaSendOutcome
{
    QString prepareError; // the package or the copies failed: nothing was sent
    qint64 logId = -1;    // the row written at the first accepted batch
    // Its frames as logged: a rewritten pending MMS replaced the files its old frames named.
    QList<MmsFrame> loggedFrames;
    // A resend's pending MMS of the recipients it did not send; -1 when none is left.
    qint64 restPendingId = -1;
};

class MmsSendRun
{
public:
    MmsSendRun(MediaGateway &gateway, TCommon &common, QString userId, MediaSendLoop::Host host, bool &abortRequested);

    // packageFolder: where smil.dat is built (MmsPackageFolder() in the program).
    MmsSendOutcome Run(const MmsSendJob &job, const QString &packageFolder,
                       const QDateTime &now = QDateTime::currentDateTime());

    // "第2彩信发送失败。(17)" and the question whether to send it again.
    static QString FailureQuestion(int batchNumber, int code);

private:
    // Before a call, in one write-ahead: the batch's numbers in flight under the run's row
    // (written, and the run begun on it, with the first batch), and out of the pending MMS of the
    // rest. Returns the run row's last number row before them; going gets the recipients that go.
    qint64 WriteAhead(SendRun &run, const MmsSendJob &job, const MediaBatch &batch, const QDateTime &now,
                      QList<MediaRecipient> &going);
    // An accepted batch: noted as answered, its queue rows and typed numbers leave the recipients.
    void LogAccepted(SendRun &run, const QList<MediaRecipient> &sent, MmsSendOutcome &outcome);
    // The run's end: its row becomes the sent MMS, or, when nothing went, the pending MMS it ran
    // on is as it was (a new row goes).
    void Finish(SendRun &run, const MmsSendJob &job, MmsSendOutcome &outcome);

    TCommon &common_;
    QString userId_;
    MediaGateway &gateway_;
    MmsSendStore store_;
    MediaSendLoop::Host host_;
    bool &abort_;
    qint64 runId_ = -1;  // the run's row
    qint64 restId_ = -1; // the pending MMS of the recipients a resend has not sent yet
};

// After a resend of a pending MMS that went out only in part, the recipients left are kept as a
// new pending MMS, so closing the composer cannot lose them.
bool KeepsUnsentAsPending(qint64 pendingId, const MmsSendOutcome &outcome, int recipientsLeft);
