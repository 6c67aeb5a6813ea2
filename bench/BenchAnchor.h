#pragma once
// Whether an anchor or a goal of the bench failed. An anchor is the sqlite3 shell or a statement
// of the least work beside which the bench sets what the program does: a ratio to a failed anchor
// compares nothing. A goal is what the bench promises of that ratio. Either way the bench exits
// with 1 once it printed its figures.

namespace BenchAnchor {

inline bool failed = false;

inline void Fail()
{
    failed = true;
}

// A goal of the bench, printed by its verdict: a missed goal fails the bench.
inline const char *Verdict(bool met)
{
    if (!met)
        Fail();
    return met ? "met" : "missed";
}

// The bench's exit status once it printed its figures.
inline int ExitStatus()
{
    return failed ? 1 : 0;
}

} // namespace BenchAnchor
