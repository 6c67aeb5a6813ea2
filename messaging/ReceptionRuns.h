#pragma once
// The worker threads of SMS and status-report reception. A run fetches on its own thread and
// hands its outcome to the main thread by a queued call; the owner waits for running threads
// when it goes, and an outcome that arrives after that is dropped.

#include "messaging/ReceptionFetch.h"

#include <QObject>

#include <functional>

class QThread;

class ReceptionRuns : public QObject
{
    Q_OBJECT
public:
    using Fetch = std::function<FetchOutcome()>;
    using Done = std::function<void(const FetchOutcome &)>;

    explicit ReceptionRuns(QObject *parent = nullptr);
    ~ReceptionRuns() override;

    // Runs fetch on a new thread; done runs on this object's thread with its outcome.
    void Start(Fetch fetch, Done done);
    // Threads not yet finished.
    int RunningCount() const;
};
