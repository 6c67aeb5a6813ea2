#pragma once
// Which batches of a send run one synced write-ahead takes. A synced commit costs a disk sync,
// on a loaded disk longer than a message takes to go, so the run writes ahead the batch about
// to go together with the next ones, sharing one sync; they stay written ahead until they go.
// A write-ahead takes at most as many batches as the run has handed over before it, plus the
// one about to go (1, 2, 4, ... up to a limit): a run cut short never leaves more addresses
// written ahead and not handed over (each of them held and asked about) than went before them.
// What is written ahead and never handed over is the run's to release when it ends.

#include <QList>

class WriteAheadWindow
{
public:
    // limit: the most batches one write-ahead takes; 1 writes each batch ahead on its own.
    explicit WriteAheadWindow(int limit);

    bool IsWrittenAhead(int batch) const { return waiting_.contains(batch); }
    // The batches to write ahead before batch goes when it is not written ahead: it first, then
    // the next of the run's count batches that no write-ahead took yet.
    QList<int> NextGroup(int batch, int count) const;
    void WrittenAhead(const QList<int> &batches);
    // The batch was handed over (counted) or passed over without a hand-over.
    void HandedOver(int batch);
    void PassedOver(int batch) { waiting_.removeOne(batch); }
    // Written ahead and not handed over, in the order they were written.
    const QList<int> &Waiting() const { return waiting_; }

private:
    int limit_;
    int handedOver_ = 0;
    // The furthest batch a write-ahead took.
    int furthest_ = -1;
    QList<int> waiting_;
};
