/*
 * Derives a stable text that identifies the machine. ComputeMachineFlag asks VolumeSerialOf for
 * the number of the file system under the data folder, falls back to MachineIdSerial, and hands
 * the number to MachineFlagFromSerial for hashing. Each source reports failure as an absent value,
 * never as 0.
 */
#include "service-client/MachineFlag.h"

#include <md5.h>
#include <sys/statvfs.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>

std::string Md5Hex(std::string_view bytes)
{
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    std::uint8_t digest[MD5_DIGEST_LENGTH];
    MD5Final(digest, &context);
    std::string hex;
    char pair[3];
    for (std::uint8_t byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex.append(pair);
    }
    return hex;
}

std::string SandrelDataFolder()
{
    if (const char *home = std::getenv("PELMARK_HOME"); home && *home)
        return home;
    const char *user = std::getenv("HOME");
    return std::string(user ? user : "") + "/.local/share/Pelmark";
}

std::optional<std::uint32_t> VolumeSerialOf(const std::string &path)
{
    // The data folder may not exist yet: the file system that will hold it is its parent's.
    std::string folder = path.empty() ? std::string("/") : path;
    for (;;) {
        struct statvfs info;
        if (statvfs(folder.c_str(), &info) == 0) {
            // Keeps the low 32 bits; 0 counts as no identifier and leads the caller to the
            // machine-id file.
            const auto serial = static_cast<std::uint32_t>(info.f_fsid);
            if (serial == 0)
                return std::nullopt;
            return serial;
        }
        const size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos || folder == "/")
            return std::nullopt;
        // Climbs one level: /srv/data/x becomes /srv/data, then /srv, then /. A relative name
        // without a slash has no parent to try and ends the search.
        folder = slash == 0 ? std::string("/") : folder.substr(0, slash);
    }
}

std::optional<std::uint32_t> MachineIdSerial(const std::string &machineIdFile)
{
    std::ifstream file(machineIdFile);
    std::string id;
    if (!(file >> id) || id.size() < 8)
        return std::nullopt;
    std::uint32_t serial = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + 8, serial, 16);
    // All eight characters must be hexadecimal digits: 12ab34cd gives 0x12ab34cd, while 12ab-4cd
    // stops at the dash and is refused.
    if (error != std::errc() || end != id.data() + 8)
        return std::nullopt;
    return serial;
}

std::string MachineFlagFromSerial(std::uint32_t serial)
{
    char hex[9];
    // Eight digits at most plus the final zero fill the buffer. 0x00000a1b is hashed as a1b;
    // padding it would change the flag.
    std::snprintf(hex, sizeof hex, "%x", serial);
    return Md5Hex(hex);
}

std::optional<std::string> ComputeMachineFlag()
{
    std::optional<std::uint32_t> serial = VolumeSerialOf(SandrelDataFolder());
    if (!serial)
        serial = MachineIdSerial("/etc/machine-id");
    if (!serial)
        return std::nullopt;
    return MachineFlagFromSerial(*serial);
}
