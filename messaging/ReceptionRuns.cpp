/*
 * Runs each fetch on a QThread owned by this object and delivers its outcome back through the
 * finished signal.
 */
#include "messaging/ReceptionRuns.h"

#include <QThread>

#include <memory>

ReceptionRuns::ReceptionRuns(QObject *parent)
    : QObject(parent)
{
}

ReceptionRuns::~ReceptionRuns()
{
    // QObject would delete the child threads next, and deleting a running QThread ends the
    // program.
    for (QThread *thread : findChildren<QThread *>(Qt::FindDirectChildrenOnly))
        thread->wait();
}

void ReceptionRuns::Start(Fetch fetch, Done done)
{
    // Shared by the thread, which writes it, and the slot, which reads it only after finished.
    auto outcome = std::make_shared<FetchOutcome>();
    QThread *thread = QThread::create([fetch = std::move(fetch), outcome] {
        try {
            *outcome = fetch();
        } catch (const std::exception &error) {
            *outcome = {FetchOutcome::Failed, 0, QString::fromUtf8(error.what()), {}};
        }
    });
    thread->setParent(this);
    connect(thread, &QThread::finished, this, [thread, outcome, done = std::move(done)] {
        thread->deleteLater();
        done(*outcome);
    }, Qt::QueuedConnection);
    thread->start();
}

int ReceptionRuns::RunningCount() const
{
    int running = 0;
    // A finished thread stays a child until deleteLater takes effect, so it is left out of the
    // count here.
    for (QThread *thread : findChildren<QThread *>(Qt::FindDirectChildrenOnly))
        running += thread->isFinished() ? 0 : 1;
    return running;
}
