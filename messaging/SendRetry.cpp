#include "messaging/SendRetry.h"

int RunWithRetries(int retryCount, const std::function<int()> &attempt, const std::function<void(int)> &pause,
                   const std::function<bool(int result)> &mayRetry)
{
    int left = retryCount;
    int result = 0;
    do {
        result = attempt();
        --left;
        if (pause)
            pause(SendAttemptPause);
    } while (left >= 0 && result != 0 && (!mayRetry || mayRetry(result)));
    return result;
}
