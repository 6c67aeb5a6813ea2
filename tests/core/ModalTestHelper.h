#pragma once
// Acts on the modal window that the code under test is about to run.

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

inline void OnModal(std::function<void(QWidget *)> action)
{
    QTimer::singleShot(0, qApp, [action] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        action(modal);
    });
}

// Acts once on the first modal window to show and take the keyboard, polling until one does: on
// a loaded machine a window can show long after any fixed delay would have looked, and its keys
// work only once it is active. Polling ends with the timer.
[[nodiscard]] inline std::unique_ptr<QTimer> WhenModalShows(std::function<void(QWidget *)> action)
{
    auto poll = std::make_unique<QTimer>();
    QTimer *timer = poll.get();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible() && modal->isActiveWindow()) {
            timer->stop();
            action(modal);
        }
    });
    timer->start(10);
    return poll;
}
