#pragma once
// What an in-process server writes into the class registry when it registers itself, and
// removes when it unregisters.

#include "platform/com/Guid.h"
#include "platform/com/Result.h"

#include <string>

namespace Com {

struct ServerRegistration
{
    Guid Clsid;
    std::string ClassName;              // default value of the class and ProgID keys
    std::string ProgId;                 // versioned, "Vendor.Class.1"
    std::string VersionIndependentProgId;
    std::string ThreadingModel;
    std::string ModulePath;             // absolute path of the server library
    Guid Libid;
    std::string LibVersion;             // "1.0"
    std::string LibHelpString;
};

// Writes the two ProgID keys, the class key (first removed whole, then written anew) and the
// type library key, into the registry file at ClassRegistryPath().
HRESULT RegisterServer(const ServerRegistration &server);
// Removes the class key, the two ProgID keys and the type library version; the key CLSID
// itself stays.
HRESULT UnregisterServer(const ServerRegistration &server);

} // namespace Com
