#pragma once
// The CPU a bench's process has used, for figures that must not count the waits of a loaded
// machine.

#include <sys/resource.h>

namespace BenchCpu {

// The CPU seconds of this process, its threads included.
inline double Seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace BenchCpu
