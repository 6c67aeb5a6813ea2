/*
 * Runs jobs one after another on a worker thread, as queued calls to an object that lives there.
 * The end of a started job travels back as a queued call to owner_, which counts it and quits the
 * event loop of the current wait. started_, finished_ and waiting_ have no lock, so Start and Wait
 * belong on the thread that made the worker; posted_, queued_ and runningStarted_ are shared
 * between threads and change under postedMutex_.
 */
#include "email/WorkerRun.h"

#include <QCoreApplication>

#include <utility>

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
    // Queued calls run in order, so jobs queued earlier finish before the object is deleted, on
    // its own thread.
    QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void WorkerThread::Run(const std::function<void()> &job)
{
    Wait(Start(job));
}

int WorkerThread::Start(std::function<void()> job)
{
    ++started_;
    {
        const std::lock_guard lock(postedMutex_);
        ++queued_;
    }
    QMetaObject::invokeMethod(context_, [this, job = std::move(job)] {
        {
            const std::lock_guard lock(postedMutex_);
            --queued_;
            runningStarted_ = true;
        }
        job();
        // Sent before RunPosted, so that a wait does not also last through the posted jobs.
        QMetaObject::invokeMethod(&owner_, [this] {
            ++finished_;
            if (waiting_)
                waiting_->quit();
        }, Qt::QueuedConnection);
        RunPosted();
    }, Qt::QueuedConnection);
    return started_;
}

void WorkerThread::RunPosted()
{
    for (;;) {
        std::function<void()> next;
        {
            const std::lock_guard lock(postedMutex_);
            // Check and flag change share one lock: a job posted between them would otherwise stay
            // in posted_ with nothing coming to take it.
            if (posted_.empty()) {
                runningStarted_ = false;
                return;
            }
            next = std::move(posted_.front());
            posted_.erase(posted_.begin());
        }
        next();
    }
}

void WorkerThread::Post(std::function<void()> job)
{
    {
        const std::lock_guard lock(postedMutex_);
        // The running job's end takes it, in its turn: nothing queued comes before it.
        if (runningStarted_ && queued_ == 0) {
            posted_.push_back(std::move(job));
            return;
        }
        ++queued_;
    }
    QMetaObject::invokeMethod(context_, [this, job = std::move(job)] {
        {
            const std::lock_guard lock(postedMutex_);
            --queued_;
        }
        job();
    }, Qt::QueuedConnection);
}

// Tickets count from 1: with two jobs started and one counted as finished, Wait(1) returns at once
// and Wait(2) loops until finished_ is 2.
void WorkerThread::Wait(int ticket)
{
    // The jobs end in the order they were started.
    while (finished_ < ticket) {
        QEventLoop loop;
        QEventLoop *outer = std::exchange(waiting_, &loop);
        loop.exec();
        // An outer wait may have missed its job's end while this one ran: it looks again.
        waiting_ = outer;
        if (outer)
            outer->quit();
    }
}

void RunOnWorker(const std::function<void()> &job)
{
    WorkerThread worker;
    worker.Run(job);
}
