// The four exports of the in-process server: class object, unload check and self-registration
// into the per-user class registry.

#include "platform/com/ClassRegistration.h"
#include "platform/com/ServerObject.h"
#include "service-client/MobileSDK.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

// Default visibility keeps these functions in the library's dynamic symbol table even in a build
// that hides symbols, and extern "C" keeps their names unmangled, so a host can look them up by
// plain name.
#define SANDREL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

Com::ModuleCount Module;
// Holds a reference to Module, so Module has to stay declared first: objects of one source file
// are constructed in order of definition and destroyed in reverse.
Com::ClassFactory MobileSdkClassObject(Module, &Com::CreateServerObject<MobileSDKObject>);

// The absolute path of this library, as registration records it.
std::string ModulePath()
{
    Dl_info info{};
    // Looking up the address of a function in this library gives the library's own file, not the
    // host program's.
    if (dladdr(reinterpret_cast<void *>(&ModulePath), &info) == 0 || !info.dli_fname)
        return {};
    char path[PATH_MAX];
    return realpath(info.dli_fname, path) ? std::string(path) : std::string();
}

// Both registration exports build their record here, so removal names the same identifiers that
// were entered.
Com::ServerRegistration Registration()
{
    return Com::ServerRegistration{
        .Clsid = Sandrel::CLSID_MobileSDK,
        .ClassName = "MobileSDK Class",
        .ProgId = std::string(Sandrel::ProgIdVersioned),
        .VersionIndependentProgId = std::string(Sandrel::ProgIdVersionIndependent),
        .ThreadingModel = "Apartment",
        .ModulePath = ModulePath(),
        .Libid = Sandrel::LIBID_SANDRELLib,
        .LibVersion = "1.0",
        .LibHelpString = "Sandrel 1.0 Type Library",
    };
}

} // namespace

SANDREL_EXPORT Com::HRESULT DllCanUnloadNow()
{
    return Module.IsUnused() ? Com::S_OK : Com::S_FALSE;
}

SANDREL_EXPORT Com::HRESULT DllGetClassObject(const Com::Guid &clsid, const Com::Guid &iid, void **object)
{
    // The out-pointer is cleared before the class is checked, so a caller that asks for another
    // class gets null with the error.
    if (!object)
        return Com::E_POINTER;
    *object = nullptr;
    if (clsid != Sandrel::CLSID_MobileSDK)
        return Com::CLASS_E_CLASSNOTAVAILABLE;
    return MobileSdkClassObject.QueryInterface(iid, object);
}

SANDREL_EXPORT Com::HRESULT DllRegisterServer()
{
    return Com::RegisterServer(Registration());
}

SANDREL_EXPORT Com::HRESULT DllUnregisterServer()
{
    return Com::UnregisterServer(Registration());
}
