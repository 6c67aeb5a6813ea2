#include "core/DigitKeyEventFilter.h"

#include "core/NumberCheck.h"

#include <QKeyEvent>

#include <optional>

namespace {

// The character a key press gives to a key-press handler, or none for keys that give none
// (arrows, Delete, function keys), which the filter leaves alone.
std::optional<QChar> KeyCharacter(const QKeyEvent &event)
{
    const int key = event.key();
    if (event.modifiers() & Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(char16_t(key - Qt::Key_A + 1));
        return std::nullopt;
    }
    switch (key) {
    case Qt::Key_Backspace: return QChar(char16_t(8));
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(char16_t(13));
    case Qt::Key_Escape: return QChar(char16_t(27));
    default: break;
    }
    const QString text = event.text();
    if (text.isEmpty() || !text.front().isPrint())
        return std::nullopt;
    return text.front();
}

} // namespace

void DigitKeyEventFilter::InstallOn(QObject *edit)
{
    edit->installEventFilter(new DigitKeyEventFilter(edit));
}

bool DigitKeyEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    std::optional<QChar> character = KeyCharacter(*keyEvent);
    if (!character)
        return false;
    QChar key = *character;
    DigitKeyFilter(watched, key);
    if (!key.isNull())
        return false;
    // Swallowed for the edit; an ignored event travels on to the parent dialog.
    const bool dialogKey = keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter
                           || keyEvent->key() == Qt::Key_Escape;
    keyEvent->setAccepted(!dialogKey);
    return true;
}
