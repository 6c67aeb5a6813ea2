#include "messaging/SmsSendLoop.h"

#include "core/CommonSqlError.h"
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

SmsSendOutcome SmsSendLoop::Run(const SmsSendJob &job, const QDateTime &now)
{
    SmsSendOutcome outcome;
    const int length = int(job.composedText.size());
    Group mobile{{}, SmsSegment::MobileChars, SegmentCount(length, SmsSegment::MobileChars), true};
    Group phs{{}, SmsSegment::PhsChars, SegmentCount(length, SmsSegment::PhsChars), false};
    outcome.mobileSegments = mobile.segments;
    outcome.phsSegments = phs.segments;
    for (int i = 0; i < job.recipients.size(); ++i)
        (IsPhsNumber(job.recipients.at(i).number) ? phs : mobile).members << i;

    position_ = 0;
    maximum_ = 0;
    sentNumbers_.clear();
    for (const Group *group : {&mobile, &phs})
        if (!group->members.isEmpty())
            maximum_ += BatchCount(int(group->members.size())) * group->segments;

    qint64 logId = 0;
    try {
        logId = log_.InsertPlaceholder();
    } catch (const SqlError &error) {
        outcome.logError = error.Text();
        return outcome;
    }
    SendGroup(job, mobile, logId, outcome);
    SendGroup(job, phs, logId, outcome);
    Finish(job, mobile, logId, now, outcome);
    try {
        log_.DeletePlaceholders();
    } catch (const SqlError &) {
        // Only rows of interrupted sends are left; the next send removes them.
    }
    return outcome;
}

void SmsSendLoop::Finish(const SmsSendJob &job, const Group &mobile, qint64 logId, const QDateTime &now,
                         SmsSendOutcome &outcome)
{
    try {
        if (!outcome.sentAnything) {
            log_.DeleteRow(logId);
            return;
        }
        QString content = job.composedText;
        if (job.push)
            content += QStringLiteral("(WAP网址:") + job.url + QLatin1Char(')');
        log_.Finish(logId, content, SmsSendLogStore::NoteText(job.logNote, job.push, job.schTime), mobile.segments,
                    int(job.recipients.size()), now);
    } catch (const SqlError &error) {
        if (outcome.logError.isEmpty())
            outcome.logError = error.Text();
        if (!outcome.sentAnything)
            return;
        // Without its final row the send has no log at all: every number sent is told.
        outcome.unloggedNumbers = sentNumbers_;
        try {
            log_.DeleteRow(logId);
        } catch (const SqlError &) {
            // The placeholder and its numbers stay for the next send's cleanup.
        }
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
        const bool isSameBlock = b == batches - 1 && size < SmsBatch::Numbers && b > 0;
        const QList<int> batch = group.members.mid(b * SmsBatch::Numbers, size);
        QStringList numbers;
        for (int index : batch)
            numbers << job.recipients.at(index).number;

        QString clientSeqList;
        bool accepted = false;
        for (int s = 0; s < group.segments && !stop_; ++s) {
            const QString text = SegmentText(job.composedText, s, group.segmentChars);
            ++position_;
            if (host_.progress)
                host_.progress(position_, maximum_);
            for (;;) {
                // A vendor send gives no number; 0 is never a ClientSeq of the service.
                quint32 clientSeq = 0;
                ++outcome.calls;
                const int result = Call(job, group.mobile, numbers, text, clientSeq, isSameBlock);
                if (result == 0) {
                    accepted = true;
                    outcome.sentAnything = true;
                    ClientSeqList::Append(clientSeqList, clientSeq);
                    break;
                }
                outcome.failureNoted = true;
                const QString question = SmsRetryQuestion(QStringLiteral("%1-%2").arg(b + 1).arg(s + 1),
                                                          gateway_.ErrorText(result), result);
                if (host_.askRetry && host_.askRetry(question))
                    continue;
                stop_ = true;
                break;
            }
        }
        if (accepted) {
            // Numbers the gateway dropped as invalid did not go out: they stay unlogged and queued.
            if (numbers.size() < batch.size())
                outcome.failureNoted = true;
            LogBatch(job, batch, numbers, logId, clientSeqList, outcome);
        }
    }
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

void SmsSendLoop::LogBatch(const SmsSendJob &job, const QList<int> &batch, const QStringList &kept, qint64 logId,
                           const QString &clientSeqList, SmsSendOutcome &outcome)
{
    QHash<QString, int> remaining;
    for (const QString &number : kept)
        ++remaining[number];
    QStringList typedNumbers;
    QList<qint64> queueIds;
    for (int index : batch) {
        const SmsRecipient &recipient = job.recipients.at(index);
        int &left = remaining[recipient.number];
        if (left == 0)
            continue;
        --left;
        if (recipient.queueId == 0)
            typedNumbers << recipient.number;
        else
            queueIds << recipient.queueId;
    }
    sentNumbers_ << kept;
    try {
        log_.LogBatch(logId, typedNumbers, queueIds, clientSeqList);
    } catch (const SqlError &error) {
        outcome.logError = error.Text();
        outcome.unloggedNumbers << kept;
        stop_ = true;
        // They went out: they leave the list even without a log row, so they are not sent twice.
        try {
            log_.DeleteQueueRows(queueIds);
        } catch (const SqlError &) {
        }
    }
    if (host_.typedNumberSent)
        for (const QString &number : typedNumbers)
            host_.typedNumberSent(number);
}
