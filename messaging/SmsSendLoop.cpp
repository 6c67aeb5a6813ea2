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
    accepted_ = AcceptedBatches();
    for (const Group *group : {&mobile, &phs})
        if (!group->members.isEmpty())
            maximum_ += BatchCount(int(group->members.size())) * group->segments;

    try {
        log_.CompleteInterrupted();
    } catch (const SqlError &) {
        // Tried again at the next send.
    }
    qint64 logId = 0;
    try {
        logId = log_.InsertRunning(LogContent(job), SmsSendLogStore::NoteText(job.logNote, job.push, job.schTime),
                                   mobile.segments, now);
    } catch (const SqlError &error) {
        outcome.logError = error.Text();
        return outcome;
    }
    SendGroup(job, mobile, logId, outcome);
    SendGroup(job, phs, logId, outcome);
    accepted_.WriteAgain();
    outcome.unloggedNumbers = accepted_.UnloggedNumbers();
    // A failed log write stopped the run even when it went through at the second try: say why.
    if (!accepted_.FirstError().isEmpty())
        outcome.logError = accepted_.FirstError();
    Finish(job, mobile, logId, now, outcome);
    return outcome;
}

void SmsSendLoop::Finish(const SmsSendJob &job, const Group &mobile, qint64 logId, const QDateTime &now,
                         SmsSendOutcome &outcome)
{
    try {
        if (outcome.sentAnything)
            log_.Finish(logId, LogContent(job), SmsSendLogStore::NoteText(job.logNote, job.push, job.schTime),
                        mobile.segments, int(job.recipients.size()), now);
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
                                                          gateway_.ErrorText(result), result,
                                                          gateway_.LastSendMayHaveGone());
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
    Q_UNUSED(outcome);
    QHash<QString, int> remaining;
    for (const QString &number : kept)
        ++remaining[number];
    QStringList typedNumbers;
    QList<qint64> queueIds;
    QList<SmsRecipient> sent;
    for (int index : batch) {
        const SmsRecipient &recipient = job.recipients.at(index);
        int &left = remaining[recipient.number];
        if (left == 0)
            continue;
        --left;
        sent << recipient;
        if (recipient.queueId == 0)
            typedNumbers << recipient.number;
        else
            queueIds << recipient.queueId;
    }
    const bool logged = accepted_.Log(
        kept, [&] { log_.LogBatch(logId, typedNumbers, queueIds, clientSeqList); },
        [this, logId, sent, clientSeqList] { log_.LogRecipients(logId, sent, clientSeqList); },
        [&] { log_.DeleteQueueRows(queueIds); });
    if (!logged)
        stop_ = true;
    if (host_.typedNumberSent)
        for (const QString &number : typedNumbers)
            host_.typedNumberSent(number);
}

QString SmsSendLoop::LogContent(const SmsSendJob &job)
{
    return job.push ? job.composedText + QStringLiteral("(WAP网址:") + job.url + QLatin1Char(')') : job.composedText;
}
