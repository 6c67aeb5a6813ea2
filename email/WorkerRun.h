#pragma once
// Blocking network jobs on a worker thread while the calling (main) thread keeps handling its
// events: WorkerThread for a series of jobs, RunOnWorker for one job on a thread of its own.

#include <QEventLoop>
#include <QThread>

#include <functional>
#include <mutex>
#include <vector>

// Posts a call to the main thread: a callback of a worker becomes a later call there.
void PostToMainThread(std::function<void()> call);
template <typename... Arguments>
std::function<void(Arguments...)> OnMainThread(std::function<void(Arguments...)> handler)
{
    return [handler](Arguments... arguments) { PostToMainThread([handler, arguments...] { handler(arguments...); }); };
}

// One worker thread for a series of jobs, such as the commands of one kept connection.
class WorkerThread
{
public:
    WorkerThread();
    // Waits for the thread to end.
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    // Runs the job on this thread and returns when it is done, handling the calling thread's
    // events meanwhile.
    void Run(const std::function<void()> &job);
    // Queues the job after the ones before it and returns at once with its ticket; Wait, on the
    // thread that made this worker, returns when the job of the ticket is done, handling that
    // thread's events meanwhile.
    int Start(std::function<void()> job);
    void Wait(int ticket);
    // Queues the job after the ones before it, for a later job of this worker to use: nobody
    // waits for it, and its end wakes no thread.
    void Post(std::function<void()> job);

private:
    // On the worker, after a started job: the jobs posted meanwhile, until none is left.
    void RunPosted();

    QThread thread_;
    // Lives on the worker thread: the jobs are its queued calls.
    QObject *context_;
    // Lives on the thread that made the worker: hears of the started jobs that are done.
    QObject owner_;
    int started_ = 0;
    int finished_ = 0;
    QEventLoop *waiting_ = nullptr;
    // A job posted while a started job runs, with nothing queued before it, waits here for the
    // worker to take it after that job: no wake for it.
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    bool runningStarted_ = false;
    int queued_ = 0;
};

// The job on a worker thread of its own, as WorkerThread::Run.
void RunOnWorker(const std::function<void()> &job);
