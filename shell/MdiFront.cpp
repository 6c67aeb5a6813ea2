#include "shell/MdiFront.h"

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
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &MdiFront::FocusWindowChanged);
}

void MdiFront::Watch(QMdiSubWindow &window)
{
    window.installEventFilter(this);
}

bool MdiFront::eventFilter(QObject *watched, QEvent *event)
{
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

// Signalled once Qt has handed the keyboard to the newly active window.
void MdiFront::FocusWindowChanged(QWindow *now)
{
    arriving_ = false;
    const QPointer<QWindow> left = focusWindow_;
    focusWindow_ = now;
    // A dialog that closed leaves the keyboard nowhere when the window manager hands it to no
    // window (it may not, when windows come and go quickly): the window under it asks for it.
    if (now || (left && left->isVisible()))
        return;
    QWidget *next = QApplication::activeModalWidget();
    next = next ? next->window() : &frame_;
    if (next->isVisible() && !next->isMinimized())
        next->activateWindow();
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
    if (window && !QApplication::focusWidget()) {
        // Keys would go nowhere: the window picks its own widget, as when it is clicked.
        window->setFocus(Qt::ActiveWindowFocusReason);
    }
}
