#pragma once
// Clicks the cancel button of the progress window on screen as the window system delivers a
// click: a window that a modal window blocks does not get it.

#include "core/NewSpeedButton.h"
#include "core/ProgressForm.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <QtTest>

inline void ClickProgressCancel(TProgressForm &progress)
{
    QWidget *top = progress.window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                      progress.SpeedButton1->mapTo(top, progress.SpeedButton1->rect().center()));
}

inline bool ClickShownProgressCancel()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *progress = qobject_cast<TProgressForm *>(widget);
        if (progress && progress->isVisible()) {
            ClickProgressCancel(*progress);
            return true;
        }
    }
    return false;
}

// Posts a press and a release on the cancel button of the shown progress window to the event
// queue, as a click arrives while a call blocks the main thread: the run reads it only when it
// next lets pending events run. False when no progress window is shown.
inline bool PostShownProgressCancelClick()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *progress = qobject_cast<TProgressForm *>(widget);
        if (!progress || !progress->isVisible())
            continue;
        QWidget *top = progress->window();
        QWindow *window = top->windowHandle();
        const QPointF local = progress->SpeedButton1->mapTo(top, progress->SpeedButton1->rect().center());
        const QPointF global = top->mapToGlobal(local);
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, local, local, global,
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, local, local, global,
                                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        return true;
    }
    return false;
}
