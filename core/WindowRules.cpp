// WindowRules: windows of their own (placement, the keys that close, the keyboard's start) and the
// keyboard's way back. The main window's area is WindowRulesArea.cpp.

#include "core/WindowRules.h"

#include "core/InputBoxes.h"
#include "core/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QTimer>
#include <QWindow>

namespace {

// The latest rules made.
QPointer<WindowRules> &Current()
{
    static QPointer<WindowRules> current;
    return current;
}

// The property that marks a top-level window whose keyboard has started.
constexpr const char *KeyboardStartedProperty = "keyboardStarted";
// Set on a shown window until its frame is known.
constexpr const char *FramePendingProperty = "framePending";

bool IsOwnWindow(const QWidget &widget)
{
    const Qt::WindowType type = widget.windowType();
    // Menus, tool tips and pop-ups place themselves and take no keyboard of their own.
    return widget.isWindow() && (type == Qt::Window || type == Qt::Dialog);
}

bool HasFrameMargins(const QWidget &window)
{
    return window.frameGeometry() != window.geometry();
}

// The widget of the window that had the keyboard last, when it may keep it; else its first input box.
void GiveKeyboard(QWidget &window, QWidget *last, bool (*keeps)(const QWidget &))
{
    QWidget *target = last && window.isAncestorOf(last) && keeps(*last) && CanTakeKeyboard(*last)
                          ? last
                          : FirstInputBox(window);
    if (target && QApplication::focusWidget() != target)
        target->setFocus(Qt::OtherFocusReason);
}

} // namespace

WindowRules::WindowRules(QObject *parent) : QObject(parent)
{
    Current() = this;
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &WindowRules::RecordFocus);
    // Signalled once Qt has handed the keyboard to the newly active window.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { arriving_ = false; });
}

WindowRules::~WindowRules()
{
    // Rules made for the rest of the run go with the application, which is gone by then.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

WindowRules &WindowRules::Installed()
{
    if (!Current())
        new WindowRules(qApp);
    return *Current();
}

void WindowRules::StartKeyboardIn(QWidget &window)
{
    GiveKeyboard(window, window.focusWidget(), IsTypingBox);
}

void WindowRules::ReturnKeyboardTo(QWidget &window)
{
    GiveKeyboard(window, window.focusWidget(), IsInputBox);
}

bool WindowRules::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        if (IsOwnWindow(*widget))
            PlaceOnScreen(*widget, event->type());
        break;
    case QEvent::KeyPress:
        return CloseByKey(*widget, *static_cast<QKeyEvent *>(event));
    case QEvent::WindowActivate:
        if (IsOwnWindow(*widget))
            StartOnFirstActivation(*widget);
        break;
    default:
        break;
    }
    return area_ && AreaEvent(watched, event);
}

// The window system's frame (title bar, borders) is known only once the window manager framed
// the window: its title bar may then push the window's bottom past the screen, or the manager
// put it where it does not fit.
void WindowRules::PlaceOnScreen(QWidget &window, QEvent::Type kind)
{
    if (kind == QEvent::Show) {
        KeepOnScreen(&window);
        window.setProperty(FramePendingProperty, !HasFrameMargins(window));
    } else if (window.property(FramePendingProperty).toBool() && window.isVisible() && HasFrameMargins(window)) {
        window.setProperty(FramePendingProperty, false);
        KeepOnScreen(&window);
    }
}

// A shortcut of the window's own (an inner window's, a notice's) has taken Ctrl+W before it
// comes as a key press. Escape reaches the window only when the widget with the keyboard had no
// use for it (an open cell editor, a list's pop-up keep theirs).
bool WindowRules::CloseByKey(QWidget &widget, const QKeyEvent &key)
{
    QWidget *window = widget.window();
    if (key.matches(QKeySequence::Close)) {
        if (qobject_cast<QMainWindow *>(window))
            return false;
        // As the close box: the window's own close handling may keep it open (a send on its way).
        // A window whose close box means more than closing (a progress window's cancel) has
        // Ctrl+W as its own shortcut.
        window->close();
        return true;
    }
    if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier && &widget == window
        && IsOwnWindow(*window) && window->isModal() && !qobject_cast<QDialog *>(window)) {
        window->close();
        return true;
    }
    return false;
}

// Once, when Qt has chosen the window's widget. The main window is left to the window in front
// inside it.
void WindowRules::StartOnFirstActivation(QWidget &window)
{
    if (window.property(KeyboardStartedProperty).toBool() || window.findChild<QMdiArea *>())
        return;
    window.setProperty(KeyboardStartedProperty, true);
    // Qt hands the keyboard to the window's widgets after this event.
    QPointer<QWidget> started(&window);
    QTimer::singleShot(0, &window, [started] {
        if (started && started->isActiveWindow())
            StartKeyboardIn(*started);
    });
}
