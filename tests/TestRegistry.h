#pragma once
// The QtTest classes linked into one test executable, each under the name of its source file.

namespace TestRegistry {

using Runner = int (*)(int argc, char *argv[]);

// The exit status of a test that passed every check it ran but left some out: CTest reports it
// as skipped (SKIP_RETURN_CODE), never as passed.
inline constexpr int SkippedExitCode = 77;

// Called once per test source before main(); sourceFile is that file's __FILE__.
bool Add(const char *sourceFile, Runner runner);

// The test of sourceFile mounts file systems of its own: main() runs it in a mount namespace of
// its own, for a user other than root inside a user namespace of its own where the system
// allows one (and it skips what needs a mount where neither could be had).
bool MountsFileSystems(const char *sourceFile);

// A check left out (QSKIP); counted for the exit status.
void CountSkip();

} // namespace TestRegistry
