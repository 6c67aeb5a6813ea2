#pragma once
// The recipient grid of the SMS and fax composers over their queue dataset: its layout, the
// tick of the current row, and the progress step of a queue fill.

#include <functional>

class QTableView;
class SmsQueueModel;
class SqlDataSet;
class SqlError;
class TCommon;
class TProgressForm;

// The model in the grid, sortable by its titles (the queue's order until one is clicked).
void ShowQueueGrid(QTableView &grid, SmsQueueModel &model, int numberWidth, int nameWidth);
// Inverts 发送 of the current row, reopens the queue without its recount and keeps the row
// current. +1 or -1 for the selected count; 0 when there is no row or the statement failed
// (told through fail).
int ToggleQueueMark(TCommon &common, SqlDataSet &queue, QTableView &grid, SmsQueueModel &model,
                    const std::function<void(const SqlError &error)> &fail);
// A queue fill's progress on the window (shown at the first step when show is set):
// "发送列表载入中...n/m"; false once the user cancelled.
std::function<bool(int position, int maximum)> QueueFillProgress(TProgressForm &progress, bool show);
