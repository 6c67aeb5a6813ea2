#pragma once
// The call windows and notices a test has brought up: the visible ones of a class, and all of
// them closed for the next test.

#include "core/NoticeForm.h"
#include "telephony/CallInInfoForm.h"
#include "telephony/DialForm.h"

#include <QApplication>
#include <QList>
#include <QPointer>

template <typename Window>
QList<Window *> OpenWindows()
{
    QList<Window *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(widget); window && window->isVisible())
            windows << window;
    return windows;
}

// Deleting a window also deletes the top-level widgets it owns, so each is guarded.
inline void CloseCallWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<TCallInInfoFrm *>(widget) || qobject_cast<TDialFrm *>(widget)
            || qobject_cast<TMessageForm *>(widget))
            windows << widget;
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
}
