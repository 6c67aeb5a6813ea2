#pragma once
// Keeps the leading columns of a wide grid in view: a second view over the same model and
// selection, laid over the grid's left edge and showing only the grid's first visible columns.
// It follows the grid's vertical scrolling, column order, widths, row heights and sort marker;
// its header clicks and cell clicks are handed on, so it sorts and ticks like the grid.

#include <QObject>

class QTableView;

class FrozenColumns : public QObject
{
    Q_OBJECT
public:
    // count: how many of the grid's leading visible columns stay in view.
    FrozenColumns(QTableView &grid, int count);

    QTableView *View() const { return view_; }
    // The grid's logical columns now shown by the frozen view, in their order.
    QList<int> Columns() const { return columns_; }
    // After the grid's columns were shown, hidden, moved or reset.
    void Update();

signals:
    // A click on a title of the frozen view (the grid's logical column).
    void SectionClicked(int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateGeometry();

    QTableView &grid_;
    QTableView *view_;
    int count_;
    QList<int> columns_;
    bool updating_ = false;
    bool reducedPaint_ = false;
};
