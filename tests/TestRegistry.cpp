// main() of a test folder's executable: `<folder>_tests <test> [QtTest options]` runs the class of
// tests/<folder>/<test>.cpp with the remaining arguments.

#include "TestRegistry.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

std::map<std::string, TestRegistry::Runner> &Runners()
{
    static std::map<std::string, TestRegistry::Runner> runners;
    return runners;
}

std::set<std::string> &MountingTests()
{
    static std::set<std::string> tests;
    return tests;
}

int skipped = 0;

std::string BaseName(const std::string &path)
{
    const std::string file = path.substr(path.find_last_of('/') + 1);
    return file.substr(0, file.find('.'));
}

std::string Folder(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int Usage(const char *program)
{
    std::fprintf(stderr, "usage: %s TEST [QtTest options]\nTESTs:", program);
    for (const auto &[name, runner] : Runners())
        std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}

bool WriteProcFile(const char *path, const std::string &text)
{
    std::FILE *file = std::fopen(path, "w");
    if (!file)
        return false;
    const bool written = std::fputs(text.c_str(), file) >= 0;
    return std::fclose(file) == 0 && written;
}

// Before the test starts a thread (unshare refuses a process that has more than one). Root gets
// a mount namespace; another user a user namespace, where he keeps his own ids and gains the
// right to mount, with a mount namespace it owns. What the test mounts goes with the process.
void EnterOwnMountNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return;
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            std::perror("no user namespace for the test's own mounts");
            return;
        }
        if (!WriteProcFile("/proc/self/setgroups", "deny")
            || !WriteProcFile("/proc/self/uid_map", std::to_string(uid) + ' ' + std::to_string(uid) + " 1\n")
            || !WriteProcFile("/proc/self/gid_map", std::to_string(gid) + ' ' + std::to_string(gid) + " 1\n"))
            std::perror("the user namespace keeps no ids");
    }
    // Nothing mounted here reaches the system's namespace, nor the other way.
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
}

} // namespace

bool TestRegistry::MountsFileSystems(const char *sourceFile)
{
    MountingTests().insert(BaseName(sourceFile));
    return true;
}

void TestRegistry::CountSkip()
{
    ++skipped;
}

bool TestRegistry::Add(const char *sourceFile, Runner runner)
{
    const bool added = Runners().emplace(BaseName(sourceFile), runner).second;
    if (!added)
        std::fprintf(stderr, "two tests named %s\n", BaseName(sourceFile).c_str());
    return added;
}

int main(int argc, char *argv[])
{
    if (argc < 2)
        return Usage(argv[0]);
    const auto found = Runners().find(argv[1]);
    if (found == Runners().end()) {
        std::fprintf(stderr, "no test named %s\n", argv[1]);
        return Usage(argv[0]);
    }
    // The test sees its own name as the program's, as the application name and QtTest's output
    // did when it was a program of its own.
    std::string program = Folder(argv[0]) + found->first;
    std::vector<char *> arguments{program.data()};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    if (MountingTests().count(found->first))
        EnterOwnMountNamespace();
    const int failures = found->second(argc - 1, arguments.data());
    if (failures == 0 && skipped > 0) {
        std::fprintf(stderr, "%d check(s) skipped: the test counts as not run\n", skipped);
        return TestRegistry::SkippedExitCode;
    }
    // QtTest returns the number of failures; that many never reads as a skip.
    return failures == TestRegistry::SkippedExitCode ? failures + 1 : failures;
}
