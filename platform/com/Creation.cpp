/*
 * Finds a class in the registry file, loads its server library and asks that library for objects.
 * CoCreateInstance goes through CoGetClassObject to get a factory, which in turn gets the path
 * from ServerLibraryPath. Handles are shared by the whole process under one lock and are kept
 * until CoFreeUnusedLibraries drops them. The registry is read anew on each lookup, so a changed
 * registration counts from the next call.
 */
#include "platform/com/Creation.h"

#include "platform/com/Ptr.h"
#include "platform/com/RegistryFile.h"

#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>

namespace Com {

namespace {

// Server libraries stay loaded until CoFreeUnusedLibraries finds them unused.
struct LoadedLibraries
{
    std::mutex Lock;
    // Keyed by library path, so classes served by one library share a handle.
    std::map<std::string, void *> Handles;
};

LoadedLibraries &Libraries()
{
    static LoadedLibraries libraries;
    return libraries;
}

HRESULT ServerLibraryPath(const Guid &clsid, std::string *path)
{
    RegistryFile registry(ClassRegistryPath());
    if (const HRESULT loaded = registry.Load(); Failed(loaded))
        return loaded;
    const auto module = registry.Value("CLSID\\" + clsid.ToString() + "\\InprocServer32");
    // Only an absolute path: a bare name would be searched along the library path.
    if (!module || module->empty() || module->front() != '/')
        return REGDB_E_CLASSNOTREG;
    *path = *module;
    return S_OK;
}

} // namespace

HRESULT CLSIDFromProgID(std::string_view progId, Guid *clsid)
{
    if (!clsid)
        return E_POINTER;
    RegistryFile registry(ClassRegistryPath());
    if (const HRESULT loaded = registry.Load(); Failed(loaded))
        return loaded;
    const auto text = registry.Value(std::string(progId) + "\\CLSID");
    // A registered text that is no GUID ends in the same error as a missing one.
    const auto parsed = text ? Guid::Parse(*text) : std::nullopt;
    if (!parsed)
        return CO_E_CLASSSTRING;
    *clsid = *parsed;
    return S_OK;
}

HRESULT CoGetClassObject(const Guid &clsid, const Guid &iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    std::string path;
    if (const HRESULT found = ServerLibraryPath(clsid, &path); Failed(found))
        return found;
    DllGetClassObjectFunction getClassObject = nullptr;
    {
        // The lock covers the map and the symbol lookup but ends before the server's function
        // runs: std::mutex is not recursive, and a server that creates another class from there
        // would lock it twice.
        LoadedLibraries &libraries = Libraries();
        std::lock_guard guard(libraries.Lock);
        // Indexing adds a null entry for a new path; the reference lets dlopen's result go
        // straight into the map.
        void *&handle = libraries.Handles[path];
        if (!handle)
            handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // Without this the null entry would stay, and CoFreeUnusedLibraries would pass it to
            // dlsym.
            libraries.Handles.erase(path);
            return CO_E_DLLNOTFOUND;
        }
        getClassObject = reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
    }
    if (!getClassObject)
        return CO_E_ERRORINDLL;
    return getClassObject(clsid, iid, object);
}

HRESULT CoCreateInstance(const Guid &clsid, IUnknown *outer, const Guid &iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    Ptr<IClassFactory> factory;
    // The factory is released on return, whether or not it made the object.
    if (const HRESULT got = CoGetClassObject(clsid, IClassFactory::Iid, factory.ReceiveVoid()); Failed(got))
        return got;
    return factory->CreateInstance(outer, iid, object);
}

void CoFreeUnusedLibraries()
{
    LoadedLibraries &libraries = Libraries();
    std::lock_guard guard(libraries.Lock);
    for (auto it = libraries.Handles.begin(); it != libraries.Handles.end();) {
        const auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(it->second, "DllCanUnloadNow"));
        // A library without this export counts as in use and stays loaded.
        if (canUnload && canUnload() == S_OK) {
            dlclose(it->second);
            it = libraries.Handles.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace Com
