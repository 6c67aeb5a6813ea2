#include "media-messages/MmsSendRun.h"

#include "core/CommonSqlError.h"
#include "core/RunMarker.h"

MmsSendRun::MmsSendRun(MediaGateway &gateway, TCommon &common, QString userId, MediaSendLoop::Host host,
                       bool &abortRequested)
    : gateway_(gateway), store_(common, std::move(userId)), host_(std::move(host)), abort_(abortRequested)
{
}

QString MmsSendRun::FailureQuestion(int batchNumber, int code)
{
    return QStringLiteral("第%1彩信发送失败。(%2)").arg(batchNumber).arg(code)
           + QStringLiteral("\r\n是否继续重发该条?选择'是'继续发送，选择'否'结束发送");
}

MmsSendOutcome MmsSendRun::Run(const MmsSendJob &job, const QString &packageFolder, const QDateTime &now)
{
    MmsSendOutcome outcome;
    const MmsPackageResult package = BuildMmsPackage(job.frames, packageFolder);
    if (!package.ok()) {
        outcome.prepareError = package.error;
        return outcome;
    }
    // The copies are made before anything is charged, so logging cannot fail on a file.
    try {
        store_.StageFrames(job.frames);
    } catch (const SqlError &error) {
        outcome.prepareError = error.Text();
        return outcome;
    }
    try {
        store_.CompleteInterrupted();
    } catch (const SqlError &) {
        // Tried again at the next run.
    }
    const QString title = MmsLogTitle(job.title);
    const QList<MediaBatch> batches = PlanMediaBatches(int(job.recipients.size()), true);
    qint64 runId = -1;
    try {
        for (int k = 0; k < batches.size() && !abort_; ++k) {
            const MediaBatch &batch = batches.at(k);
            const QList<MediaRecipient> recipients = job.recipients.mid(batch.first, batch.size);
            const QStringList numbers = BatchNumbers(job.recipients, batch);
            qint64 lastKept = 0;
            MediaBatchSend send;
            send.beforeCall = [&] {
                try {
                    WriteAhead(job, recipients, now, runId, lastKept);
                } catch (const SqlError &error) {
                    outcome.writeAheadError = error.Text();
                    throw;
                }
            };
            send.refused = [&] { Withdraw(job, runId, lastKept, outcome.acceptedBatches == 0); };
            send.call = [&] {
                return gateway_.SendMmsBatch(title, numbers, package.path, int(job.frames.size()), batch.sameBlock);
            };
            send.question = [k](int code) { return FailureQuestion(k + 1, code); };
            if (!SendMediaBatch(host_, abort_, k + 1, int(batches.size()), send, outcome.failureSeen))
                break;
            outcome.sentAnything = true;
            ++outcome.acceptedBatches;
            outcome.logId = runId;
            outcome.loggedFrames = store_.LoggedFrames();
            LeaveQueue(recipients, outcome);
        }
    } catch (const SqlError &error) {
        if (outcome.writeAheadError.isEmpty() && outcome.logError.isEmpty())
            outcome.logError = error.Text();
        abort_ = true;
    }
    Finish(job, runId, outcome);
    // A stop that came with the last call in flight held nothing back.
    outcome.aborted = abort_ && outcome.acceptedBatches < batches.size();
    return outcome;
}

void MmsSendRun::WriteAhead(const MmsSendJob &job, const QList<MediaRecipient> &batch, const QDateTime &now,
                            qint64 &runId, qint64 &lastKept)
{
    if (runId == -1) {
        runId = store_.WriteRunning(job.pendingId, job.title, job.frames, now, batch);
        lastKept = 0;
        return;
    }
    lastKept = store_.LastNumberRow(runId);
    store_.WriteAhead(runId, batch);
}

void MmsSendRun::Withdraw(const MmsSendJob &job, qint64 &runId, qint64 lastKept, bool nothingAccepted)
{
    if (!nothingAccepted) {
        store_.Withdraw(runId, lastKept);
        return;
    }
    // Nothing went out: the pending MMS is as it was, a new one is not logged at all.
    if (runId == job.pendingId)
        store_.WritePending(job.pendingId, job.title, job.frames, job.recipients);
    else
        store_.DeleteMessage(runId);
    runId = -1;
}

void MmsSendRun::LeaveQueue(const QList<MediaRecipient> &batch, MmsSendOutcome &outcome)
{
    QList<qint64> queueIds;
    QStringList typed;
    for (const MediaRecipient &recipient : batch) {
        if (recipient.queueId == 0)
            typed << recipient.number;
        else
            queueIds << recipient.queueId;
    }
    try {
        store_.DeleteQueueRows(queueIds);
    } catch (const SqlError &error) {
        // The numbers are logged; the rows stay marked and leave the queue at the next send.
        if (outcome.queueError.isEmpty())
            outcome.queueError = error.Text();
        abort_ = true;
    }
    if (host_.typedNumberSent) {
        for (const QString &number : typed)
            host_.typedNumberSent(number);
    }
}

void MmsSendRun::Finish(const MmsSendJob &job, qint64 runId, MmsSendOutcome &outcome)
{
    Q_UNUSED(job);
    if (runId == -1)
        return;
    try {
        if (outcome.sentAnything)
            store_.CompleteSent(runId);
        else
            store_.DeleteMessage(runId);
    } catch (const SqlError &error) {
        // The row stays running with its numbers: the next send completes it.
        if (outcome.logError.isEmpty())
            outcome.logError = error.Text();
        RunMarker::Release(QStringLiteral("mmssendlog"), runId);
    }
}

bool KeepsUnsentAsPending(qint64 pendingId, const MmsSendOutcome &outcome, int recipientsLeft)
{
    return pendingId != -1 && outcome.logId != -1 && recipientsLeft > 0;
}
