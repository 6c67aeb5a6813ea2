#pragma once
// What the window benchmarks wait for around a timed action: the events it posted done, and the
// window settled before the next one is timed.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace BenchScreen {

// What the action posted is done: the layouts, the paint of what changed (the window system's
// update request is an event like the others) and what the paint posted in turn.
inline void ShowChanges()
{
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

// Lets what the last step left (timers, late paints) run before the next one is timed.
inline void Settle()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace BenchScreen
