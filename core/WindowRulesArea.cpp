// WindowRules inside the main window: which inner window is in front, in what state, and where the
// keyboard is.

#include "core/InputBoxes.h"
#include "core/WindowPlacement.h"
#include "core/WindowRules.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <utility>

void WindowRules::ManageArea(QWidget &frame, QMdiArea &area)
{
    if (area_)
        disconnect(area_, nullptr, this, nullptr);
    frame_ = &frame;
    area_ = &area;
    usedWindow_ = nullptr;
    usedWidget_ = nullptr;
    left_.clear();
    connect(&area, &QMdiArea::subWindowActivated, this, &WindowRules::RecordWindow);
}

// True for an event the inner window must not see.
bool WindowRules::AreaEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type kind = event->type();
    if (kind == QEvent::Hide)
        WindowHidden(*static_cast<QWidget *>(watched));
    if (watched == frame_) {
        // Qt gives the keyboard to the frame's widgets right after this event; the used window and
        // widget come back once that is done.
        if (kind == QEvent::ActivationChange && frame_->isActiveWindow()) {
            arriving_ = true;
            QTimer::singleShot(0, this, &WindowRules::RestoreUsed);
        }
        return false;
    }
    const bool modalGone = watched == awaitedModal_ && kind == QEvent::Hide;
    const bool widgetBack = watched == awaitedWidget_ && kind == QEvent::EnabledChange && awaitedWidget_->isEnabled();
    if (modalGone || widgetBack) {
        (modalGone ? awaitedModal_ : awaitedWidget_) = nullptr;
        QTimer::singleShot(0, this, &WindowRules::RestoreUsed);
        return false;
    }
    auto *window = qobject_cast<QMdiSubWindow *>(watched);
    if (!window || window->mdiArea() != area_)
        return false;
    // Each inner window takes the front as it is shown: when the window system shows the main
    // window again (a window over it opened or went), the last of them would, even a minimised one.
    if (kind == QEvent::Show && event->spontaneous())
        return window != area_->activeSubWindow();
    if (kind == QEvent::Close) {
        FrontGoing(*window, window->isMaximized());
    } else if (kind == QEvent::WindowStateChange && window->isMinimized()) {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        if (!(change->oldState() & Qt::WindowMinimized))
            FrontGoing(*window, change->oldState() & Qt::WindowMaximized);
    }
    return false;
}

// The window manager hands the keyboard of a window that goes to the window under it, but not
// always when windows come and go quickly (a progress window, then a box): keys would go nowhere.
// The window that should have it asks for it: the owner of the window that went, else the modal
// window still shown, else the frame.
void WindowRules::WindowHidden(QWidget &window)
{
    if (!window.isWindow() || &window == frame_ || !window.windowHandle()
        || window.windowHandle() != QGuiApplication::focusWindow())
        return;
    QPointer<QWidget> owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QTimer::singleShot(0, this, [this, owner] {
        QWidget *next = owner;
        if (!next || !next->isVisible() || next->isMinimized()) {
            next = QApplication::activeModalWidget();
            next = next ? next->window() : frame_.data();
        }
        if (next && next->isVisible() && !next->isMinimized() && !next->isActiveWindow())
            next->activateWindow();
    });
}

// The area itself hands the front to the window used before, even a minimised one, and not in
// the maximised state; the choice is made again once the close or the minimising is done. What
// moves the keyboard meanwhile is the area's doing.
void WindowRules::FrontGoing(QMdiSubWindow &window, bool maximised)
{
    handingOver_ = true;
    frontWasMaximised_ = frontWasMaximised_ || (maximised && area_->activeSubWindow() == &window);
    QTimer::singleShot(0, this, [this] {
        const bool maximise = std::exchange(frontWasMaximised_, false);
        handingOver_ = false;
        HandFrontBack(maximise);
    });
}

void WindowRules::HandFrontBack(bool maximise)
{
    if (!area_)
        return;
    QMdiSubWindow *next = area_->activeSubWindow();
    if (!next || !next->isVisible() || next->isMinimized()) {
        next = nullptr;
        const QList<QMdiSubWindow *> used = area_->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto window = used.crbegin(); window != used.crend() && !next; ++window) {
            if ((*window)->isVisible() && !(*window)->isMinimized())
                next = *window;
        }
    }
    if (!next)
        return;
    restoring_ = true;
    if (maximise && !next->isMaximized())
        next->showMaximized();
    if (area_->activeSubWindow() != next)
        area_->setActiveSubWindow(next);
    restoring_ = false;
    usedWindow_ = next;
    if (frame_ && frame_->isActiveWindow() && !QApplication::activeModalWidget() && next->widget()) {
        GiveKeyboardBack(*next->widget());
        usedWidget_ = QApplication::focusWidget();
    }
}

