#include "media-messages/MediaSendLoop.h"

#include "core/CommonSqlError.h"
#include "core/PathList.h"
#include "core/RunMarker.h"
#include "messaging/HandlerErrors.h"
#include "messaging/SmsGateway.h"
#include "messaging/SmsMessages.h"

#include <algorithm>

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

QString MediaMessageKey(const MediaSendJob &job)
{
    // What the recipient gets: a voice message's title is only logged.
    if (job.kind == MediaKind::Voice)
        return SendMessageKey::Of({QStringLiteral("voice"), job.content}, {job.file});
    return SendMessageKey::Of({QStringLiteral("fax"), job.title, job.content, job.senderName, job.receiverName},
                              {job.file});
}

namespace {

void NoteOnce(QStringList &list, const QStringList &numbers)
{
    for (const QString &number : numbers) {
        if (!list.contains(number))
            list << number;
    }
}

} // namespace

void NoteVanished(const QList<MediaRecipient> &batch, const QList<MediaRecipient> &going, MediaSendOutcome &outcome)
{
    QStringList gone;
    for (const MediaRecipient &recipient : batch) {
        const bool went = std::any_of(going.cbegin(), going.cend(), [&recipient](const MediaRecipient &sent) {
            return sent.queueId == recipient.queueId && sent.number == recipient.number;
        });
        if (!went)
            gone << recipient.number;
    }
    NoteOnce(outcome.vanished, gone);
}

QString LogFailureMessage(const QString &sentPrefix, const MediaSendOutcome &outcome)
{
    // "…已发出" only when something did go out.
    return (outcome.sentAnything ? sentPrefix : HandlerError::SaveFailed) + outcome.logError;
}

bool RunFailed(const MediaSendOutcome &outcome)
{
    return !outcome.logError.isEmpty() || !outcome.writeAheadError.isEmpty() || !outcome.queueError.isEmpty();
}

QString RunNoticeText(const MediaSendOutcome &outcome)
{
    QStringList notices;
    if (!outcome.writeAheadError.isEmpty())
        notices << WriteAheadFailedText + outcome.writeAheadError;
    // After a failed log write the sent numbers are not "记入发送记录": that line would say the
    // opposite of the log failure's about the same send.
    if (!outcome.queueError.isEmpty() && outcome.logError.isEmpty())
        notices << QueueNotEmptiedText + outcome.queueError;
    return notices.join(QStringLiteral("\r\n"));
}

QString RunFailureText(const QString &sentPrefix, const MediaSendOutcome &outcome)
{
    QStringList lines;
    if (!outcome.logError.isEmpty())
        lines << LogFailureMessage(sentPrefix, outcome);
    if (const QString notice = RunNoticeText(outcome); !notice.isEmpty())
        lines << notice;
    return lines.join(QStringLiteral("\r\n"));
}

QString MediaRunEndText(const QString &stoppedLine, const QString &endedLine, const QString &leftNumbers,
                        int numbersLeft, const MediaSendOutcome &outcome)
{
    // Held numbers the user left out before the start stopped nothing: the run went to its end.
    const bool stopped = outcome.aborted || !outcome.resultUnknown.isEmpty() || !outcome.vanished.isEmpty();
    QString text = stopped ? stoppedLine : endedLine;
    // Held numbers left out on the user's word did not fail: MediaRunEndNumbers names them.
    if (numbersLeft > outcome.resultUnknown.size() + outcome.heldLeftOut.size())
        text += leftNumbers;
    return text.trimmed();
}

QString MediaRunEndNumbers(const MediaSendOutcome &outcome)
{
    return SmsEndNumbers(outcome.resultUnknown, outcome.vanished, outcome.heldLeftOut);
}

