#include "shell/MdiFront.h"

#include "core/KeyboardStart.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWindow>

MdiFront::MdiFront(QWidget &frame, QMdiArea &area)
    : QObject(&frame), frame_(frame), area_(area)
{
    frame.installEventFilter(this);
    connect(&area, &QMdiArea::subWindowActivated, this, &MdiFront::RecordWindow);
    connect(qApp, &QApplication::focusChanged, this, &MdiFront::RecordFocus);
    // Signalled once Qt has handed the keyboard to the newly active window.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { arriving_ = false; });
    // Every window's hiding, to see the one that had the keyboard go.
    qApp->installEventFilter(this);
}

void MdiFront::Watch(QMdiSubWindow &window)
{
    window.installEventFilter(this);
}

bool MdiFront::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType())
        WindowHidden(*static_cast<QWidget *>(watched));
    if (watched == &frame_) {
        // Qt gives the keyboard to the frame's widgets right after this event; the used window and
        // widget come back once that is done.
        if (event->type() == QEvent::ActivationChange && frame_.isActiveWindow()) {
            arriving_ = true;
            QTimer::singleShot(0, this, &MdiFront::RestoreUsed);
        }
        return false;
    }
    const bool modalGone = watched == awaitedModal_ && event->type() == QEvent::Hide;
    const bool widgetBack = watched == awaitedWidget_ && event->type() == QEvent::EnabledChange
                            && awaitedWidget_->isEnabled();
    if (modalGone || widgetBack) {
        watched->removeEventFilter(this);
        (modalGone ? awaitedModal_ : awaitedWidget_) = nullptr;
        QTimer::singleShot(0, this, &MdiFront::RestoreUsed);
        return false;
    }
    // The area itself hands the front to the window used before, even a minimised one; the
    // choice is made again once the close or the minimising is done.
    if ((event->type() == QEvent::Close || event->type() == QEvent::WindowStateChange)
        && qobject_cast<QMdiSubWindow *>(watched))
        QTimer::singleShot(0, this, &MdiFront::HandFrontBack);
    return false;
}

// The window manager hands the keyboard of a window that goes to the window under it, but not
// always when windows come and go quickly (a progress window, then a box): keys would go nowhere.
// The window that should have it asks for it: the owner of the window that went, else the modal
// window still shown, else the frame.
void MdiFront::WindowHidden(QWidget &window)
{
    if (!window.isWindow() || &window == &frame_ || !window.windowHandle()
        || window.windowHandle() != QGuiApplication::focusWindow())
        return;
    QPointer<QWidget> owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QTimer::singleShot(0, this, [this, owner] {
        QWidget *next = owner;
        if (!next || !next->isVisible() || next->isMinimized()) {
            next = QApplication::activeModalWidget();
            next = next ? next->window() : &frame_;
        }
        if (next->isVisible() && !next->isMinimized() && !next->isActiveWindow())
            next->activateWindow();
    });
}

bool MdiFront::Recording() const
{
    return !arriving_ && !restoring_ && !QApplication::activeModalWidget();
}

void MdiFront::RecordWindow(QMdiSubWindow *window)
{
    if (window && Recording())
        usedWindow_ = window;
}

void MdiFront::RecordFocus(QWidget *old, QWidget *now)
{
    // The keyboard coming from nowhere is Qt's choice on an activation; a widget disabled or
    // hidden under the keyboard passes it on: neither is the user's.
    if (!old || !now || !Recording() || !frame_.isAncestorOf(now))
        return;
    if (frame_.isAncestorOf(old) && (!old->isEnabled() || !old->isVisible()))
        return;
    usedWidget_ = now;
}

void MdiFront::HandFrontBack()
{
    const QMdiSubWindow *active = area_.activeSubWindow();
    if (active && active->isVisible() && !active->isMinimized())
        return;
    const QList<QMdiSubWindow *> used = area_.subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto window = used.crbegin(); window != used.crend(); ++window) {
        if ((*window)->isVisible() && !(*window)->isMinimized()) {
            area_.setActiveSubWindow(*window);
            return;
        }
    }
}

void MdiFront::RestoreUsed()
{
    arriving_ = false;
    if (!frame_.isActiveWindow())
        return;
    // A modal window that showed meanwhile may go without the frame losing the activation.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (modal != awaitedModal_) {
            awaitedModal_ = modal;
            modal->installEventFilter(this);
        }
        return;
    }
    restoring_ = true;
    BringUsedBack();
    restoring_ = false;
}

// What the restoring itself moves is not recorded: a used widget disabled for the moment keeps
// its place for the next activation.
void MdiFront::BringUsedBack()
{
    QMdiSubWindow *window = usedWindow_;
    if (window && (!window->isVisible() || window->isMinimized() || window->mdiArea() != &area_))
        window = nullptr;
    if (window && area_.activeSubWindow() != window)
        area_.setActiveSubWindow(window);
    QWidget *widget = usedWidget_;
    const bool widgetUsable = widget && widget->isVisible() && widget->isEnabled()
                              && widget->focusPolicy() != Qt::NoFocus
                              && (!window || !area_.isAncestorOf(widget) || window->isAncestorOf(widget));
    if (widgetUsable) {
        if (QApplication::focusWidget() != widget)
            widget->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    // A progress window disables its owner for a while: the keyboard goes back once it is over.
    if (widget && widget->isVisible() && !widget->isEnabled() && widget != awaitedWidget_) {
        awaitedWidget_ = widget;
        widget->installEventFilter(this);
    }
    if (!window)
        window = area_.activeSubWindow();
    if (window && !QApplication::focusWidget()) {
        // Keys would go nowhere: the window's own input box takes them, else the window picks its
        // widget as when it is clicked.
        if (window->widget())
            ReturnKeyboardTo(*window->widget());
        if (!QApplication::focusWidget())
            window->setFocus(Qt::ActiveWindowFocusReason);
    }
}
