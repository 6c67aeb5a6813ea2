/*
 * Sends a fax or voice job in batches and keeps its log row in step with what went out. Run opens
 * the row, then passes each planned batch to SendBatch, which wraps the database and gateway steps
 * as callbacks. SendMediaBatch drives these through CallUntilAnswered, and an accepted batch goes
 * on to LogMediaAccepted. The numbers are committed to the log before their call, so an
 * interruption still leaves a trace of them. The outcome collects errors and withheld numbers for
 * the end texts, and the stop flag is held by reference, so the caller and the steps here share
 * it.
 */
#include "media-messages/MediaSendLoop.h"

#include "core/CommonSqlError.h"
#include "core/PathList.h"
#include "messaging/HandlerErrors.h"
#include "messaging/SmsGateway.h"
#include "messaging/SmsMessages.h"

#include <algorithm>

// The count is a division rounded up: 250 recipients give (249 / 100) + 1 = 3 batches, starting at
// 0, 100 and 200 with sizes 100, 100 and 50. Zero or a negative count gives an empty plan.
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
        // With 250 recipients the 50 at the end are flagged. With 200 the last batch is full, and
        // with 50 there is no batch before it (k is 0), so neither is flagged.
        batch.sameBlock = flagTail && k + 1 == count && k > 0 && batch.size != MediaBatchSize::Numbers;
        batches << batch;
    }
    return batches;
}

