#pragma once
// The context menu of the composers' text boxes, in the program's language: undo, cut, copy,
// paste, delete and select all, each enabled only when it can act.

#include <QPoint>

class QPlainTextEdit;

void ShowEditorMenu(QPlainTextEdit *editor, const QPoint &position);
