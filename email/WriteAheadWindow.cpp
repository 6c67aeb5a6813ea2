/*
 * Sizes each write-ahead by the hand-overs counted so far and keeps the list of batches written
 * ahead and still waiting.
 */
#include "email/WriteAheadWindow.h"

#include <algorithm>

WriteAheadWindow::WriteAheadWindow(int limit) : limit_(std::max(1, limit)) {}

QList<int> WriteAheadWindow::NextGroup(int batch, int count) const
{
    const int size = std::min(limit_, handedOver_ + 1);
    QList<int> group{batch};
    // With limit 8, three batches handed over and furthest_ 3, NextGroup(4, 10) gives 4, 5, 6 and
    // 7.
    for (int next = std::max(batch, furthest_) + 1; next < count && group.size() < size; ++next)
        group << next;
    return group;
}

void WriteAheadWindow::WrittenAhead(const QList<int> &batches)
{
    for (int batch : batches) {
        if (!waiting_.contains(batch))
            waiting_ << batch;
        furthest_ = std::max(furthest_, batch);
    }
}

void WriteAheadWindow::HandedOver(int batch)
{
    waiting_.removeOne(batch);
    ++handedOver_;
}
