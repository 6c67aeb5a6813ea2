/*
 * Ties a run's numbers to its message by a digest key. The key is written when the run begins and
 * goes into each hold made after a lost answer, so both name the same message. Held numbers the
 * user confirmed leave their holds as they are written ahead. The code opens no transaction of its
 * own and relies on the caller's.
 */
#include "core/SendRunHolds.h"

#include "core/SendRunNumbers.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>

namespace SendMessageKey {

QString Of(const QStringList &texts, const QStringList &files)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // Each part with its length, so that no two lists of parts read as the same bytes.
    const auto addPart = [&digest](const QByteArray &part) {
        // Texts "ab" and "c" feed 2:ab1:c while "a" and "bc" feed 1:a2:bc, so the keys differ.
        digest.addData(QByteArray::number(part.size()) + ':');
        digest.addData(part);
    };
    for (const QString &text : texts)
        addPart(text.toUtf8());
    for (const QString &path : files) {
        QFile file(path);
        if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
            addPart(QByteArrayLiteral("file"));
            digest.addData(&file);
        } else {
            addPart(path.toUtf8());
        }
    }
    return QString::fromLatin1(digest.result().toHex());
}

} // namespace SendMessageKey

SendRunHolds::SendRunHolds(QString messageKey, QList<HeldRecipient> confirmed)
    : messageKey_(std::move(messageKey)), confirmed_(std::move(confirmed))
{
}

void SendRunHolds::Begin(TCommon &common, const QString &logTable, qint64 logId) const
{
    SendRunNumbers::WriteMessage(common, logTable, logId, messageKey_);
}

void SendRunHolds::WrittenAhead(TCommon &common, const QString &userId, const QString &heldTable,
                                const QStringList &numbers) const
{
    if (confirmed_.isEmpty() || numbers.isEmpty())
        return;
    QSet<QString> going;
    for (const QString &number : numbers)
        going.insert(number.toLower());
    // Only the overlap is released, compared without case: with A and B confirmed and a and c
    // going, A leaves its hold and B keeps it until a later call names it.
    QList<HeldRecipient> leaving;
    for (const HeldRecipient &recipient : confirmed_)
        if (going.contains(recipient.number.toLower()))
            leaving << recipient;
    if (!leaving.isEmpty())
        SendRecovery::ReleaseHeld(common, userId, heldTable, leaving);
}

void SendRunHolds::HoldUnknown(TCommon &common, const QString &userId, const QString &heldTable, qint64 logId,
                               const QStringList &numbers) const
{
    SendRecovery::Hold(common, userId, heldTable, logId, numbers, messageKey_);
}