namespace {

// Appends in order and skips what the list already holds, including repeats within numbers itself.
// A batch written ahead again for a retry can therefore report the same number without listing it
// twice.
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
        // Both fields must match: typed recipients share queueId 0, so the id alone would take any
        // typed number for any other.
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

// Example: with 3 numbers of unknown result and 2 held ones left out, numbersLeft 5 adds nothing,
// while 6 means one more number is still listed and adds leftNumbers.
QString MediaRunEndText(const QString &stoppedLine, const QString &endedLine, const QString &leftNumbers,
                        int numbersLeft, const MediaSendOutcome &outcome)
{
    // Held numbers the user left out before the start stopped nothing: the run went to its end.
    const bool stopped = outcome.aborted || !outcome.resultUnknown.isEmpty() || !outcome.vanished.isEmpty();
    QString text = stopped ? stoppedLine : endedLine;
    // Held numbers left out on the user's word did not fail: MediaRunEndNumbers names them.
    if (numbersLeft > outcome.resultUnknown.size() + outcome.heldLeftOut.All().size())
        text += leftNumbers;
    return text.trimmed();
}

QString MediaRunEndNumbers(const MediaSendOutcome &outcome)
{
    return SmsEndNumbers(outcome.resultUnknown, outcome.vanished, outcome.heldLeftOut);
}

// The locals below are shared with the callbacks by reference and tell afterwards why the attempts
// ended: nothing to send, a declined retry, or a lost answer. The callbacks are optional except
// call, withdraw and question.
bool SendMediaBatch(const MediaSendHost &host, bool &stop, int position, int count, const MediaBatchSend &send,
                    MediaSendOutcome &outcome)
{
    // The pace first, then the progress step: a 取消 clicked during the call or the pause is read
    // before the next call.
    if (send.awaitPace)
        send.awaitPace();
    if (host.progress)
        host.progress(position, count);
    int code = 0;
    bool noneGoing = false;
    bool declined = false;
    SendAttempts attempts;
    attempts.awaitPace = send.awaitPace;
    attempts.writeAhead = [&] {
        try {
            // Without a beforeCall the batch counts as having something to send.
            noneGoing = send.beforeCall && !send.beforeCall();
        } catch (const SqlError &error) {
            // Noted here and thrown on: Run sees writeAheadError set and does not report the same
            // error a second time as a log error.
            outcome.writeAheadError = error.Text();
            throw;
        }
        return !noneGoing;
    };
    attempts.call = [&] {
        code = send.call();
        if (code == 0)
            return SendCallEnd::Accepted;
        // Only a missing reply leaves the result open. Without a surelyNotSent callback, or when
        // it answers false, the call is treated as one that may have gone.
        const bool mayHaveGone = code == SmsGateway::NoReplyCode && !(send.surelyNotSent && send.surelyNotSent());
        return mayHaveGone ? SendCallEnd::Unanswered : SendCallEnd::Refused;
    };
    attempts.withdraw = [&] { send.withdraw(false); };
    attempts.ask = [&](SendCallEnd) {
        // A host without askRetry counts as a no, so a refused batch is not repeated endlessly.
        declined = !host.askRetry || !host.askRetry(send.question(code));
        return !declined;
    };
    bool stillAhead = false;
    const SendCallEnd end = CallUntilAnswered(attempts, stop, outcome.failureSeen, stillAhead);
    if (end == SendCallEnd::Accepted)
        return true;
    // stop stays as it is here: a batch whose numbers are all gone is passed over and the run goes
    // on with the next one.
    if (noneGoing)
        return false;
    if (stillAhead) {
        // Given up, or stopped, with the answer lost: it may have gone, so it is taken back held.
        const QStringList numbers = send.numbers ? send.numbers() : QStringList();
        send.withdraw(end == SendCallEnd::Unanswered);
        if (end == SendCallEnd::Unanswered)
            NoteOnce(outcome.resultUnknown, numbers);
    }
    // Set only after the withdrawal above. Being the caller's own flag, it also ends the loop over
    // the batches in Run.
    if (declined)
        stop = true;
    return false;
}

// The gateway, the log and the flag are kept as references and must outlive this object; the host
// callbacks are its own.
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

// The steps do not depend on each other's success: the service has already taken the numbers, so a
// failed log write must not keep them in the queue or in the typed list. The first error of each
// kind is kept.
void LogMediaAccepted(SendRun &run, const QList<MediaRecipient> &sent, const std::function<void()> &write,
                      const std::function<void()> &leaveQueue, const MediaSendHost &host, bool &stop,
                      MediaSendOutcome &outcome)
{
    if (!run.Accepted(RecipientNumbers(sent), write, write, [] {})) {
        if (outcome.logError.isEmpty())
            outcome.logError = run.AcceptedLog().FirstError();
        stop = true;
    }
    try {
        leaveQueue();
    } catch (const SqlError &error) {
        // The rows stay marked: the next send takes them out unsent.
        if (outcome.queueError.isEmpty())
            outcome.queueError = error.Text();
        stop = true;
    }
    if (host.typedNumberSent) {
        for (const MediaRecipient &recipient : sent) {
            if (recipient.queueId == 0)
                host.typedNumberSent(recipient.number);
        }
    }
}

void MediaSendLoop::LogAccepted(SendRun &run, const QList<MediaRecipient> &sent, quint32 clientSeq,
                                MediaSendOutcome &outcome)
{
    // logId and clientSeq are captured by value because Run may repeat the write through
    // WriteAcceptedAgain, when the locals of SendBatch no longer exist.
    const qint64 logId = run.RunId();
    // The numbers stand in the log already; a failure here stops the run and loses nothing.
    LogMediaAccepted(run, sent, [this, logId, clientSeq] { log_.SetClientSeq(logId, clientSeq); },
                     [this, logId] { log_.LeaveQueue(logId); }, host_, abort_, outcome);
}

namespace {

// What a hold tells of the message: a fax's title (or its content), a voice message's text.
EarlierSend SendOf(const MediaSendJob &job, const QDateTime &now)
{
    // A fax with a blank title falls back to its content; a voice message with empty text falls
    // back to its title on the next line.
    const QString text = job.kind == MediaKind::Fax && !job.title.trimmed().isEmpty() ? job.title : job.content;
    return {EarlierSend::FirstWords(text.isEmpty() ? job.title : text), now};
}

} // namespace

MediaSendOutcome MediaSendLoop::Run(const MediaSendJob &job, const QDateTime &now)
{
    MediaSendOutcome outcome;
    const QList<MediaBatch> batches = PlanMediaBatches(int(job.recipients.size()), job.kind == MediaKind::Fax);
    const auto noteError = [&outcome](const SqlError &error) {
        if (outcome.logError.isEmpty())
            outcome.logError = error.Text();
    };
    // Reset for each run, so that an earlier run of the same object does not decide how this one
    // ends.
    wroteAhead_ = false;
    SendRun run(log_.Common(), {log_.UserId(), log_.Tables().log, QString(), SendOf(job, now), job.held});
    try {
        run.Begin([&] { return log_.InsertRunningRow(MessageFields(job), now); }, TypedNumbers(job.recipients));
    } catch (const SqlError &) {
        // Nothing went: the run ends on the error its caller tells.
        run.EndCutShort();
        throw;
    }
    try {
        for (int k = 0; k < batches.size() && !abort_; ++k)
            SendBatch(run, job, batches, k, outcome);
    } catch (const SqlError &error) {
        // An error from the write ahead has its own field already; any other, such as a failed
        // withdrawal, becomes the log error.
        if (outcome.writeAheadError.isEmpty())
            noteError(error);
        abort_ = true;
    }
    if (!run.WriteAcceptedAgain().isEmpty() && outcome.logError.isEmpty())
        outcome.logError = run.AcceptedLog().FirstError();
    // A stop that came with the last call in flight held nothing back.
    outcome.aborted = abort_ && outcome.acceptedBatches < batches.size();
    // A run a failed statement ended after it wrote numbers ahead stays running with its marker,
    // as a killed run: recovery names and holds every number it sent or may have sent.
    if (RunFailed(outcome) && wroteAhead_) {
        run.EndCutShort();
        return outcome;
    }
    const qint64 logId = run.RunId();
    QString error;
    // Reached also after a failure before anything was written ahead: sentAnything is then false
    // and the row is deleted with its number rows.
    const bool ended = run.End(
        [&] {
            if (outcome.sentAnything)
                log_.CompleteRow(logId, MessageFields(job), now);
            else
                log_.DeleteRows(logId);
        },
        !outcome.aborted, &error);
    if (!ended && outcome.logError.isEmpty())
        outcome.logError = error;
    return outcome;
}

// going and clientSeq tie the callbacks together: beforeCall fills going, and the call, the
// withdrawal and the logging then use that same list. If 3 of 100 recipients are gone, 97 numbers
// are sent, withdrawn or logged.
void MediaSendLoop::SendBatch(SendRun &run, const MediaSendJob &job, const QList<MediaBatch> &batches, int k,
                              MediaSendOutcome &outcome)
{
    const MediaBatch &batch = batches.at(k);
    const QList<MediaRecipient> recipients = job.recipients.mid(batch.first, batch.size);
    QList<MediaRecipient> going;
    quint32 clientSeq = 0;
    const qint64 logId = run.RunId();
    MediaBatchSend send;
    send.awaitPace = [this] { gateway_.AwaitSendPace(); };
    send.beforeCall = [&] {
        SendRun::Ahead ahead(run);
        going = log_.WriteAheadRows(logId, recipients, job.pendingId);
        ahead.Going(RecipientNumbers(going));
        ahead.Commit();
        // Set only once Commit has returned: if a write fails earlier, this batch does not make
        // the run count as having written ahead.
        wroteAhead_ = true;
        NoteVanished(recipients, going, outcome);
        return !going.isEmpty();
    };
    send.withdraw = [&](bool answerLost) {
        run.Withdraw([&] { log_.WithdrawRows(logId, going, job.pendingId); }, RecipientNumbers(going), answerLost);
    };
    send.numbers = [&] { return RecipientNumbers(going); };
    send.call = [&] {
        // Cleared for each attempt, so a retry cannot carry over the number of the attempt before
        // it.
        clientSeq = 0;
        return Call(job, RecipientNumbers(going), batch.sameBlock, clientSeq);
    };
    send.question = [&](int code) { return FailureQuestion(job.kind, k + 1, gateway_.ErrorText(code), code); };
    send.surelyNotSent = [this] { return gateway_.LastSendSurelyNotSent(); };
    if (!SendMediaBatch(host_, abort_, k + 1, int(batches.size()), send, outcome))
        return;
    // Set before the logging, so that a log failure there is told as one after sending, and Run
    // completes the row instead of deleting it.
    outcome.sentAnything = true;
    ++outcome.acceptedBatches;
    LogAccepted(run, going, clientSeq, outcome);
}
