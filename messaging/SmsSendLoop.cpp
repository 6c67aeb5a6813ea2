#include "messaging/SmsSendLoop.h"

#include "messaging/ClientSeqList.h"
#include "messaging/SmsComposition.h"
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

QString SmsSendLoop::RetryQuestion(int batch, int segment, const QString &errorText, int code)
{
    return QStringLiteral("第%1-%2短信发送失败。原因：%3(%4)\r\n是否继续重发该条?选择'是'继续发送，选择'否'结束发送")
        .arg(batch)
        .arg(segment)
        .arg(errorText)
        .arg(code);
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
    for (const Group *group : {&mobile, &phs})
        if (!group->members.isEmpty())
            maximum_ += BatchCount(int(group->members.size())) * group->segments;

    const qint64 logId = log_.InsertPlaceholder();
    try {
        SendGroup(job, mobile, logId, outcome);
        SendGroup(job, phs, logId, outcome);
        if (outcome.sentAnything) {
            QString content = job.composedText;
            if (job.push)
                content += QStringLiteral("(WAP网址:") + job.url + QLatin1Char(')');
            log_.Finish(logId, content, SmsSendLogStore::NoteText(job.logNote, job.push, job.schTime),
                        mobile.segments, int(job.recipients.size()), now);
        } else {
            log_.DeleteRow(logId);
        }
    } catch (...) {
        log_.DeletePlaceholders();
        throw;
    }
    log_.DeletePlaceholders();
    return outcome;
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
                const QString question = RetryQuestion(b + 1, s + 1, gateway_.ErrorText(result), result);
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
            LogBatch(job, batch, numbers, logId, clientSeqList);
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
                           const QString &clientSeqList)
{
    QHash<QString, int> remaining;
    for (const QString &number : kept)
        ++remaining[number];
    QList<qint64> queueIds;
    for (int index : batch) {
        const SmsRecipient &recipient = job.recipients.at(index);
        int &left = remaining[recipient.number];
        if (left == 0)
            continue;
        --left;
        if (recipient.queueId == 0) {
            log_.LogTypedNumber(logId, recipient.number, clientSeqList);
            if (host_.typedNumberSent)
                host_.typedNumberSent(recipient.number);
        } else {
            queueIds << recipient.queueId;
        }
    }
    log_.LogQueueRows(logId, queueIds, clientSeqList);
    log_.DeleteQueueRows(queueIds);
}
