#include "email/MailSendRun.h"

#include "email/WriteAheadWindow.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

constexpr int kMailboxGivenUp = -10;
constexpr int kUnanswered = -4;
// A mailbox that failed this often in the run is not tried again, whatever its sender says.
constexpr int kRunFailuresPerMailbox = 3;

} // namespace

QString PersonaliseText(const QString &text, const MailRecipient &recipient)
{
    QString result = text;
    result.replace(QStringLiteral("<%姓名%>"), recipient.name);
    result.replace(QStringLiteral("<%Email%>"), recipient.address);
    result.replace(QStringLiteral("<%单位%>"), recipient.company);
    return result;
}

int MailSendRun::BatchCount(int recipients, int maxCount)
{
    if (recipients <= 0)
        return 0;
    return (recipients - 1) / std::max(1, maxCount) + 1;
}

MailSendRun::Result MailSendRun::Run(const QList<MailRecipient> &recipients, int maxCount,
                                     const std::vector<std::unique_ptr<BatchSender>> &senders, const Hooks &hooks,
                                     int aheadLimit)
{
    Result result;
    const int size = std::max(1, maxCount);
    const int batchCount = BatchCount(int(recipients.size()), size);
    const int mailboxes = int(senders.size());
    if (mailboxes == 0)
        return result;
    QSet<int> givenUp;
    // The last reason of each failed mailbox, in the order they first failed.
    QList<int> failedOrder;
    QHash<int, QString> reasons;
    QHash<int, int> failures;
    const auto cancelled = [&hooks] { return hooks.Cancelled && hooks.Cancelled(); };
    // The batches as they go: a write-ahead may leave out recipients that are no longer queued.
    QList<QList<MailRecipient>> batches;
    for (int j = 0; j < batchCount; ++j)
        batches << recipients.mid(qsizetype(j) * size, size);

    // The batch whose message a mailbox has taken ahead, while the one before was on its way.
    int preparedBatch = -1;
    int preparedMailbox = -1;
    const auto prepare = [&](int j, int index) {
        const QList<MailRecipient> &batch = batches.at(j);
        if (hooks.Compose)
            hooks.Compose(batch);
        QStringList addresses;
        QStringList names;
        for (const MailRecipient &recipient : batch) {
            addresses << recipient.address;
            names << recipient.name;
        }
        senders[size_t(index)]->Prepare(addresses, names);
        preparedBatch = j;
        preparedMailbox = index;
    };

    WriteAheadWindow window(aheadLimit);
    // Writes batch j ahead with the next ones the window takes; false when that failed.
    const auto writeAhead = [&](int j) {
        QList<AheadBatch> group;
        const QList<int> places = window.NextGroup(j, batchCount);
        for (int place : places)
            group << AheadBatch{place, batches.at(place)};
        if (hooks.WriteAhead && !hooks.WriteAhead(group))
            return false;
        for (const AheadBatch &ahead : std::as_const(group))
            batches[ahead.batch] = ahead.recipients;
        window.WrittenAhead(places);
        return true;
    };

    int j = 0;
    // The attempt counter: attempt k goes to mailbox k mod m.
    int k = 0;
    // Tested right before every hand-over; the progress steps before it let the user's click in.
    while (j < batchCount && !result.stopped && !cancelled()) {
        const int index = k % mailboxes;
        BatchSender &sender = *senders[size_t(index)];
        if (hooks.BeforeAttempt)
            hooks.BeforeAttempt(j, batchCount, batches.at(j));
        if (hooks.SenderStarted)
            hooks.SenderStarted(&sender);
        sender.AwaitPace();
        if (cancelled())
            break;
        const qsizetype planned = batches.at(j).size();
        if (!window.IsWrittenAhead(j) && !writeAhead(j)) {
            result.stopped = true;
            break;
        }
        if (batches.at(j).isEmpty()) {
            window.PassedOver(j);
            ++j;
            continue;
        }
        if (hooks.HandingOver && !hooks.HandingOver(AheadBatch{j, batches.at(j)})) {
            result.stopped = true;
            break;
        }
        window.HandedOver(j);
        if (preparedBatch != j || preparedMailbox != index || batches.at(j).size() != planned)
            prepare(j, index);
        preparedBatch = -1;
        sender.Start();
        // The next batch's message is written as soon as this one is out, without a turn of the
        // run in between; it goes out only after this one is logged. One its write-ahead left
        // empty goes not at all.
        if (j + 1 < batchCount && !batches.at(j + 1).isEmpty())
            prepare(j + 1, (k + 1) % mailboxes);
        const int code = sender.Finish();
        ++k;
        if (code != 0) {
            result.failureHappened = true;
            const bool unanswered = code == kUnanswered;
            if (unanswered) {
                // It may have gone: on to the next batch, this one is not sent again in the run.
                result.unanswered << batches.at(j);
                const bool logged = !hooks.Unanswered || hooks.Unanswered(batches.at(j));
                ++j;
                if (!logged) {
                    result.stopped = true;
                    break;
                }
            } else if (hooks.NotDelivered && !hooks.NotDelivered(batches.at(j))) {
                result.stopped = true;
                break;
            }
            if (cancelled())
                break;
            if (code != kMailboxGivenUp) {
                if (!reasons.contains(index))
                    failedOrder << index;
                reasons[index] = sender.LastError();
            }
            if (code == kMailboxGivenUp || ++failures[index] >= kRunFailuresPerMailbox)
                givenUp.insert(index);
            if (givenUp.size() == mailboxes && j < batchCount) {
                result.allGivenUp = true;
                break;
            }
            continue;
        }
        result.deliveredAny = true;
        ++result.batchesDelivered;
        if (hooks.Delivered && !hooks.Delivered(batches.at(j)))
            result.stopped = true;
        ++j;
    }
    result.cancelled = !result.allGivenUp && j < batchCount && cancelled();
    for (int place : window.Waiting())
        if (!batches.at(place).isEmpty())
            result.notHandedOver << AheadBatch{place, batches.at(place)};
    for (int index : failedOrder) {
        result.notices << QStringLiteral("邮箱[") + senders[size_t(index)]->FromAddress() + QStringLiteral("]\r\n")
                              + reasons.value(index);
    }
    return result;
}