void WindowRules::BringToFront(QWidget &window)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(window.parentWidget());
    if (!sub || sub->mdiArea() != area_) {
        window.show();
        ReturnKeyboardTo(window);
        return;
    }
    const QMdiSubWindow *front = area_->activeSubWindow();
    // The area would maximise it on its activation, but not at its restored size when it comes
    // out of its minimised state.
    const bool maximise = front && front != sub && front->isVisible() && front->isMaximized();
    restoring_ = true;
    if (sub->isMinimized())
        maximise ? sub->showMaximized() : sub->showNormal();
    window.show();
    sub->show();
    area_->setActiveSubWindow(sub);
    restoring_ = false;
    usedWindow_ = sub;
    GiveKeyboardBack(window);
    usedWidget_ = QApplication::focusWidget();
    // The area may still move the keyboard while a restored or maximised window settles.
    QPointer<QWidget> brought(&window);
    QTimer::singleShot(0, this, [this, brought] {
        if (brought && !brought->isAncestorOf(QApplication::focusWidget())) {
            GiveKeyboardBack(*brought);
            usedWidget_ = QApplication::focusWidget();
        }
    });
}

// The area places a window beside the windows already open, which can reach past its edges on a
// small screen. The area may still shrink while the main window settles (bars laid out, a scroll
// bar shown), so the window is fitted again once the events of its showing have run.
void WindowRules::PlaceNewWindow(QWidget &window, bool maximised)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(window.parentWidget());
    if (!sub || sub->mdiArea() != area_)
        return;
    if (maximised) {
        sub->showMaximized();
        return;
    }
    const auto fit = [area = area_, sub] {
        if (!area)
            return;
        const QRect placed = FitRectInside(sub->geometry(), area->viewport()->rect());
        if (placed != sub->geometry())
            sub->setGeometry(placed);
    };
    fit();
    QTimer::singleShot(0, sub, fit);
}

bool WindowRules::Recording() const
{
    return !arriving_ && !restoring_ && !handingOver_ && !QApplication::activeModalWidget();
}

void WindowRules::RecordWindow(QMdiSubWindow *window)
{
    if (window && Recording())
        usedWindow_ = window;
}

QWidget *WindowRules::InnerWindowOf(QWidget *widget) const
{
    for (QWidget *parent = widget; parent && parent != frame_; parent = parent->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parent))
            return sub->mdiArea() == area_ ? sub->widget() : nullptr;
    }
    return nullptr;
}

void WindowRules::RecordFocus(QWidget *old, QWidget *now)
{
    // The keyboard coming from nowhere is Qt's choice on an activation; a widget disabled or
    // hidden under the keyboard passes it on: neither is the user's.
    if (!frame_ || !old || !now || !Recording() || !frame_->isAncestorOf(now))
        return;
    if (frame_->isAncestorOf(old) && (!old->isEnabled() || !old->isVisible()))
        return;
    usedWidget_ = now;
    if (QWidget *inner = InnerWindowOf(now)) {
        if (!left_.contains(inner))
            connect(inner, &QObject::destroyed, this, [this, inner] { left_.remove(inner); });
        left_.insert(inner, now);
    }
}

// The box left in the window when there is one, else the window's own choice, which the window
// keeps as its box.
void WindowRules::GiveKeyboardBack(QWidget &window)
{
    QWidget *left = left_.value(&window);
    QWidget *target = left && window.isAncestorOf(left) && IsInputBox(*left) && CanTakeKeyboard(*left) ? left : nullptr;
    restoring_ = true;
    if (target) {
        if (QApplication::focusWidget() != target)
            target->setFocus(Qt::OtherFocusReason);
    } else if (left_.contains(&window)) {
        ReturnKeyboardTo(window);
    } else {
        StartKeyboardIn(window);
    }
    restoring_ = false;
    QWidget *now = QApplication::focusWidget();
    if (now && window.isAncestorOf(now)) {
        if (!left_.contains(&window))
            connect(&window, &QObject::destroyed, this, [this, key = &window] { left_.remove(key); });
        left_.insert(&window, now);
    }
}

void WindowRules::RestoreUsed()
{
    arriving_ = false;
    if (!frame_ || !frame_->isActiveWindow())
        return;
    // A modal window that showed meanwhile may go without the frame losing the activation.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        awaitedModal_ = modal;
        return;
    }
    BringUsedBack();
}

// What the restoring itself moves is not recorded: a used widget disabled for the moment keeps
// its place for the next activation.
void WindowRules::BringUsedBack()
{
    QMdiSubWindow *window = usedWindow_;
    if (window && (!window->isVisible() || window->isMinimized() || window->mdiArea() != area_))
        window = nullptr;
    restoring_ = true;
    if (window && area_->activeSubWindow() != window)
        area_->setActiveSubWindow(window);
    restoring_ = false;
    QWidget *widget = usedWidget_;
    const bool widgetUsable = widget && widget->isVisible() && widget->isEnabled()
                              && widget->focusPolicy() != Qt::NoFocus
                              && (!window || !area_->isAncestorOf(widget) || window->isAncestorOf(widget));
    if (widgetUsable) {
        if (QApplication::focusWidget() != widget)
            widget->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    // A progress window disables its owner for a while: the keyboard goes back once it is over.
    const bool awaiting = widget && widget->isVisible() && !widget->isEnabled();
    if (awaiting)
        awaitedWidget_ = widget;
    if (!window)
        window = area_->activeSubWindow();
    if (!window)
        return;
    // Keys would go nowhere, or to the widget Qt picked in a window the user has not worked in
    // yet: the window's own box takes them, else the window picks its widget as when it is clicked.
    if (window->widget() && (!awaiting || !QApplication::focusWidget()))
        GiveKeyboardBack(*window->widget());
    if (!QApplication::focusWidget())
        window->setFocus(Qt::ActiveWindowFocusReason);
}
