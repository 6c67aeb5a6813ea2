#pragma once
// Runs a blocking network job on a worker thread while the calling (main) thread keeps handling
// its events, and returns when the job is done.

#include <functional>

void RunOnWorker(const std::function<void()> &job);
