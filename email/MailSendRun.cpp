#include "email/MailSendRun.h"

#include <QSet>

#include <optional>

namespace {

constexpr int kMailboxGivenUp = -10;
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
                                     const std::vector<std::unique_ptr<BatchSender>> &senders, const Hooks &hooks)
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
    const auto batchOf = [&](int j) { return recipients.mid(qsizetype(j) * size, size); };

    // The batch whose message a mailbox has taken ahead, while the one before was on its way.
    int preparedBatch = -1;
    int preparedMailbox = -1;
    const auto prepare = [&](int j, int index) {
        const QList<MailRecipient> batch = batchOf(j);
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
    // Batch j by the mailbox whose turn k is.
    const auto start = [&](int j, int k) {
        const int index = k % mailboxes;
        if (hooks.BeforeAttempt)
            hooks.BeforeAttempt(j, batchCount, batchOf(j));
        if (preparedBatch != j || preparedMailbox != index)
            prepare(j, index);
        preparedBatch = -1;
        BatchSender *sender = senders[size_t(index)].get();
        if (hooks.SenderStarted)
            hooks.SenderStarted(sender);
        sender->Start();
    };
    // The last delivered batch, reported while the next one is on its way.
    std::optional<QList<MailRecipient>> unreported;
    bool stop = false;
    const auto report = [&] {
        if (unreported && hooks.Delivered && !hooks.Delivered(*unreported))
            stop = true;
        unreported.reset();
    };

    int j = 0;
    int k = 0;
    bool onItsWay = batchCount > 0 && !cancelled();
    if (onItsWay)
        start(j, k);
    while (onItsWay) {
        const int index = k % mailboxes;
        BatchSender &sender = *senders[size_t(index)];
        // The next batch: its message taken, and on the same mailbox let go on right after this one.
        bool ahead = false;
        if (j + 1 < batchCount) {
            const int next = (k + 1) % mailboxes;
            prepare(j + 1, next);
            ahead = next == index && sender.StartAhead();
        }
        try {
            report();
        } catch (...) {
            // Nothing goes out that the log could not hold.
            sender.AbortSend();
            sender.Finish();
            throw;
        }
        const int code = sender.Finish();
        onItsWay = false;
        ++k;
        if (code != 0) {
            result.failureHappened = true;
            if (cancelled()) {
                result.cancelled = true;
                break;
            }
            if (code != kMailboxGivenUp) {
                if (!reasons.contains(index))
                    failedOrder << index;
                reasons[index] = sender.LastError();
            }
            if (code == kMailboxGivenUp || ++failures[index] >= kRunFailuresPerMailbox)
                givenUp.insert(index);
            if (givenUp.size() == mailboxes) {
                result.allGivenUp = true;
                break;
            }
        } else {
            result.deliveredAny = true;
            ++result.batchesDelivered;
            unreported = batchOf(j);
            ++j;
        }
        onItsWay = !stop && j < batchCount && !cancelled();
        if (onItsWay) {
            start(j, k);
        } else if (ahead && code == 0) {
            // The batch that went ahead is stopped; when it was through already, it is reported.
            sender.AbortSend();
            sender.Start();
            if (sender.Finish() == 0) {
                report();
                ++result.batchesDelivered;
                unreported = batchOf(j);
            }
        }
    }
    report();
    if (!result.allGivenUp && cancelled())
        result.cancelled = true;
    for (int index : failedOrder) {
        result.notices << QStringLiteral("邮箱[") + senders[size_t(index)]->FromAddress() + QStringLiteral("]\r\n")
                              + reasons.value(index);
    }
    return result;
}
