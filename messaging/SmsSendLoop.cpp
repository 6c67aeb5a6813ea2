#include "messaging/SmsSendLoop.h"

#include "core/CommonSqlError.h"
#include "messaging/ClientSeqList.h"
#include "messaging/SmsComposition.h"
#include "messaging/SmsMessages.h"
#include "messaging/SmsSendLogStore.h"

#include <QHash>
#include <QSet>

bool IsPhsNumber(const QString &number)
{
    return !number.startsWith(QLatin1Char('1')) && number.size() > 6;
}

namespace {
int BatchCount(int numbers)
{
    return (numbers - 1) / SmsBatch::Numbers + 1;
}
} // namespace

SmsSendLoop::SmsSendLoop(SmsGateway &gateway, SmsSendLogStore &log, Host host, bool &stopRequested)
    : gateway_(gateway), log_(log), host_(std::move(host)), stop_(stopRequested)
{
}

SmsSendOutcome SmsSendLoop::Run(const SmsSendJob &job, const QDateTime &startedAt)
{
    SmsSendOutcome outcome;
    const int length = int(job.composedText.size());
    Group mobile{{}, SmsSegment::MobileChars, SegmentCount(length, SmsSegment::MobileChars), true};
    Group phs{{}, SmsSegment::PhsChars, SegmentCount(length, SmsSegment::PhsChars), false};
    outcome.mobileSegments = mobile.segments;
    outcome.phsSegments = phs.segments;
    outcome.leftUnsent = int(job.recipients.size());
    for (int i = 0; i < job.recipients.size(); ++i)
        (IsPhsNumber(job.recipients.at(i).number) ? phs : mobile).members << i;

    position_ = 0;
    maximum_ = 0;
    callsMade_ = 0;
    wroteAhead_ = false;
    for (const Group *group : {&mobile, &phs})
        if (!group->members.isEmpty())
            maximum_ += BatchCount(int(group->members.size())) * group->segments;

    SendRun run(log_.Common(), {log_.UserId(), SmsSendLogStore::TableName, QString(),
                                {EarlierSend::FirstWords(LogContent(job)), startedAt}, job.held});
    try {
        QStringList typed;
        for (const SmsRecipient &recipient : job.recipients)
            if (recipient.queueId == 0)
                typed << recipient.number;
        run.Begin(
            [&] {
                return log_.InsertRunningRow(LogContent(job), SmsSendLogStore::NoteText(job.logNote, job.push, job.schTime),
                                             mobile.segments, startedAt);
            },
            typed);
    } catch (const SqlError &error) {
        // Nothing went: the run ends on the error it tells.
        outcome.logError = error.Text();
        run.EndCutShort();
        return outcome;
    }
    try {
        SendGroup(run, job, mobile, outcome);
        SendGroup(run, job, phs, outcome);
    } catch (const SqlError &error) {
        // A statement outside the log's own writes failed with a batch written ahead, perhaps
        // after the service took it: the run ends as a killed one, its batch held by recovery.
        if (outcome.logError.isEmpty())
            outcome.logError = error.Text();
    }
    outcome.unloggedNumbers = run.WriteAcceptedAgain();
    // A failed log write stopped the run even when it went through at the second try: say why.
    if (!run.AcceptedLog().FirstError().isEmpty() && outcome.logError.isEmpty())
        outcome.logError = run.AcceptedLog().FirstError();
    outcome.callsLeft = maximum_ - callsMade_;
    Finish(run, job, mobile, outcome);
    return outcome;
}

void SmsSendLoop::Finish(SendRun &run, const SmsSendJob &job, const Group &mobile, SmsSendOutcome &outcome)
{
    if (!outcome.logError.isEmpty() && wroteAhead_) {
        // A failed log write ended the run: it ends as a killed one, its row running and its
        // marker kept, so that recovery names and holds every number it sent or may have sent.
        run.EndCutShort();
        return;
    }
    const qint64 logId = run.RunId();
    QString error;
    const bool ended = run.End(
        [&] {
            if (outcome.sentAnything)
                log_.FinishRow(logId, LogContent(job), SmsSendLogStore::NoteText(job.logNote, job.push, job.schTime),
                               mobile.segments, int(job.recipients.size()), QDateTime::currentDateTime());
            else
                log_.DeleteRows(logId);
        },
        outcome.callsLeft == 0, &error);
    // The row stays running with the numbers it holds: the next send completes it.
    if (!ended && outcome.logError.isEmpty())
        outcome.logError = error;
}

