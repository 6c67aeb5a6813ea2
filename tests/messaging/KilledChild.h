#pragma once
// A second test process that is to be killed where it stands: it tells the parent it is there on
// its output, then waits.

#include <QByteArray>
#include <QThread>

#include <cstdio>

inline const QByteArray ReadyToDie = "ready to be killed";

inline void WaitToBeKilled()
{
    std::fputs(ReadyToDie.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    QThread::sleep(60);
}
