/*
 * Log tries a batch's write and, on SqlError, keeps the second closure with the batch's numbers in
 * kept_. WriteAgain retries what is kept, and UnloggedNumbers lists what remains, so it gives the
 * final answer only after WriteAgain.
 */
#include "core/AcceptedBatches.h"

#include "core/CommonSqlError.h"

bool AcceptedBatches::Log(const QStringList &numbers, const std::function<void()> &write,
                          std::function<void()> writeAgain, const std::function<void()> &leaveQueue)
{
    try {
        write();
        return true;
    } catch (const SqlError &error) {
        // Only the first failure's text is kept; later ones do not replace it.
        if (firstError_.isEmpty())
            firstError_ = error.Text();
        // Kept before leaveQueue runs, so a failure there cannot lose the batch.
        kept_.push_back({numbers, std::move(writeAgain)});
    }
    try {
        leaveQueue();
    } catch (const SqlError &) {
        // Written again with the log rows.
    }
    return false;
}

void AcceptedBatches::WriteAgain()
{
    std::vector<Kept> still;
    for (Kept &batch : kept_) {
        try {
            batch.write();
        } catch (const SqlError &) {
            // Batches that fail again keep their order and can be retried by another call.
            still.push_back(std::move(batch));
        }
    }
    kept_ = std::move(still);
}

QStringList AcceptedBatches::UnloggedNumbers() const
{
    QStringList numbers;
    for (const Kept &batch : kept_)
        numbers << batch.numbers;
    return numbers;
}

QString AcceptedBatches::UnloggedText(const QStringList &numbers)
{
    if (numbers.isEmpty())
        return QString();
    return QStringLiteral("以下号码已经发出，但没有记入发送记录：\r\n") + numbers.join(QStringLiteral(", "));
}

QString AcceptedBatches::MayHaveGoneText(const QStringList &numbers)
{
    if (numbers.isEmpty())
        return QString();
    return QStringLiteral("以下号码在上次没有完成的发送中可能已经发出，已从发送列表中移出，没有再次发送：\r\n")
           + numbers.join(QStringLiteral(", "));
}