void SmsSendLoop::SendGroup(SendRun &run, const SmsSendJob &job, const Group &group, SmsSendOutcome &outcome)
{
    const int count = int(group.members.size());
    if (count == 0)
        return;
    const int batches = BatchCount(count);
    for (int b = 0; b < batches && !stop_; ++b) {
        const int size = b == batches - 1 ? count - b * SmsBatch::Numbers : SmsBatch::Numbers;
        Batch batch;
        batch.members = group.members.mid(b * SmsBatch::Numbers, size);
        batch.place = QString::number(b + 1);
        batch.isSameBlock = b == batches - 1 && size < SmsBatch::Numbers && b > 0;
        batch.mobile = group.mobile;
        SendBatch(run, job, group, batch, outcome);
    }
}

void SmsSendLoop::SendBatch(SendRun &run, const SmsSendJob &job, const Group &group, const Batch &batch,
                            SmsSendOutcome &outcome)
{
    QList<int> going;
    qint64 after = 0;
    QStringList numbers;
    QString clientSeqList;
    bool accepted = false;
    bool noneGoing = false;
    bool aheadFailed = false;
    bool stillAhead = false;
    SendCallEnd end = SendCallEnd::Refused;
    // Queue rows another run carries (or that are gone) do not go out with this batch: each is
    // told once, whichever write-ahead of the batch found it gone.
    QSet<int> vanished;
    const auto noteVanished = [&] {
        const QSet<int> goingNow(going.cbegin(), going.cend());
        for (int index : batch.members)
            if (!goingNow.contains(index) && !vanished.contains(index)) {
                vanished.insert(index);
                --outcome.leftUnsent;
                outcome.vanishedNumbers << job.recipients.at(index).number;
            }
    };
    for (int s = 0; s < group.segments && !stop_; ++s) {
        const QString text = SegmentText(job.composedText, s, group.segmentChars);
        // The pace first, then the progress step (where a click on the cancel button is read),
        // so that a cancel clicked during a call or the pause stops the run before the next call.
        gateway_.AwaitSendPace();
        ++position_;
        if (host_.progress)
            host_.progress(position_, maximum_);
        int result = 0;
        quint32 clientSeq = 0;
        SendAttempts attempts;
        attempts.awaitPace = [this] { gateway_.AwaitSendPace(); };
        attempts.call = [&] {
            // A vendor send gives no number; 0 is never a ClientSeq of the service.
            clientSeq = 0;
            ++outcome.calls;
            result = Call(job, batch.mobile, numbers, text, clientSeq, batch.isSameBlock);
            if (result == 0)
                return SendCallEnd::Accepted;
            outcome.failureNoted = true;
            const bool mayHaveGone = !gateway_.LastSendSurelyNotSent()
                                     && (gateway_.LastSendMayHaveGone() || result == SmsGateway::NoReplyCode);
            return mayHaveGone ? SendCallEnd::Unanswered : SendCallEnd::Refused;
        };
        attempts.ask = [&](SendCallEnd failed) {
            // A refused batch that could not be taken back stopped the run.
            if (stop_)
                return false;
            const QString question = SmsRetryQuestion(batch.place + QLatin1Char('-') + QString::number(s + 1),
                                                      gateway_.ErrorText(result), result,
                                                      failed == SendCallEnd::Unanswered);
            const bool again = host_.askRetry && host_.askRetry(question);
            if (!again)
                stop_ = true;
            return again;
        };
        // Until a segment of the batch is accepted, its numbers are written ahead before a call
        // and taken back after a refusal; once one is, the batch is logged.
        if (!accepted) {
            attempts.writeAhead = [&] {
                numbers.clear();
                if (!WriteAhead(run, job, batch, going, after, outcome)) {
                    aheadFailed = true;
                    return false;
                }
                for (int index : going)
                    numbers << job.recipients.at(index).number;
                noteVanished();
                if (going.isEmpty()) {
                    noneGoing = true;
                    return false;
                }
                return true;
            };
            attempts.withdraw = [&] { ReleaseUnsent(run, false, job, going, after, outcome); };
        }
        end = CallUntilAnswered(attempts, stop_, outcome.failureNoted, stillAhead);
        if (aheadFailed)
            return;
        if (noneGoing) {
            callsMade_ += group.segments - s;
            return;
        }
        if (end != SendCallEnd::Accepted)
            break;
        const bool first = !accepted;
        accepted = true;
        ++callsMade_;
        outcome.sentAnything = true;
        ClientSeqList::Append(clientSeqList, clientSeq);
        if (first) {
            outcome.leftUnsent -= int(numbers.size());
            outcome.sentNumbers << numbers;
            // Numbers the gateway dropped as invalid did not go out: they stay unlogged and queued.
            if (numbers.size() < going.size())
                outcome.failureNoted = true;
        }
        if (!LogAccepted(run, job, going, numbers, after, clientSeqList, first)) {
            stop_ = true;
            return;
        }
    }
    if (!accepted && stillAhead) {
        const bool answerLost = end == SendCallEnd::Unanswered;
        ReleaseUnsent(run, answerLost, job, going, after, outcome);
    }
}

