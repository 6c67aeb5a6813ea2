/*
 * Repeats a failing send and paces the calls; nothing here sleeps, as the caller passes the time
 * in.
 */
#include "messaging/SendRetry.h"

int RunWithRetries(int retryCount, const std::function<int()> &attempt, const std::function<bool(int result)> &mayRetry)
{
    int left = retryCount;
    int result = 0;
    do {
        result = attempt();
        // With retryCount 2, left becomes 1, 0, -1: three attempts.
        --left;
    } while (left >= 0 && result != 0 && (!mayRetry || mayRetry(result)));
    return result;
}

int SendPace::Remaining(qint64 now) const
{
    if (!nextCallAt_ || *nextCallAt_ <= now)
        return 0;
    return int(qMin<qint64>(*nextCallAt_ - now, SendAttemptPause));
}

void SendPace::CallEnded(qint64 now)
{
    nextCallAt_ = now + SendAttemptPause;
}
