#pragma once
// The retry rule of every send: up to 1 + retryCount attempts while the result is not 0, and the
// pace of the send calls: SendAttemptPause from the end of a paced call to the start of the next
// call. The pause is waited for just before that next call, never after a call, so that a run
// logs what a call did as soon as it returns and a kill or a full disk cannot fall between the
// service's acceptance and its log.

#include <QtGlobal>

#include <functional>
#include <optional>

inline constexpr int SendAttemptPause = 1000; // milliseconds

// The last attempt's result. A result for which mayRetry answers false ends the attempts at once
// (an empty mayRetry retries every failure).
int RunWithRetries(int retryCount, const std::function<int()> &attempt,
                   const std::function<bool(int result)> &mayRetry = {});

// When the next send call may start, in milliseconds of a steady clock.
class SendPace
{
public:
    // Milliseconds still to wait at now before the next call may start; 0 when none.
    int Remaining(qint64 now) const;
    // A paced call ended at now: the next call starts SendAttemptPause later at the earliest.
    void CallEnded(qint64 now);

private:
    std::optional<qint64> nextCallAt_;
};
