#pragma once
// The QtTest classes linked into one test executable, each under the name of its source file.

namespace TestRegistry {

using Runner = int (*)(int argc, char *argv[]);

// Called once per test source before main(); sourceFile is that file's __FILE__.
bool Add(const char *sourceFile, Runner runner);

} // namespace TestRegistry
