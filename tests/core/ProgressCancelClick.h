#pragma once
// Clicks the cancel button of the progress window on screen as the window system delivers a
// click: a window that a modal window blocks does not get it.

#include "core/NewSpeedButton.h"
#include "core/ProgressForm.h"

#include <QApplication>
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
