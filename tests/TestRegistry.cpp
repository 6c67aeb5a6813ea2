// main() of a test folder's executable: `<folder>_tests <test> [QtTest options]` runs the class of
// tests/<folder>/<test>.cpp with the remaining arguments.

#include "TestRegistry.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, TestRegistry::Runner> &Runners()
{
    static std::map<std::string, TestRegistry::Runner> runners;
    return runners;
}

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

} // namespace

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
    return found->second(argc - 1, arguments.data());
}
