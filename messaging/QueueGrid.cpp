#include "messaging/QueueGrid.h"

#include "core/Common.h"
#include "core/ProgressForm.h"
#include "messaging/SmsQueueModel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QSqlRecord>
#include <QTableView>

void ShowQueueGrid(QTableView &grid, SmsQueueModel &model, int numberWidth, int nameWidth)
{
    auto *sorter = new QSortFilterProxyModel(&grid);
    sorter->setSourceModel(&model);
    sorter->setSortRole(SmsQueueModel::SortRole);
    grid.setModel(sorter);
    grid.setSortingEnabled(true);
    grid.sortByColumn(-1, Qt::AscendingOrder);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.verticalHeader()->hide();
    grid.verticalHeader()->setDefaultSectionSize(20);
    // The unit takes what the panel has left, so the grid needs no horizontal scroll bar. The
    // default minimum is the font's widest glyph, far wider than that with the Chinese fonts.
    grid.horizontalHeader()->setMinimumSectionSize(24);
    grid.horizontalHeader()->setSectionResizeMode(SmsQueueModel::Unit, QHeaderView::Stretch);
    // The mark's column leaves room for the sort arrow beside its caption.
    grid.setColumnWidth(SmsQueueModel::Mark, 44);
    grid.setColumnWidth(SmsQueueModel::Number, numberWidth);
    grid.setColumnWidth(SmsQueueModel::Name, nameWidth);
}

int ToggleQueueMark(TCommon &common, SqlDataSet &queue, QTableView &grid, SmsQueueModel &model,
                    const std::function<void(const SqlError &error)> &fail)
{
    if (!queue.IsOpen() || queue.RecordCount() == 0)
        return 0;
    const QModelIndex current = grid.currentIndex();
    if (!current.isValid())
        return 0;
    auto *sorter = static_cast<QSortFilterProxyModel *>(grid.model());
    const int row = sorter->mapToSource(current).row();
    const qint64 id = model.RowId(row);
    const bool mark = !queue.record(row).value(QStringLiteral("发送")).toBool();
    int change = 0;
    try {
        common.ExecSql(QStringLiteral("update sendqueue set 发送=? where ID=?"), {mark, id});
        // Reopening recounts; the count moves by one instead.
        const auto afterOpen = std::move(queue.AfterOpen);
        queue.AfterOpen = nullptr;
        const auto restore = qScopeGuard([&] { queue.AfterOpen = afterOpen; });
        common.ReopenDataSet(queue);
        change = mark ? 1 : -1;
    } catch (const SqlError &error) {
        fail(error);
    }
    // The reopen resets the grid's model: the current row is found again by its ID.
    const int found = model.RowOf(id);
    if (found >= 0)
        grid.setCurrentIndex(sorter->mapFromSource(model.index(found, current.column())));
    return change;
}

std::function<bool(int position, int maximum)> QueueFillProgress(TProgressForm &progress, bool show)
{
    return [&progress, show](int position, int maximum) {
        if (show && !progress.isVisible())
            progress.show();
        progress.ProgressBar1->setMaximum(maximum);
        progress.ProgressBar1->setValue(position);
        progress.Label1->setText(QStringLiteral("发送列表载入中...%1/%2").arg(position).arg(maximum));
        QCoreApplication::processEvents();
        return !progress.Cancelled;
    };
}
