#pragma once
// A class registry of its own for each test: a temporary folder that PELMARK_COM_REGISTRY
// points into, removed afterwards.

#include "platform/com/Ptr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// An outer object that aggregates an inner object (kept in Inner) and hands out the inner
// object's interfaces as its own. Starts with one reference.
class AggregatingOuter final : public Com::IUnknown
{
public:
    Com::HRESULT QueryInterface(const Com::Guid &iid, void **object) override
    {
        if (iid == Com::IUnknown::Iid) {
            *object = this;
            AddRef();
            return Com::S_OK;
        }
        return Inner ? Inner->QueryInterface(iid, object) : Com::E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++References; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --References;
        if (left == 0)
            delete this;
        return left;
    }

    Com::Ptr<Com::IUnknown> Inner;
    std::uint32_t References = 1;
};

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
