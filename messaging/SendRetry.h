#pragma once
// The retry rule of every send: up to 1 + retryCount attempts while the result is not 0, with
// a pause after every attempt (the successful and the last one included), so that each send
// takes at least SendAttemptPause and paces the send loops.

#include <functional>

inline constexpr int SendAttemptPause = 1000; // milliseconds

// The last attempt's result. An empty pause makes the attempts follow each other at once.
// A result for which mayRetry answers false ends the attempts at once (an empty mayRetry
// retries every failure).
int RunWithRetries(int retryCount, const std::function<int()> &attempt, const std::function<void(int)> &pause,
                   const std::function<bool(int result)> &mayRetry = {});
