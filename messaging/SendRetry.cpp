#include "messaging/SendRetry.h"

int RunWithRetries(int retryCount, const std::function<int()> &attempt, const std::function<void(int)> &pause)
{
    int left = retryCount;
    int result = 0;
    do {
        result = attempt();
        --left;
        if (pause)
            pause(SendAttemptPause);
    } while (left >= 0 && result != 0);
    return result;
}
