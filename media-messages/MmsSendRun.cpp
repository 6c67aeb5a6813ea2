#include "media-messages/MmsSendRun.h"

#include "core/CommonSqlError.h"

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
    const QString title = MmsLogTitle(job.title);
    const QList<MediaBatch> batches = PlanMediaBatches(int(job.recipients.size()), true);
    for (int k = 0; k < batches.size() && !abort_; ++k) {
        const MediaBatch &batch = batches.at(k);
        const QStringList numbers = BatchNumbers(job.recipients, batch);
        if (host_.progress)
            host_.progress(k + 1, int(batches.size()));
        for (;;) {
            const int result = gateway_.SendMmsBatch(title, numbers, package.path, int(job.frames.size()), batch.sameBlock);
            if (result == 0) {
                outcome.sentAnything = true;
                LogAccepted(job, batch, now, outcome);
                break;
            }
            outcome.failureSeen = true;
            if (!host_.askRetry || !host_.askRetry(FailureQuestion(k + 1, result))) {
                abort_ = true;
                break;
            }
        }
    }
    outcome.aborted = abort_;
    return outcome;
}

void MmsSendRun::LogAccepted(const MmsSendJob &job, const MediaBatch &batch, const QDateTime &now,
                             MmsSendOutcome &outcome)
{
    MmsBatchNumbers numbers;
    for (int i = batch.first; i < batch.first + batch.size; ++i) {
        const MediaRecipient &recipient = job.recipients.at(i);
        if (recipient.queueId == 0)
            numbers.typed << recipient.number;
        else
            numbers.queueIds << recipient.queueId;
    }
    try {
        if (outcome.logId == -1) {
            outcome.logId = store_.WriteSent(job.pendingId, job.title, now, numbers);
            outcome.loggedFrames = store_.LoggedFrames();
        } else
            store_.LogBatch(outcome.logId, numbers);
    } catch (const SqlError &error) {
        // Sent and charged, but not logged: the run stops and the window names these numbers.
        outcome.logError = error.Text();
        outcome.unloggedNumbers << BatchNumbers(job.recipients, batch);
        abort_ = true;
        return;
    }
    if (host_.typedNumberSent) {
        for (const QString &number : numbers.typed)
            host_.typedNumberSent(number);
    }
}

bool KeepsUnsentAsPending(qint64 pendingId, const MmsSendOutcome &outcome, int recipientsLeft)
{
    return pendingId != -1 && outcome.logId != -1 && recipientsLeft > 0;
}
