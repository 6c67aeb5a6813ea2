#pragma once
// Creation of registered classes in this process: the class registry names the server library
// of a CLSID, which is loaded by its absolute path and asked for its class object.

#include "platform/com/Unknown.h"

#include <string_view>

namespace Com {

// The CLSID a ProgID names; CO_E_CLASSSTRING when the ProgID is not registered.
HRESULT CLSIDFromProgID(std::string_view progId, Guid *clsid);
// The class object of a registered class; REGDB_E_CLASSNOTREG when the class is not
// registered, CO_E_DLLNOTFOUND when its library does not load, CO_E_ERRORINDLL when the
// library is not a server.
HRESULT CoGetClassObject(const Guid &clsid, const Guid &iid, void **object);
// A new object of a registered class, through its class factory.
HRESULT CoCreateInstance(const Guid &clsid, IUnknown *outer, const Guid &iid, void **object);
// Unloads the server libraries whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

} // namespace Com
