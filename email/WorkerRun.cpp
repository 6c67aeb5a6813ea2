#include "email/WorkerRun.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

void RunOnWorker(const std::function<void()> &job)
{
    std::unique_ptr<QThread> worker(QThread::create(job));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
}