bool SendMediaBatch(const MediaSendHost &host, bool &stop, int position, int count, const MediaBatchSend &send,
                    MediaSendOutcome &outcome)
{
    // The pace first, then the progress step: a 取消 clicked during the call or the pause is read
    // before the next call.
    if (send.awaitPace)
        send.awaitPace();
    if (host.progress)
        host.progress(position, count);
    for (;;) {
        if (stop)
            return false;
        try {
            if (send.beforeCall && !send.beforeCall())
                return false;
        } catch (const SqlError &error) {
            outcome.writeAheadError = error.Text();
            throw;
        }
        const int result = send.call();
        if (result == 0)
            return true;
        outcome.failureSeen = true;
        if (send.refused)
            send.refused();
        if (!host.askRetry || !host.askRetry(send.question(result))) {
            if (result == SmsGateway::NoReplyCode && !(send.surelyNotSent && send.surelyNotSent()) && send.numbers)
                NoteOnce(outcome.resultUnknown, send.numbers());
            stop = true;
            return false;
        }
        if (send.awaitPace)
            send.awaitPace();
    }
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

void MediaSendLoop::LogAccepted(const QList<MediaRecipient> &sent, qint64 logId, quint32 clientSeq,
                                MediaSendOutcome &outcome)
{
    // The numbers stand in the log already; a failure here stops the run and loses nothing.
    try {
        log_.SetClientSeq(logId, clientSeq);
    } catch (const SqlError &error) {
        if (outcome.logError.isEmpty())
            outcome.logError = error.Text();
        abort_ = true;
    }
    try {
        log_.LeaveQueue(logId);
    } catch (const SqlError &error) {
        // The rows stay marked: the next send takes them out unsent.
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

MediaSendOutcome MediaSendLoop::Run(const MediaSendJob &job, const QDateTime &now)
{
    MediaSendOutcome outcome;
    const QList<MediaBatch> batches = PlanMediaBatches(int(job.recipients.size()), job.kind == MediaKind::Fax);
    const auto noteError = [&outcome](const SqlError &error) {
        if (outcome.logError.isEmpty())
            outcome.logError = error.Text();
    };
    wroteAhead_ = false;
    const qint64 logId = log_.InsertRunningRow(MessageFields(job), now);
    try {
        log_.WriteRunNumbers(logId, job.recipients, job.holds);
    } catch (const SqlError &) {
        // Nothing went: the run's row goes with its marker, else the next run completes it.
        try {
            log_.DeleteMessage(logId);
            RunMarker::Clear(log_.Tables().log, logId);
        } catch (const SqlError &) {
            RunMarker::Release(log_.Tables().log, logId);
        }
        throw;
    }
    try {
        for (int k = 0; k < batches.size() && !abort_; ++k)
            SendBatch(job, batches, k, logId, outcome);
    } catch (const SqlError &error) {
        if (outcome.writeAheadError.isEmpty())
            noteError(error);
        abort_ = true;
    }
    // A run a failed statement ended after it wrote numbers ahead, and a row that cannot be
    // completed, stay running with their markers, as a killed run: recovery names and holds
    // every number they sent or may have sent.
    bool finished = false;
    if (!RunFailed(outcome) || !wroteAhead_) {
        try {
            Finish(job, logId, now, outcome);
            RunMarker::Clear(log_.Tables().log, logId);
            finished = true;
        } catch (const SqlError &error) {
            noteError(error);
        }
    }
    if (!finished)
        RunMarker::Release(log_.Tables().log, logId);
    // A stop that came with the last call in flight held nothing back.
    outcome.aborted = abort_ && outcome.acceptedBatches < batches.size();
    return outcome;
}

void MediaSendLoop::SendBatch(const MediaSendJob &job, const QList<MediaBatch> &batches, int k, qint64 logId,
                              MediaSendOutcome &outcome)
{
    const MediaBatch &batch = batches.at(k);
    const QList<MediaRecipient> recipients = job.recipients.mid(batch.first, batch.size);
    QList<MediaRecipient> going;
    quint32 clientSeq = 0;
    MediaBatchSend send;
    send.awaitPace = [this] { gateway_.AwaitSendPace(); };
    send.beforeCall = [&] {
        going = log_.WriteAhead(logId, recipients, job.pendingId, job.holds);
        wroteAhead_ = true;
        NoteVanished(recipients, going, outcome);
        return !going.isEmpty();
    };
    send.refused = [&] { log_.Withdraw(logId, going, job.pendingId); };
    send.numbers = [&] { return RecipientNumbers(going); };
    send.call = [&] {
        clientSeq = 0;
        return Call(job, RecipientNumbers(going), batch.sameBlock, clientSeq);
    };
    send.question = [&](int code) { return FailureQuestion(job.kind, k + 1, gateway_.ErrorText(code), code); };
    send.surelyNotSent = [this] { return gateway_.LastSendSurelyNotSent(); };
    if (!SendMediaBatch(host_, abort_, k + 1, int(batches.size()), send, outcome))
        return;
    outcome.sentAnything = true;
    ++outcome.acceptedBatches;
    LogAccepted(going, logId, clientSeq, outcome);
}

void MediaSendLoop::Finish(const MediaSendJob &job, qint64 logId, const QDateTime &now, MediaSendOutcome &outcome)
{
    if (!outcome.sentAnything) {
        log_.DeleteMessage(logId);
        return;
    }
    log_.CompleteSent(logId, MessageFields(job), now);
}
