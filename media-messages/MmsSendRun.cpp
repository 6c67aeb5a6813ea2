#include "media-messages/MmsSendRun.h"

#include "core/CommonSqlError.h"
#include "core/RunMarker.h"

#include <utility>

MmsSendRun::MmsSendRun(MediaGateway &gateway, TCommon &common, QString userId, MediaSendLoop::Host host,
                       bool &abortRequested)
    : gateway_(gateway), store_(common, std::move(userId)), host_(std::move(host)), abort_(abortRequested)
{
}

QString MmsMessageKey(const MmsSendJob &job)
{
    QStringList texts{QStringLiteral("mms"), job.title};
    QStringList files;
    for (const MmsFrame &frame : job.frames) {
        texts << frame.text << frame.seconds;
        files << frame.pictureFile << frame.soundFile;
    }
    return SendMessageKey::Of(texts, files);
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
    const QString title = MmsLogTitle(job.title);
    const QList<MediaBatch> batches = PlanMediaBatches(int(job.recipients.size()), true);
    runId_ = -1;
    restId_ = -1;
    try {
        for (int k = 0; k < batches.size() && !abort_; ++k) {
            const MediaBatch &batch = batches.at(k);
            QList<MediaRecipient> going;
            qint64 lastKept = 0;
            MediaBatchSend send;
            send.awaitPace = [this] { gateway_.AwaitSendPace(); };
            send.beforeCall = [&] {
                lastKept = WriteAhead(job, batch, now, going);
                NoteVanished(job.recipients.mid(batch.first, batch.size), going, outcome);
                return !going.isEmpty();
            };
            send.refused = [&] { Withdraw(job, going, lastKept, outcome.acceptedBatches == 0); };
            send.numbers = [&] { return RecipientNumbers(going); };
            send.call = [&] {
                return gateway_.SendMmsBatch(title, RecipientNumbers(going), package.path, int(job.frames.size()),
                                             batch.sameBlock);
            };
            send.question = [k](int code) { return FailureQuestion(k + 1, code); };
            send.surelyNotSent = [this] { return gateway_.LastSendSurelyNotSent(); };
            if (!SendMediaBatch(host_, abort_, k + 1, int(batches.size()), send, outcome))
                continue;
            outcome.sentAnything = true;
            ++outcome.acceptedBatches;
            outcome.logId = runId_;
            outcome.loggedFrames = store_.LoggedFrames();
            LeaveQueue(going, outcome);
        }
    } catch (const SqlError &error) {
        if (outcome.writeAheadError.isEmpty() && outcome.logError.isEmpty())
            outcome.logError = error.Text();
        abort_ = true;
    }
    Finish(job, outcome);
    // A stop that came with the last call in flight held nothing back.
    outcome.aborted = abort_ && outcome.acceptedBatches < batches.size();
    return outcome;
}

qint64 MmsSendRun::WriteAhead(const MmsSendJob &job, const MediaBatch &batch, const QDateTime &now,
                              QList<MediaRecipient> &going)
{
    const QList<MediaRecipient> recipients = job.recipients.mid(batch.first, batch.size);
    if (runId_ != -1) {
        const qint64 lastKept = store_.LastNumberRow(runId_);
        going = store_.WriteAhead(runId_, recipients, restId_, job.holds);
        return lastKept;
    }
    // A pending MMS becomes the run's row; the recipients after this batch become a pending MMS
    // of their own in the same write, so that a run that never ends loses none of them.
    const QList<MediaRecipient> rest =
        job.pendingId != -1 ? job.recipients.mid(batch.first + batch.size) : QList<MediaRecipient>();
    // Sets the run's marker first: a run whose marker cannot be written makes no call.
    runId_ = store_.WriteRunning(job.pendingId, job.title, job.frames, now, recipients, going, rest, restId_,
                                 TypedNumbers(job.recipients), job.holds);
    // None of the batch may go (its queue rows are gone or carried by another run): the pending
    // MMS is written back as it was, a new row goes.
    if (going.isEmpty())
        Withdraw(job, going, 0, true);
    return 0;
}

void MmsSendRun::Withdraw(const MmsSendJob &job, const QList<MediaRecipient> &going, qint64 lastKept,
                          bool nothingAccepted)
{
    if (!nothingAccepted) {
        store_.Withdraw(runId_, lastKept, going, restId_);
        return;
    }
    // Nothing went out: the pending MMS is as it was, a new one is not logged at all.
    store_.ReleaseQueue(runId_);
    if (restId_ != -1)
        store_.DeleteMessage(restId_);
    restId_ = -1;
    if (runId_ == job.pendingId) {
        store_.WritePending(job.pendingId, job.title, job.frames, job.recipients);
        RunMarker::Clear(MmsLogTable, runId_);
    } else {
        store_.DeleteMessage(runId_);
    }
    runId_ = -1;
}

void MmsSendRun::LeaveQueue(const QList<MediaRecipient> &sent, MmsSendOutcome &outcome)
{
    try {
        store_.LeaveQueue(runId_);
    } catch (const SqlError &error) {
        // The numbers are logged; the rows stay marked and leave the queue at the next send.
        if (outcome.queueError.isEmpty())
            outcome.queueError = error.Text();
        abort_ = true;
    }
    if (host_.typedNumberSent) {
        for (const MediaRecipient &recipient : sent) {
            if (recipient.queueId == 0)
                host_.typedNumberSent(recipient.number);
        }
    }
}

void MmsSendRun::Finish(const MmsSendJob &job, MmsSendOutcome &outcome)
{
    try {
        if (restId_ != -1 && store_.LastNumberRow(restId_) == 0)
            store_.DeleteMessage(std::exchange(restId_, -1));
    } catch (const SqlError &) {
        // An empty pending MMS stays: the composer rewrites it with the recipients left.
    }
    if (runId_ != -1 && RunFailed(outcome)) {
        // As a killed run: recovery names and holds every number it sent or may have sent.
        RunMarker::Release(MmsLogTable, runId_);
    } else if (runId_ != -1) {
        try {
            if (outcome.sentAnything)
                store_.CompleteSent(runId_);
            else
                Withdraw(job, {}, 0, true);
        } catch (const SqlError &error) {
            // The row stays running with its numbers: the next send completes it.
            if (outcome.logError.isEmpty())
                outcome.logError = error.Text();
            RunMarker::Release(MmsLogTable, runId_);
        }
    }
    outcome.restPendingId = restId_;
}

bool KeepsUnsentAsPending(qint64 pendingId, const MmsSendOutcome &outcome, int recipientsLeft)
{
    return pendingId != -1 && outcome.logId != -1 && recipientsLeft > 0;
}
