#pragma once
// What the order and work-order lists add to the list-window base: the title, the list caption,
// the grid's captioned columns, 增加/修改 before the base's commands and the print command
// before the export, and the grid's pop-up menu opened by a right click.

#include "messaging/GridColumns.h"

#include <functional>

class QMenu;
class TListWindowBase;

struct RecordListCommands
{
    QString title;        // "订单管理"
    QString listCaption;  // "订单列表："
    QString printCaption; // "打印订单(&P)"
    std::function<void()> add;
    std::function<void()> edit; // also a double-click on the grid
    std::function<void()> print;
};

// Builds the parts on the window; returns the grid's columns model. *menu gets the pop-up menu
// (its entries are the window's own).
GridColumnsModel *AddRecordListParts(TListWindowBase &window, const QList<GridColumn> &columns,
                                     const RecordListCommands &commands, QMenu **menu);
