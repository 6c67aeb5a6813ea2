/*
 * Turns a plain list window into a record list in one pass: labels go into its layout, a column
 * model goes between its data and its grid, and the caller's callbacks are wired to toolbar
 * actions and double-click. The window must already have a QVBoxLayout, its grid and its toolbar.
 * The model, actions and menu are children of the window and go with it.
 */
#include "records/RecordListParts.h"

#include "core/ListWindow.h"
#include "records/RecordEditors.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSqlQueryModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

GridColumnsModel *AddRecordListParts(TListWindowBase &window, const QList<GridColumn> &columns,
                                     const RecordListCommands &commands, QMenu **menu)
{
    window.setWindowTitle(commands.title);
    window.setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = qobject_cast<QVBoxLayout *>(window.layout());
    QTableView *grid = window.Grid();
    layout->insertWidget(0, NewTitleLabel(commands.title, &window));
    // The index is taken after the title went in, so the caption lands above the widget preceding
    // the grid: with the grid at 3, it goes in at 2.
    layout->insertWidget(layout->indexOf(grid) - 1, new QLabel(commands.listCaption, &window));

    auto *model = new GridColumnsModel(columns, &window);
    model->setSourceModel(window.Model());
    ShowGridColumns(*grid, *model);
    QObject::connect(grid, &QTableView::doubleClicked, &window, commands.edit);

    QToolBar *bar = window.ToolBar();
    // Both new actions go before this one and so keep their order; on an empty bar it is null and
    // they are appended.
    QAction *first = bar->actions().value(0);
    auto *add = new QAction(QStringLiteral("增加(&A)"), &window);
    auto *edit = new QAction(QStringLiteral("修改(&M)"), &window);
    auto *print = new QAction(commands.printCaption, &window);
    bar->insertAction(first, add);
    bar->insertAction(first, edit);
    bar->insertAction(window.ExportAction(), print);
    QObject::connect(add, &QAction::triggered, &window, commands.add);
    QObject::connect(edit, &QAction::triggered, &window, commands.edit);
    QObject::connect(print, &QAction::triggered, &window, commands.print);

    *menu = new QMenu(&window);
    (*menu)->addAction(QStringLiteral("全选(&A)"), grid, &QTableView::selectAll);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu *popup = *menu;
    QObject::connect(grid, &QWidget::customContextMenuRequested, &window,
                     [grid, popup](const QPoint &at) { popup->popup(grid->viewport()->mapToGlobal(at)); });
    return model;
}
