#include "messaging/SmsSendLoop.h"

#include "core/CommonSqlError.h"
#include "core/RunMarker.h"
#include "messaging/ClientSeqList.h"
#include "messaging/SmsComposition.h"
#include "messaging/SmsMessages.h"
#include "messaging/SmsSendLogStore.h"

#include <QHash>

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
    accepted_ = AcceptedBatches();
    for (const Group *group : {&mobile, &phs})
        if (!group->members.isEmpty())
            maximum_ += BatchCount(int(group->members.size())) * group->segments;

    qint64 logId = 0;
    try {
        logId = log_.InsertRunning(LogContent(job), SmsSendLogStore::NoteText(job.logNote, job.push, job.schTime),
                                   mobile.segments, startedAt);
    } catch (const SqlError &error) {
        outcome.logError = error.Text();
        return outcome;
    }
    try {
        QStringList typed;
        for (const SmsRecipient &recipient : job.recipients)
            if (recipient.queueId == 0)
                typed << recipient.number;
        log_.WriteRunNumbers(logId, typed, job.holds);
    } catch (const SqlError &error) {
        // Nothing went: the run's row goes.
        outcome.logError = error.Text();
        Finish(job, mobile, logId, outcome);
        return outcome;
    }
    try {
        SendGroup(job, mobile, logId, outcome);
        SendGroup(job, phs, logId, outcome);
    } catch (const SqlError &error) {
        // A statement outside the log's own writes failed with a batch written ahead, perhaps
        // after the service took it: the run ends as a killed one, its batch held by recovery.
        if (outcome.logError.isEmpty())
            outcome.logError = error.Text();
    }
    accepted_.WriteAgain();
    outcome.unloggedNumbers = accepted_.UnloggedNumbers();
    // A failed log write stopped the run even when it went through at the second try: say why.
    if (!accepted_.FirstError().isEmpty() && outcome.logError.isEmpty())
        outcome.logError = accepted_.FirstError();
    outcome.callsLeft = maximum_ - callsMade_;
    Finish(job, mobile, logId, outcome);
    return outcome;
}

void SmsSendLoop::Finish(const SmsSendJob &job, const Group &mobile, qint64 logId, SmsSendOutcome &outcome)
{
    if (!outcome.logError.isEmpty() && wroteAhead_) {
        // A failed log write ended the run: it ends as a killed one, its row running and its
        // marker kept, so that recovery names and holds every number it sent or may have sent.
        RunMarker::Release(SmsSendLogStore::TableName, logId);
        return;
    }
    try {
        if (outcome.sentAnything)
            log_.Finish(logId, LogContent(job), SmsSendLogStore::NoteText(job.logNote, job.push, job.schTime),
                        mobile.segments, int(job.recipients.size()), QDateTime::currentDateTime());
        else
            log_.DeleteRow(logId);
        RunMarker::Clear(SmsSendLogStore::TableName, logId);
    } catch (const SqlError &error) {
        if (outcome.logError.isEmpty())
            outcome.logError = error.Text();
        // The row stays running with the numbers it holds: the next send completes it.
        RunMarker::Release(SmsSendLogStore::TableName, logId);
    }
}

void SmsSendLoop::SendGroup(const SmsSendJob &job, const Group &group, qint64 logId, SmsSendOutcome &outcome)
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
        SendBatch(job, group, batch, logId, outcome);
    }
}

void SmsSendLoop::SendBatch(const SmsSendJob &job, const Group &group, const Batch &batch, qint64 logId,
                            SmsSendOutcome &outcome)
{
    bool writtenAhead = false;
    QList<int> going;
    qint64 after = 0;
    QStringList numbers;
    QString clientSeqList;
    bool accepted = false;
    bool resultUnknown = false;
    for (int s = 0; s < group.segments && !stop_; ++s) {
        const QString text = SegmentText(job.composedText, s, group.segmentChars);
        // The pace first, then the progress step (where a click on the cancel button is read),
        // so that a cancel clicked during a call or the pause stops the run before the next call.
        gateway_.AwaitSendPace();
        ++position_;
        if (host_.progress)
            host_.progress(position_, maximum_);
        for (;;) {
            if (stop_)
                break;
            if (!writtenAhead) {
                if (!WriteAhead(job, batch, logId, going, after, outcome))
                    return;
                writtenAhead = true;
                for (int index : going)
                    numbers << job.recipients.at(index).number;
                // Queue rows another run carries (or that are gone) do not go out with this batch.
                outcome.leftUnsent -= int(batch.members.size() - going.size());
                for (int index : batch.members)
                    if (!going.contains(index))
                        outcome.vanishedNumbers << job.recipients.at(index).number;
                if (going.isEmpty()) {
                    callsMade_ += group.segments - s;
                    return;
                }
            }
            // A vendor send gives no number; 0 is never a ClientSeq of the service.
            quint32 clientSeq = 0;
            ++outcome.calls;
            const int result = Call(job, batch.mobile, numbers, text, clientSeq, batch.isSameBlock);
            if (result == 0) {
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
                if (!LogAccepted(job, going, numbers, logId, after, clientSeqList, first))
                    stop_ = true;
                break;
            }
            outcome.failureNoted = true;
            const bool mayHaveGone = !gateway_.LastSendSurelyNotSent()
                                     && (gateway_.LastSendMayHaveGone() || result == SmsGateway::NoReplyCode);
            const QString question = SmsRetryQuestion(batch.place + QLatin1Char('-') + QString::number(s + 1),
                                                      gateway_.ErrorText(result), result, mayHaveGone);
            if (!host_.askRetry || !host_.askRetry(question)) {
                resultUnknown = mayHaveGone;
                stop_ = true;
                break;
            }
            gateway_.AwaitSendPace();
        }
    }
    ReleaseUnsent(writtenAhead && !accepted, resultUnknown, job, going, logId, after, outcome);
}

void SmsSendLoop::ReleaseUnsent(bool release, bool resultUnknown, const SmsSendJob &job, const QList<int> &going,
                                qint64 logId, qint64 after, SmsSendOutcome &outcome)
{
    if (!release)
        return;
    QStringList numbers;
    for (int index : going)
        numbers << job.recipients.at(index).number;
    try {
        log_.ReleaseBatch(logId, after, job.draftId, numbers, resultUnknown, job.holds);
        if (resultUnknown)
            outcome.unknownNumbers << numbers;
    } catch (const SqlError &error) {
        // The numbers stay in flight: the next send takes them as may-have-gone, never sends them.
        if (outcome.logError.isEmpty())
            outcome.logError = error.Text();
        stop_ = true;
    }
}

bool SmsSendLoop::WriteAhead(const SmsSendJob &job, const Batch &batch, qint64 logId, QList<int> &going,
                             qint64 &after, SmsSendOutcome &outcome)
{
    QList<SmsRecipient> recipients;
    for (int index : batch.members)
        recipients << job.recipients.at(index);
    try {
        const SmsSendLogStore::Ahead ahead = log_.WriteAhead(logId, recipients, job.draftId, job.holds);
        wroteAhead_ = true;
        after = ahead.after;
        going.clear();
        for (int i : ahead.going)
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

bool SmsSendLoop::LogAccepted(const SmsSendJob &job, const QList<int> &going, const QStringList &kept, qint64 logId,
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
    const auto write = [this, logId, after, clientSeqList, dropped] {
        log_.LogAccepted(logId, after, clientSeqList, dropped);
    };
    const bool logged = accepted_.Log(kept, write, write, [&] { log_.LeaveQueue(logId, dropped); });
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
