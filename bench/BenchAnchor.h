#pragma once
// Whether an anchor of the bench failed: the sqlite3 shell or a statement of the least work
// beside which the bench sets what the program does. A ratio to a failed anchor compares
// nothing, so the bench then exits with 1 whatever it printed.

namespace BenchAnchor {

inline bool failed = false;

inline void Fail()
{
    failed = true;
}

// The bench's exit status once it printed its figures.
inline int ExitStatus()
{
    return failed ? 1 : 0;
}

} // namespace BenchAnchor
