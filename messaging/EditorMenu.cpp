/*
 * Builds a text box's context menu afresh for each call, so the enabled states match the
 * selection, undo history and clipboard at that moment.
 */
#include "messaging/EditorMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>

void ShowEditorMenu(QPlainTextEdit *editor, const QPoint &position)
{
    QMenu menu(editor);
    const bool selection = editor->textCursor().hasSelection();
    menu.addAction(QStringLiteral("撤消(&U)"), editor, &QPlainTextEdit::undo)
        ->setEnabled(editor->document()->isUndoAvailable());
    menu.addSeparator();
    menu.addAction(QStringLiteral("剪切(&T)"), editor, &QPlainTextEdit::cut)->setEnabled(selection);
    menu.addAction(QStringLiteral("复制(&C)"), editor, &QPlainTextEdit::copy)->setEnabled(selection);
    menu.addAction(QStringLiteral("粘贴(&P)"), editor, &QPlainTextEdit::paste)
        ->setEnabled(!QApplication::clipboard()->text().isEmpty());
    // Unlike cut, this leaves the clipboard alone.
    menu.addAction(QStringLiteral("删除(&D)"), editor, [editor] { editor->textCursor().removeSelectedText(); })
        ->setEnabled(selection);
    menu.addSeparator();
    menu.addAction(QStringLiteral("全选(&A)"), editor, &QPlainTextEdit::selectAll);
    // position is in the editor's coordinates. exec blocks until a choice is made, so the menu can
    // live on the stack.
    menu.exec(editor->mapToGlobal(position));
}
