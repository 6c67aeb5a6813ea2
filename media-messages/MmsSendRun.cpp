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
    accepted_ = AcceptedBatches();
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
    accepted_.WriteAgain();
    outcome.unloggedNumbers = accepted_.UnloggedNumbers();
    // A failed log write stopped the run even when it went through at the second try: say why.
    if (!accepted_.FirstError().isEmpty())
        outcome.logError = accepted_.FirstError();
    outcome.aborted = abort_;
    return outcome;
}

void MmsSendRun::LogAccepted(const MmsSendJob &job, const MediaBatch &batch, const QDateTime &now,
                             MmsSendOutcome &outcome)
{
    MmsBatchNumbers numbers{job.recipients.mid(batch.first, batch.size), true};
    const auto write = [this, &job, &now, &outcome](const MmsBatchNumbers &rows) {
        if (outcome.logId == -1) {
            outcome.logId = store_.WriteSent(job.pendingId, job.title, now, rows);
            outcome.loggedFrames = store_.LoggedFrames();
        } else {
            store_.LogBatch(outcome.logId, rows);
        }
    };
    QList<qint64> queueIds;
    QStringList typed;
    for (const MediaRecipient &recipient : numbers.recipients) {
        if (recipient.queueId == 0)
            typed << recipient.number;
        else
            queueIds << recipient.queueId;
    }
    const bool logged = accepted_.Log(
        BatchNumbers(job.recipients, batch), [&] { write(numbers); },
        [this, &job, &outcome, write, numbers]() mutable {
            numbers.fromQueue = false;
            // A failed first write dropped the frame copies.
            if (outcome.logId == -1)
                store_.StageFrames(job.frames);
            write(numbers);
        },
        [&] { store_.DeleteQueueRows(queueIds); });
    if (!logged)
        abort_ = true;
    if (host_.typedNumberSent) {
        for (const QString &number : typed)
            host_.typedNumberSent(number);
    }
}

bool KeepsUnsentAsPending(qint64 pendingId, const MmsSendOutcome &outcome, int recipientsLeft)
{
    return pendingId != -1 && outcome.logId != -1 && recipientsLeft > 0;
}
