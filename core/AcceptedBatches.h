#pragma once
// The one rule of every send run for batches the service accepted (and charged): their numbers
// leave the recipient list at once, whatever happens to the log. A log write that fails is kept
// by the run and written again before the run ends; the numbers still without a log row then
// are told in the end message, never offered for sending again.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class AcceptedBatches
{
public:
    // Runs write (throws SqlError on failure), which logs the batch and takes it from the queue.
    // When it fails, leaveQueue takes the batch's queue rows away on their own (a failure there
    // is left to writeAgain), and writeAgain (which must not rely on the queue rows) is kept with
    // the batch's numbers for WriteAgain, the failure's text noted. True when the log rows were
    // written; the run stops otherwise.
    bool Log(const QStringList &numbers, const std::function<void()> &write, std::function<void()> writeAgain,
             const std::function<void()> &leaveQueue);
    // Each kept write once more, in order; those that go through are forgotten.
    void WriteAgain();

    // The numbers of the writes that still failed.
    QStringList UnloggedNumbers() const;
    // The first failure's text, empty when every write went through at once.
    QString FirstError() const { return firstError_; }

    // "以下号码已经发出，但没有记入发送记录：" and the numbers; empty when none.
    static QString UnloggedText(const QStringList &numbers);
    // The numbers an earlier run left in flight, taken out of the list unsent; empty when none.
    static QString MayHaveGoneText(const QStringList &numbers);

private:
    struct Kept
    {
        QStringList numbers;
        std::function<void()> write;
    };
    std::vector<Kept> kept_;
    QString firstError_;
};

namespace SendRunText {
// Marks the log row of a run the program never finished, completed with the numbers it logged.
inline const QString InterruptedMark = QStringLiteral("(发送中断)");
} // namespace SendRunText

