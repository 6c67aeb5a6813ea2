#include "core/KeyboardStart.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

namespace {

// The property that marks a top-level window whose keyboard has started.
constexpr const char *KeyboardStartedProperty = "keyboardStarted";

// How well a widget suits the keyboard's start, best first; Unsuited for buttons, tab bars and
// read-only boxes.
enum class Suits { Text, NumberOrDate, List, Unsuited };

Suits SuitsKeyboard(const QWidget &widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(&widget))
        return line->isReadOnly() ? Suits::Unsuited : Suits::Text;
    if (const auto *text = qobject_cast<const QTextEdit *>(&widget))
        return text->isReadOnly() ? Suits::Unsuited : Suits::Text;
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(&widget))
        return plain->isReadOnly() ? Suits::Unsuited : Suits::Text;
    if (const auto *combo = qobject_cast<const QComboBox *>(&widget))
        return combo->isEditable() ? Suits::Text : Suits::Unsuited;
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(&widget))
        return spin->isReadOnly() ? Suits::Unsuited : Suits::NumberOrDate;
    if (qobject_cast<const QAbstractItemView *>(&widget))
        return Suits::List;
    return Suits::Unsuited;
}

bool IsTypingBox(const QWidget &widget)
{
    const Suits suits = SuitsKeyboard(widget);
    return suits == Suits::Text || suits == Suits::NumberOrDate;
}

bool CanTakeKeyboard(const QWidget &widget)
{
    return widget.isVisible() && widget.isEnabled() && (widget.focusPolicy() & Qt::TabFocus);
}

} // namespace

bool IsInputBox(const QWidget &widget)
{
    return SuitsKeyboard(widget) != Suits::Unsuited;
}

QWidget *FirstInputBox(const QWidget &window)
{
    QWidget *best = nullptr;
    Suits bestSuits = Suits::Unsuited;
    for (QWidget *widget = window.nextInFocusChain(); widget && widget != &window;
         widget = widget->nextInFocusChain()) {
        // The text box inside a date box or an editable list hands the keyboard to its owner,
        // which the chain holds as well.
        if (!window.isAncestorOf(widget) || widget->focusProxy() || !CanTakeKeyboard(*widget))
            continue;
        const Suits suits = SuitsKeyboard(*widget);
        if (suits < bestSuits) {
            best = widget;
            bestSuits = suits;
            if (suits == Suits::Text)
                break;
        }
    }
    return best;
}

namespace {

// The widget of the window that had the keyboard last, when it may keep it; else its first input box.
void GiveKeyboard(QWidget &window, bool (*keeps)(const QWidget &))
{
    QWidget *last = window.focusWidget();
    QWidget *target = last && window.isAncestorOf(last) && keeps(*last) && CanTakeKeyboard(*last)
                          ? last
                          : FirstInputBox(window);
    if (target && QApplication::focusWidget() != target)
        target->setFocus(Qt::OtherFocusReason);
}

} // namespace

void StartKeyboardIn(QWidget &window)
{
    GiveKeyboard(window, IsTypingBox);
}

void ReturnKeyboardTo(QWidget &window)
{
    GiveKeyboard(window, IsInputBox);
}

bool KeyboardStart::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::WindowActivate || !watched->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(watched);
    const Qt::WindowType type = window->windowType();
    if (!window->isWindow() || (type != Qt::Window && type != Qt::Dialog)
        || window->property(KeyboardStartedProperty).toBool() || window->findChild<QMdiArea *>())
        return false;
    window->setProperty(KeyboardStartedProperty, true);
    // Qt hands the keyboard to the window's widgets after this event.
    QPointer<QWidget> started(window);
    QTimer::singleShot(0, window, [started] {
        if (started && started->isActiveWindow())
            StartKeyboardIn(*started);
    });
    return false;
}
