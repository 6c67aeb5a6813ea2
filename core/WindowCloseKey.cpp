#include "core/WindowCloseKey.h"

#include <QKeyEvent>
#include <QMainWindow>
#include <QWidget>

bool WindowCloseKey::eventFilter(QObject *watched, QEvent *event)
{
    // A shortcut of the window's own (an MDI window's, a notice's) has taken the key before it
    // comes as a key press.
    if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Close))
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    QWidget *window = widget->window();
    if (qobject_cast<QMainWindow *>(window))
        return false;
    // As the close box: the window's own close handling may keep it open (a send on its way).
    // A window whose close box means more than closing (a progress window's cancel) has Ctrl+W
    // as its own shortcut.
    window->close();
    return true;
}
