#pragma once
// A class registry of its own for each test: a temporary folder that PELMARK_COM_REGISTRY
// points into, removed afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TemporaryRegistry
{
public:
    TemporaryRegistry()
    {
        char folder[] = "/tmp/com-registry-XXXXXX";
        Folder = mkdtemp(folder);
        File = Folder + "/config/pelmark/com-classes";
        setenv("PELMARK_COM_REGISTRY", File.c_str(), 1);
    }
    ~TemporaryRegistry()
    {
        unsetenv("PELMARK_COM_REGISTRY");
        std::filesystem::remove_all(Folder);
    }

    std::string Text() const
    {
        std::ifstream in(File);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string Folder;
    std::string File;
};
