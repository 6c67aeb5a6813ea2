#pragma once
// The machine identifier sent as Flag: the MD5 of the volume serial in hexadecimal. The volume
// is the file system that holds the data folder; /etc/machine-id stands in where the file
// system gives no identifier.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// 32 lower-case hexadecimal digits of the MD5 (RFC 1321) of the bytes.
std::string Md5Hex(std::string_view bytes);

// The data folder: $PELMARK_HOME when set, else ~/.local/share/Pelmark.
std::string SandrelDataFolder();

// The low 32 bits of the file system id of the nearest existing folder on the way to path.
std::optional<std::uint32_t> VolumeSerialOf(const std::string &path);
// The first 8 hexadecimal digits of a machine-id file as a number.
std::optional<std::uint32_t> MachineIdSerial(const std::string &machineIdFile);

// Md5Hex of the serial written in lower-case hexadecimal without leading zeros.
std::string MachineFlagFromSerial(std::uint32_t serial);
// The flag of this machine, absent when no serial can be read.
std::optional<std::string> ComputeMachineFlag();
