#include "email/MailSendRun.h"

#include <QSet>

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
    int k = 0;
    for (int j = 0; j < batchCount && !cancelled();) {
        const QList<MailRecipient> batch = recipients.mid(qsizetype(j) * size, size);
        if (hooks.BeforeAttempt)
            hooks.BeforeAttempt(j, batchCount, batch);
        const int index = k % mailboxes;
        BatchSender &sender = *senders[size_t(index)];
        if (hooks.SenderStarted)
            hooks.SenderStarted(&sender);
        QStringList addresses;
        QStringList names;
        for (const MailRecipient &recipient : batch) {
            addresses << recipient.address;
            names << recipient.name;
        }
        const int code = sender.Send(addresses, names);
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
            ++k;
            continue;
        }
        result.deliveredAny = true;
        ++result.batchesDelivered;
        if (hooks.Delivered && !hooks.Delivered(batch))
            break;
        ++j;
        ++k;
    }
    if (!result.allGivenUp && cancelled())
        result.cancelled = true;
    for (int index : failedOrder) {
        result.notices << QStringLiteral("邮箱[") + senders[size_t(index)]->FromAddress() + QStringLiteral("]\r\n")
                              + reasons.value(index);
    }
    return result;
}
