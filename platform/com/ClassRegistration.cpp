/*
 * Turns a ServerRegistration into registry entries and takes them out again. Both public functions
 * load the whole registry file, change it in memory and save it, so entries of other servers are
 * carried over. Any failure before Save returns early and leaves the file as it was.
 */
#include "platform/com/ClassRegistration.h"

#include "platform/com/RegistryFile.h"

namespace Com {

namespace {

std::string ClassKey(const ServerRegistration &server)
{
    return "CLSID\\" + server.Clsid.ToString();
}

std::string TypeLibKey(const ServerRegistration &server)
{
    return "TypeLib\\" + server.Libid.ToString();
}

bool WriteEntries(RegistryFile &registry, const ServerRegistration &server)
{
    const std::string clsid = server.Clsid.ToString();
    const std::string classKey = ClassKey(server);
    // With LibVersion "1.0" the key is TypeLib\{Libid}\1.0, so versions of one library lie side by
    // side.
    const std::string libKey = TypeLibKey(server) + "\\" + server.LibVersion;
    // Clears values and subkeys left by an earlier registration, which SetValue alone would not
    // remove.
    registry.DeleteTree(classKey);
    // The chain stops at the first entry the registry refuses, such as one with a line break;
    // RegisterServer then returns without saving.
    return registry.SetValue(server.ProgId, "", server.ClassName)
           && registry.SetValue(server.ProgId + "\\CLSID", "", clsid)
           && registry.SetValue(server.VersionIndependentProgId, "", server.ClassName)
           && registry.SetValue(server.VersionIndependentProgId + "\\CLSID", "", clsid)
           && registry.SetValue(server.VersionIndependentProgId + "\\CurVer", "", server.ProgId)
           && registry.SetValue(classKey, "", server.ClassName)
           && registry.SetValue(classKey + "\\ProgID", "", server.ProgId)
           && registry.SetValue(classKey + "\\VersionIndependentProgID", "", server.VersionIndependentProgId)
           && registry.CreateKey(classKey + "\\Programmable")
           && registry.SetValue(classKey + "\\InprocServer32", "", server.ModulePath)
           && registry.SetValue(classKey + "\\InprocServer32", "ThreadingModel", server.ThreadingModel)
           && registry.SetValue(classKey + "\\TypeLib", "", server.Libid.ToString())
           && registry.SetValue(libKey, "", server.LibHelpString)
           && registry.SetValue(libKey + "\\0\\linux", "", server.ModulePath);
}

} // namespace

HRESULT RegisterServer(const ServerRegistration &server)
{
    // ServerLibraryPath accepts nothing but an absolute path, so another kind would register a
    // class that cannot be created.
    if (server.ModulePath.empty() || server.ModulePath.front() != '/')
        return E_INVALIDARG;
    RegistryFile registry(ClassRegistryPath());
    if (const HRESULT loaded = registry.Load(); Failed(loaded))
        return loaded;
    if (!WriteEntries(registry, server))
        return E_INVALIDARG;
    return registry.Save();
}

HRESULT UnregisterServer(const ServerRegistration &server)
{
    RegistryFile registry(ClassRegistryPath());
    if (const HRESULT loaded = registry.Load(); Failed(loaded))
        return loaded;
    registry.DeleteTree(ClassKey(server));
    registry.DeleteTree(server.ProgId);
    registry.DeleteTree(server.VersionIndependentProgId);
    // Other versions under the same Libid stay registered.
    registry.DeleteTree(TypeLibKey(server) + "\\" + server.LibVersion);
    return registry.Save();
}

} // namespace Com
