#include "media-messages/MediaSendLoop.h"

#include "core/CommonSqlError.h"
#include "core/PathList.h"
#include "core/RunMarker.h"

QList<MediaBatch> PlanMediaBatches(int recipients, bool flagTail)
{
    QList<MediaBatch> batches;
    if (recipients <= 0)
        return batches;
    const int count = (recipients - 1) / MediaBatchSize::Numbers + 1;
    for (int k = 0; k < count; ++k) {
        MediaBatch batch;
        batch.first = k * MediaBatchSize::Numbers;
        batch.size = k + 1 < count ? MediaBatchSize::Numbers : recipients - batch.first;
        batch.sameBlock = flagTail && k + 1 == count && k > 0 && batch.size != MediaBatchSize::Numbers;
        batches << batch;
    }
    return batches;
}

QStringList BatchNumbers(const QList<MediaRecipient> &recipients, const MediaBatch &batch)
{
    QStringList numbers;
    for (int i = batch.first; i < batch.first + batch.size; ++i)
        numbers << recipients.at(i).number;
    return numbers;
}

QString LogFailureMessage(const QString &prefix, const MediaSendOutcome &outcome)
{
    QString text = prefix + outcome.logError;
    if (!outcome.unloggedNumbers.isEmpty())
        text += QStringLiteral("\r\n") + AcceptedBatches::UnloggedText(outcome.unloggedNumbers);
    return text;
}

MediaSendLoop::MediaSendLoop(MediaGateway &gateway, MediaSendLog &log, Host host, bool &abortRequested)
    : gateway_(gateway), log_(log), host_(std::move(host)), abort_(abortRequested)
{
}

QString MediaSendLoop::FailureQuestion(MediaKind kind, int batchNumber, const QString &errorText, int code)
{
    const QString what = kind == MediaKind::Fax ? QStringLiteral("件传真发送失败。原因：")
                                                : QStringLiteral("条语音发送失败。原因：");
    return QStringLiteral("第") + QString::number(batchNumber) + what + errorText + QStringLiteral("(")
           + QString::number(code) + QStringLiteral(")")
           + QStringLiteral("\r\n是否继续重发该条?选择'是'继续发送，选择'否'结束发送");
}

int MediaSendLoop::Call(const MediaSendJob &job, const QStringList &numbers, bool sameBlock, quint32 &clientSeq)
{
    if (job.kind == MediaKind::Fax)
        return gateway_.SendFaxBatch(numbers, job.senderName, job.receiverName, job.title, job.content, job.schedule,
                                     job.file, sameBlock, clientSeq);
    return gateway_.SendVoiceBatch(numbers, job.content, job.schedule, job.file, clientSeq);
}

namespace {

MediaLogFields MessageFields(const MediaSendJob &job)
{
    if (job.kind == MediaKind::Fax) {
        // Only the document that went out: the composer may hold more from a logged fax.
        return {{QStringLiteral("标题"), job.title},
                {QStringLiteral("简要内容"), job.content},
                {QStringLiteral("传真文档"), FileListText({job.file})},
                {QStringLiteral("发件人"), job.senderName},
                {QStringLiteral("收件人"), job.receiverName}};
    }
    return {{QStringLiteral("语音标题"), job.title}, {QStringLiteral("文本内容"), job.content}};
}

} // namespace

void MediaSendLoop::LogAccepted(const MediaSendJob &job, const MediaBatch &batch, qint64 logId, quint32 clientSeq)
{
    const QList<MediaRecipient> recipients = job.recipients.mid(batch.first, batch.size);
    QStringList typed;
    QList<qint64> queueIds;
    for (const MediaRecipient &recipient : recipients) {
        if (recipient.queueId == 0)
            typed << recipient.number;
        else
            queueIds << recipient.queueId;
    }
    const bool logged = accepted_.Log(
        BatchNumbers(job.recipients, batch), [&] { log_.LogBatch(logId, typed, queueIds, clientSeq); },
        [this, logId, recipients, clientSeq] { log_.LogRecipients(logId, recipients, clientSeq); },
        [&] { log_.DeleteQueueRows(queueIds); });
    if (!logged)
        abort_ = true;
    if (host_.typedNumberSent) {
        for (const QString &number : typed)
            host_.typedNumberSent(number);
    }
}

MediaSendOutcome MediaSendLoop::Run(const MediaSendJob &job, const QDateTime &now)
{
    MediaSendOutcome outcome;
    accepted_ = AcceptedBatches();
    const QList<MediaBatch> batches = PlanMediaBatches(int(job.recipients.size()), job.kind == MediaKind::Fax);
    const auto noteError = [&outcome](const SqlError &error) {
        if (outcome.logError.isEmpty())
            outcome.logError = error.Text();
    };
    try {
        log_.CompleteInterrupted();
    } catch (const SqlError &) {
        // Tried again at the next run.
    }
    const qint64 logId = log_.InsertRunningRow(MessageFields(job), now);
    try {
        for (int k = 0; k < batches.size() && !abort_; ++k)
            SendBatch(job, batches, k, logId, outcome);
    } catch (const SqlError &error) {
        noteError(error);
        abort_ = true;
    }
    accepted_.WriteAgain();
    outcome.unloggedNumbers = accepted_.UnloggedNumbers();
    // A failed log write stopped the run even when it went through at the second try: say why.
    if (outcome.logError.isEmpty() && !accepted_.FirstError().isEmpty())
        outcome.logError = accepted_.FirstError();
    // What was logged before a failed statement still completes the message. A row that cannot
    // be completed stays running: the next run completes it with the numbers it holds.
    try {
        Finish(job, logId, now, outcome);
        RunMarker::Clear(log_.Tables().log, logId);
    } catch (const SqlError &error) {
        noteError(error);
        RunMarker::Release(log_.Tables().log, logId);
    }
    outcome.aborted = abort_;
    return outcome;
}

void MediaSendLoop::SendBatch(const MediaSendJob &job, const QList<MediaBatch> &batches, int k, qint64 logId,
                              MediaSendOutcome &outcome)
{
    const MediaBatch &batch = batches.at(k);
    const QStringList numbers = BatchNumbers(job.recipients, batch);
    if (host_.progress)
        host_.progress(k + 1, int(batches.size()));
    for (;;) {
        quint32 clientSeq = 0;
        const int result = Call(job, numbers, batch.sameBlock, clientSeq);
        if (result == 0) {
            outcome.sentAnything = true;
            LogAccepted(job, batch, logId, clientSeq);
            return;
        }
        outcome.failureSeen = true;
        const QString question = FailureQuestion(job.kind, k + 1, gateway_.ErrorText(result), result);
        if (!host_.askRetry || !host_.askRetry(question)) {
            abort_ = true;
            return;
        }
    }
}

void MediaSendLoop::Finish(const MediaSendJob &job, qint64 logId, const QDateTime &now, MediaSendOutcome &outcome)
{
    if (!outcome.sentAnything) {
        log_.DeleteMessage(logId);
        return;
    }
    log_.CompleteSent(logId, MessageFields(job), now);
}
