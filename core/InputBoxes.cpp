#include "core/InputBoxes.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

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

} // namespace

bool IsInputBox(const QWidget &widget)
{
    return SuitsKeyboard(widget) != Suits::Unsuited;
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
