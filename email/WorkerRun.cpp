#include "email/WorkerRun.h"

#include <QCoreApplication>
#include <QEventLoop>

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

void PostToMainThread(std::function<void()> call)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

WorkerThread::WorkerThread() : context_(new QObject)
{
    context_->moveToThread(&thread_);
    thread_.start();
}

WorkerThread::~WorkerThread()
{
    QObject *context = context_;
    QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void WorkerThread::Run(const std::function<void()> &job)
{
    QEventLoop loop;
    QMetaObject::invokeMethod(context_, [&job, &loop] {
        job();
        // Queued: the loop may not have started yet, and lives on the calling thread.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    loop.exec();
}
