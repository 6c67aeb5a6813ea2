#pragma once
// The per-user class registry: a tree of keys with named text values, kept in one small text
// file in place of HKEY_CLASSES_ROOT. Key paths use '\' between their parts and compare without
// letter case; the value named "" is a key's default value.
//
// File form, one key per section, the default value written as "@":
//   [CLSID\{6B2E9F41-3C7A-4A26-9E08-A1F35C72D4B6}\InprocServer32]
//   @=/usr/lib/libsandrel.so
//   ThreadingModel=Apartment

#include "platform/com/Result.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Com {

// The registry file: $PELMARK_COM_REGISTRY when set (tests), else
// $XDG_CONFIG_HOME/pelmark/com-classes, else ~/.config/pelmark/com-classes.
std::string ClassRegistryPath();

class RegistryFile
{
public:
    explicit RegistryFile(std::string path);

    // Reads the file; a missing file is an empty registry. Refuses (REGDB_E_READREGDB) a file
    // that another user owns or others may write, since it names libraries that get loaded.
    HRESULT Load();
    // Writes the whole file owner-only, through a temporary file and a rename; creates the
    // folder owner-only when missing.
    HRESULT Save() const;

    bool KeyExists(std::string_view key) const;
    std::optional<std::string> Value(std::string_view key, std::string_view name = {}) const;
    // Creates the key when missing. Texts with line breaks are refused (false).
    bool CreateKey(std::string_view key);
    bool SetValue(std::string_view key, std::string_view name, std::string_view value);
    // Removes the key with every key below it.
    void DeleteTree(std::string_view key);

private:
    struct CaseLess
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using Values = std::map<std::string, std::string, CaseLess>;

    HRESULT Parse(std::string_view text);

    std::string Path;
    std::map<std::string, Values, CaseLess> Keys;
};

} // namespace Com
