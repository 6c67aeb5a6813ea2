/*
 * Keeps the class registry as a text file of [key] sections with name=value lines. Load reads it
 * into Keys, the other members work on that copy, and Save writes all of it back, so a change
 * needs Load before it and Save after it to last without losing other entries. CreateKey and
 * SetValue refuse text that the line format could not give back unchanged. Keys form a tree by
 * their backslashes alone; a parent need not have an entry of its own.
 */
#include "platform/com/RegistryFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Com {

namespace {

// A break inside a key, name or value would be read back as a separate line.
bool HoldsLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
           && std::equal(prefix.begin(), prefix.end(), text.begin(),
                         [](char a, char b) { return Lower(a) == Lower(b); });
}

std::string Folder(const std::string &path)
{
    const auto slash = path.rfind('/');
    // "/a" gives an empty folder, which MakeFolders takes as the root.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Creates the folder and its missing parents; the ones created are owner-only.
bool MakeFolders(const std::string &folder)
{
    if (folder.empty() || folder == "/")
        return true;
    struct stat info;
    if (stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    if (!MakeFolders(Folder(folder)))
        return false;
    // EEXIST covers a folder that another process made after the stat above.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take just part of the bytes; the rest goes out on the next turn.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

std::string ClassRegistryPath()
{
    if (const char *overridden = std::getenv("PELMARK_COM_REGISTRY"); overridden && *overridden)
        return overridden;
    std::string config;
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME.
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        config = xdg;
    else if (const char *home = std::getenv("HOME"); home && *home)
        config = std::string(home) + "/.config";
    else
        config = ".config";
    return config + "/pelmark/com-classes";
}

bool RegistryFile::CaseLess::operator()(std::string_view a, std::string_view b) const
{
    // Texts that differ in letter case alone compare as equal, so either spelling finds the same
    // entry.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

RegistryFile::RegistryFile(std::string path)
    : Path(std::move(path))
{
}

HRESULT RegistryFile::Load()
{
    Keys.clear();
    const int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that does not exist yet is an empty registry, which lets the first registration
    // succeed.
    if (fd < 0)
        return errno == ENOENT ? S_OK : REGDB_E_READREGDB;
    struct stat info;
    // Checked on the open descriptor, so the answers concern the very file that is read. Its
    // entries name libraries to be loaded into this process, hence the demand that the user owns
    // it and nobody else may write it.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()
        || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        close(fd);
        return REGDB_E_READREGDB;
    }
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    if (got < 0)
        return REGDB_E_READREGDB;
    return Parse(text);
}

HRESULT RegistryFile::Parse(std::string_view text)
{
    Values *current = nullptr;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // On a last line without a break, end is npos and substr takes all that is left.
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            current = &Keys[std::string(line.substr(1, line.size() - 2))];
            continue;
        }
        const auto equals = line.find('=');
        if (!current || equals == std::string_view::npos) {
            // A malformed line drops what was read so far, so no half-read registry is left in
            // memory.
            Keys.clear();
            return REGDB_E_READREGDB;
        }
        // The first equals sign splits the line, so a value may hold more of them: "a=b=c" is the
        // name "a" with the value "b=c". The sign @ stands for the key's default value, held under
        // the empty name.
        std::string name(line.substr(0, equals));
        if (name == "@")
            name.clear();
        (*current)[name] = std::string(line.substr(equals + 1));
    }
    return S_OK;
}

HRESULT RegistryFile::Save() const
{
    std::string text = "# COM classes registered for this user\n";
    for (const auto &[key, values] : Keys) {
        text += "[" + key + "]\n";
        for (const auto &[name, value] : values)
            text += (name.empty() ? std::string("@") : name) + "=" + value + "\n";
    }
    const std::string folder = Folder(Path);
    if (!MakeFolders(folder))
        return REGDB_E_WRITEREGDB;
    // Lies in the folder of the target, since rename cannot cross file systems. Readers see either
    // the old file or the complete new one.
    std::string temporary = Path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return REGDB_E_WRITEREGDB;
    // The data is synced before the rename, so that the final name is not given to contents still
    // unwritten.
    const bool written = fchmod(fd, 0600) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    // close comes first so that the descriptor is closed even after a failed write; rename runs
    // only if everything before it succeeded.
    if (close(fd) != 0 || !written || std::rename(temporary.c_str(), Path.c_str()) != 0) {
        unlink(temporary.c_str());
        return REGDB_E_WRITEREGDB;
    }
    return S_OK;
}

bool RegistryFile::KeyExists(std::string_view key) const
{
    // Also true for a key that exists merely as the parent of others, such as CLSID when there is
    // just CLSID\{...}.
    for (auto it = Keys.lower_bound(key); it != Keys.end() && StartsWithNoCase(it->first, key); ++it) {
        if (it->first.size() == key.size() || it->first[key.size()] == '\\')
            return true;
    }
    return false;
}

std::optional<std::string> RegistryFile::Value(std::string_view key, std::string_view name) const
{
    const auto foundKey = Keys.find(key);
    if (foundKey == Keys.end())
        return std::nullopt;
    const auto foundValue = foundKey->second.find(name);
    if (foundValue == foundKey->second.end())
        return std::nullopt;
    return foundValue->second;
}

bool RegistryFile::CreateKey(std::string_view key)
{
    if (key.empty() || HoldsLineBreak(key) || key.front() == '[' || key.back() == '\\')
        return false;
    // A key that is already there keeps its values.
    Keys.try_emplace(std::string(key));
    return true;
}

bool RegistryFile::SetValue(std::string_view key, std::string_view name, std::string_view value)
{
    // Such names would come back as something else: split too early, taken for the default value,
    // or read as a section or comment. CreateKey stands last so that a refused name or value
    // leaves no new key behind.
    if (HoldsLineBreak(name) || HoldsLineBreak(value) || name.find('=') != std::string_view::npos
        || name == "@" || name.starts_with('[') || name.starts_with('#') || !CreateKey(key))
        return false;
    Keys.find(key)->second[std::string(name)] = std::string(value);
    return true;
}

void RegistryFile::DeleteTree(std::string_view key)
{
    // Keys sharing the prefix are neighbours, but not all belong to the tree. For "Vendor.Class"
    // the order is Vendor.Class, Vendor.Class.1, Vendor.Class\CLSID, as a dot sorts before a
    // backslash; the middle one is stepped over, and stopping there would miss the last.
    for (auto it = Keys.lower_bound(key); it != Keys.end() && StartsWithNoCase(it->first, key);) {
        if (it->first.size() == key.size() || it->first[key.size()] == '\\')
            it = Keys.erase(it);
        else
            ++it;
    }
}

} // namespace Com

