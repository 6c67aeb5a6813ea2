#pragma once
// Acts on the modal window that the code under test is about to run.

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <functional>

inline void OnModal(std::function<void(QWidget *)> action)
{
    QTimer::singleShot(0, qApp, [action] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        action(modal);
    });
}
