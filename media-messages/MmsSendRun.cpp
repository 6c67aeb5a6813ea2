#include "media-messages/MmsSendRun.h"

#include "core/Common.h"
#include "core/CommonSqlError.h"
#include "core/SendRunNumbers.h"


MmsSendRun::MmsSendRun(MediaGateway &gateway, TCommon &common, QString userId, MediaSendLoop::Host host,
                       bool &abortRequested)
    : common_(common), userId_(userId), gateway_(gateway), store_(common, std::move(userId)), host_(std::move(host)),
      abort_(abortRequested)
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
    const QString title = MmsLogTitle(job.title);
    SendRun run(common_, {userId_, MmsLogTable, QString(), {EarlierSend::FirstWords(title), now}, job.held});
    const MmsPackageResult package = BuildMmsPackage(job.frames, packageFolder);
    if (!package.ok()) {
        outcome.prepareError = package.error;
        run.EndCutShort();
        return outcome;
    }
    // The copies are made before anything is charged, so logging cannot fail on a file.
    try {
        store_.StageFrames(job.frames);
    } catch (const SqlError &error) {
        outcome.prepareError = error.Text();
        run.EndCutShort();
        return outcome;
    }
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
                lastKept = WriteAhead(run, job, batch, now, going);
                NoteVanished(job.recipients.mid(batch.first, batch.size), going, outcome);
                return !going.isEmpty();
            };
            send.withdraw = [&](bool answerLost) {
                run.Withdraw([&] { store_.WithdrawRows(runId_, lastKept, going, restId_); }, RecipientNumbers(going),
                             answerLost);
            };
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
            LogAccepted(run, going, outcome);
        }
    } catch (const SqlError &error) {
        if (outcome.writeAheadError.isEmpty() && outcome.logError.isEmpty())
            outcome.logError = error.Text();
        abort_ = true;
    }
    // A stop that came with the last call in flight held nothing back.
    outcome.aborted = abort_ && outcome.acceptedBatches < batches.size();
    Finish(run, job, outcome);
    return outcome;
}

qint64 MmsSendRun::WriteAhead(SendRun &run, const MmsSendJob &job, const MediaBatch &batch, const QDateTime &now,
                              QList<MediaRecipient> &going)
{
    const QList<MediaRecipient> recipients = job.recipients.mid(batch.first, batch.size);
    SendRun::Ahead ahead(run);
    qint64 lastKept = 0;
    if (runId_ != -1) {
        lastKept = store_.LastNumberRow(runId_);
        going = store_.WriteAheadRows(runId_, recipients, restId_);
        ahead.Going(RecipientNumbers(going));
        ahead.Commit();
        return lastKept;
    }
    // A pending MMS becomes the run's row; the recipients after this batch become a pending MMS
    // of their own in the same write, so that a run that never ends loses none of them.
    const QList<MediaRecipient> rest =
        job.pendingId != -1 ? job.recipients.mid(batch.first + batch.size) : QList<MediaRecipient>();
    qint64 restId = -1;
    try {
        const qint64 id = store_.WriteRunningRows(ahead, job.pendingId, job.title, job.frames, now, recipients, going,
                                                  rest, restId, TypedNumbers(job.recipients));
        ahead.Going(RecipientNumbers(going));
        ahead.Commit();
        runId_ = id;
        restId_ = restId;
    } catch (...) {
        store_.RolledBack();
        throw;
    }
    store_.Committed();
    return lastKept;
}

void MmsSendRun::LogAccepted(SendRun &run, const QList<MediaRecipient> &sent, MmsSendOutcome &outcome)
{
    // The MMS call hands out no sequence number: the run's entries say which numbers the service
    // answered for, so that a run cut short tells them as sent.
    const auto write = [this, numbers = RecipientNumbers(sent)] {
        SqlTransaction transaction(common_, SqlTransaction::Write);
        SendRunNumbers::WriteAnswered(common_, userId_, MmsLogTable, runId_, numbers);
        transaction.Commit();
    };
    // The numbers are logged; rows that stay marked leave the queue at the next send.
    LogMediaAccepted(run, sent, write, [this] { store_.LeaveQueue(runId_); }, host_, abort_, outcome);
}

void MmsSendRun::Finish(SendRun &run, const MmsSendJob &job, MmsSendOutcome &outcome)
{
    if (run.Begun() && RunFailed(outcome)) {
        // As a killed run: recovery names and holds every number it sent or may have sent.
        run.EndCutShort();
        outcome.restPendingId = restId_;
        return;
    }
    // Nothing went out: the pending MMS is as it was, a new one is not logged at all.
    const bool undo = !outcome.sentAnything;
    const qint64 rest = restId_;
    bool restGone = false;
    QString error;
    const bool ended = run.End(
        [&] {
            if (!undo) {
                store_.CompleteRow(runId_);
            } else if (runId_ == job.pendingId) {
                store_.RestorePendingRows(runId_, job.recipients);
            } else {
                store_.DeleteRows(runId_);
            }
            // A pending MMS of the rest that is left without recipients (or all of whose
            // recipients are back in the pending MMS) goes.
            if (rest != -1 && (undo || store_.LastNumberRow(rest) == 0)) {
                store_.DeleteRows(rest);
                restGone = true;
            }
        },
        !outcome.aborted, &error);
    if (!ended) {
        // The row stays running with its numbers: the next send completes it.
        if (outcome.logError.isEmpty())
            outcome.logError = error;
        outcome.restPendingId = restId_;
        return;
    }
    if (restGone) {
        MmsSendStore::DropCopiesOf(rest);
        restId_ = -1;
    }
    if (undo && run.Begun() && runId_ != job.pendingId)
        MmsSendStore::DropCopiesOf(runId_);
    if (undo)
        runId_ = -1;
    outcome.restPendingId = restId_;
}

bool KeepsUnsentAsPending(qint64 pendingId, const MmsSendOutcome &outcome, int recipientsLeft)
{
    return pendingId != -1 && outcome.logId != -1 && recipientsLeft > 0;
}
