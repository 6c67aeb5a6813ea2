#pragma once
// A send run's part in the holds, one type for every send loop: the run writes its message with
// its first write, so that recovery holds what it leaves for that message; the held numbers the
// user said yes for leave their holds only in the transaction that writes them ahead (killed
// after that, the run's recovery holds them again); numbers whose answer was lost and that the
// user did not send again are held for the run's message.

#include "core/SendRecovery.h"

#include <QList>
#include <QString>
#include <QStringList>

class TCommon;

namespace SendMessageKey {

// The key of a message as its recipients get it: a digest of its texts and of the contents of
// its files (a file that cannot be read counts by its name), so that the same message sent
// again has the same key and any change makes another.
QString Of(const QStringList &texts, const QStringList &files = {});

} // namespace SendMessageKey

class SendRunHolds
{
public:
    SendRunHolds() = default;
    // messageKey: the run's message (empty where each number has its own, as confirmed names
    // it); confirmed: the held numbers the user said yes for.
    explicit SendRunHolds(QString messageKey, QList<HeldRecipient> confirmed = {});

    // With the run's first write, inside its transaction.
    void Begin(TCommon &common, const QString &logTable, qint64 logId) const;
    // Inside the transaction that writes the numbers ahead: those the user said yes for leave
    // their holds (of the user, under the log table heldTable).
    void WrittenAhead(TCommon &common, const QString &userId, const QString &heldTable,
                      const QStringList &numbers) const;
    // The numbers' answer was lost and the user did not send them again: held for the message.
    void HoldUnknown(TCommon &common, const QString &userId, const QString &heldTable, qint64 logId,
                     const QStringList &numbers) const;

    const QString &MessageKey() const { return messageKey_; }

private:
    QString messageKey_;
    QList<HeldRecipient> confirmed_;
};
