#pragma once
// Drives a grid the way a user tries it: sorts by every column both ways (header clicks),
// clicks every cell of the first rows (ticks included), presses Space on them, and checks
// after each step that the grid still has every column it started with. Windows pass their
// own reload so it runs between the steps.

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

#include <functional>

struct GridExerciseOptions
{
    int rows = 5;                      // cells of this many rows are clicked
    bool pressSpace = true;            // Space on each clicked cell (the tick key of the lists)
    std::function<void()> reload = {}; // the window's reload, run after every sort
};

inline QRect GridCellRect(QTableView &view, int row, int column)
{
    const QModelIndex index = view.model()->index(row, column);
    view.scrollTo(index);
    return view.visualRect(index);
}

// Returns normally when the grid survived; QVERIFY/QCOMPARE failures end the calling test.
inline void ExerciseGrid(QTableView &view, const GridExerciseOptions &options = {})
{
    QAbstractItemModel *model = view.model();
    QVERIFY(model);
    const int columns = model->columnCount();
    QHeaderView *header = view.horizontalHeader();
    for (int column = 0; column < columns; ++column) {
        if (header->isSectionHidden(column))
            continue;
        for (int round = 0; round < 2; ++round) {
            const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
            if (x >= 0 && x < header->viewport()->width())
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
            else
                view.sortByColumn(column, round ? Qt::DescendingOrder : Qt::AscendingOrder);
            QCoreApplication::processEvents();
            QCOMPARE(view.model()->columnCount(), columns);
        }
        if (options.reload) {
            options.reload();
            QCoreApplication::processEvents();
            QCOMPARE(view.model()->columnCount(), columns);
        }
    }
    for (int row = 0; row < qMin(options.rows, view.model()->rowCount()); ++row) {
        for (int column = 0; column < view.model()->columnCount(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            if (row >= view.model()->rowCount())
                break;
            const QRect cell = GridCellRect(view, row, column);
            if (!cell.isValid())
                continue;
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
            if (options.pressSpace)
                QTest::keyClick(&view, Qt::Key_Space);
            QCoreApplication::processEvents();
            QCOMPARE(view.model()->columnCount(), columns);
        }
    }
}
