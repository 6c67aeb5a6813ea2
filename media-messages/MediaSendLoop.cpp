#include "media-messages/MediaSendLoop.h"

#include "core/CommonSqlError.h"
#include "core/PathList.h"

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

void MediaSendLoop::LogAccepted(const MediaSendJob &job, const MediaBatch &batch, qint64 logId, quint32 clientSeq)
{
    QStringList typed;
    QList<qint64> queueIds;
    for (int i = batch.first; i < batch.first + batch.size; ++i) {
        const MediaRecipient &recipient = job.recipients.at(i);
        if (recipient.queueId == 0)
            typed << recipient.number;
        else
            queueIds << recipient.queueId;
    }
    log_.LogBatch(logId, typed, queueIds, clientSeq);
    if (host_.typedNumberSent) {
        for (const QString &number : typed)
            host_.typedNumberSent(number);
    }
}

MediaSendOutcome MediaSendLoop::Run(const MediaSendJob &job, const QDateTime &now)
{
    MediaSendOutcome outcome;
    const QList<MediaBatch> batches = PlanMediaBatches(int(job.recipients.size()), job.kind == MediaKind::Fax);
    const qint64 logId = log_.InsertRunningRow();
    const auto noteError = [&outcome](const SqlError &error) {
        if (outcome.logError.isEmpty())
            outcome.logError = error.Text();
    };
    try {
        for (int k = 0; k < batches.size() && !abort_; ++k)
            SendBatch(job, batches, k, logId, outcome);
    } catch (const SqlError &error) {
        noteError(error);
        abort_ = true;
    }
    // What was logged before a failed statement still completes the message.
    try {
        Finish(job, logId, now, outcome);
    } catch (const SqlError &error) {
        noteError(error);
    }
    outcome.aborted = abort_;
    try {
        log_.DeleteRunningRow(logId);
    } catch (const SqlError &error) {
        noteError(error);
    }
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
            try {
                LogAccepted(job, batch, logId, clientSeq);
            } catch (const SqlError &) {
                outcome.unloggedNumbers << numbers;
                throw;
            }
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
    MediaLogFields fields;
    if (job.kind == MediaKind::Fax) {
        // Only the document that went out: the composer may hold more from a logged fax.
        fields = {{QStringLiteral("标题"), job.title},
                  {QStringLiteral("简要内容"), job.content},
                  {QStringLiteral("传真文档"), FileListText({job.file})},
                  {QStringLiteral("发件人"), job.senderName},
                  {QStringLiteral("收件人"), job.receiverName}};
    } else {
        fields = {{QStringLiteral("语音标题"), job.title}, {QStringLiteral("文本内容"), job.content}};
    }
    log_.CompleteSent(logId, fields, now);
}