void SmsSendLoop::ReleaseUnsent(SendRun &run, bool answerLost, const SmsSendJob &job, const QList<int> &going,
                                qint64 after, SmsSendOutcome &outcome)
{
    QStringList numbers;
    for (int index : going)
        numbers << job.recipients.at(index).number;
    try {
        const qint64 logId = run.RunId();
        run.Withdraw([&] { log_.ReleaseRows(logId, after, job.draftId, numbers); }, numbers, answerLost);
        if (answerLost)
            outcome.unknownNumbers << numbers;
    } catch (const SqlError &error) {
        // The numbers stay in flight: the next send takes them as may-have-gone, never sends them.
        if (outcome.logError.isEmpty())
            outcome.logError = error.Text();
        stop_ = true;
    }
}

bool SmsSendLoop::WriteAhead(SendRun &run, const SmsSendJob &job, const Batch &batch, QList<int> &going,
                             qint64 &after, SmsSendOutcome &outcome)
{
    QList<SmsRecipient> recipients;
    for (int index : batch.members)
        recipients << job.recipients.at(index);
    try {
        SendRun::Ahead ahead(run);
        const SmsSendLogStore::Ahead rows = log_.WriteAheadRows(run.RunId(), recipients, job.draftId);
        QStringList goingNumbers;
        for (int i : rows.going)
            goingNumbers << recipients.at(i).number;
        ahead.Going(goingNumbers);
        ahead.Commit();
        wroteAhead_ = true;
        after = rows.after;
        going.clear();
        for (int i : rows.going)
            going << batch.members.at(i);
    } catch (const SqlError &error) {
        // What cannot be marked does not go out.
        if (outcome.logError.isEmpty())
            outcome.logError = error.Text();
        stop_ = true;
        return false;
    }
    return true;
}

int SmsSendLoop::Call(const SmsSendJob &job, bool mobile, QStringList &numbers, const QString &text,
                      quint32 &clientSeq, bool isSameBlock)
{
    if (job.push)
        return gateway_.SendPushBatch(numbers, text, job.schTime, job.url, clientSeq, isSameBlock);
    if (job.interactive && mobile)
        return gateway_.SendVendorSms(numbers, text, job.schTime);
    return gateway_.SendSmsBatch(numbers, text, clientSeq, job.schTime, isSameBlock);
}

bool SmsSendLoop::LogAccepted(SendRun &run, const SmsSendJob &job, const QList<int> &going, const QStringList &kept,
                              qint64 after, const QString &clientSeqList, bool firstSegment)
{
    QHash<QString, int> remaining;
    for (const QString &number : kept)
        ++remaining[number];
    QStringList dropped;
    QStringList typedNumbers;
    for (int index : going) {
        const SmsRecipient &recipient = job.recipients.at(index);
        int &left = remaining[recipient.number];
        if (left == 0) {
            dropped << recipient.number;
            continue;
        }
        --left;
        if (recipient.queueId == 0)
            typedNumbers << recipient.number;
    }
    const qint64 logId = run.RunId();
    const auto write = [this, logId, after, clientSeqList, dropped] {
        log_.LogAccepted(logId, after, clientSeqList, dropped);
    };
    const bool logged = run.Accepted(kept, write, write, [&] { log_.LeaveQueue(logId, dropped); });
    // Only the first accepted segment of a batch takes its typed numbers out of the box.
    if (host_.typedNumberSent && firstSegment)
        for (const QString &number : typedNumbers)
            host_.typedNumberSent(number);
    return logged;
}

QString SmsSendLoop::LogContent(const SmsSendJob &job)
{
    return job.push ? job.composedText + QStringLiteral("(WAP网址:") + job.url + QLatin1Char(')') : job.composedText;
}
