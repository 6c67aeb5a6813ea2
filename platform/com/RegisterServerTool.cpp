// sandrel-register [-u] <library>: registers an in-process server library for this user
// (DllRegisterServer) or, with -u, unregisters it (DllUnregisterServer).

#include "platform/com/Unknown.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char **argv)
{
    const bool unregister = argc == 3 && std::strcmp(argv[1], "-u") == 0;
    if (argc != 2 && !unregister) {
        std::fprintf(stderr, "usage: %s [-u] <library>\n", argv[0]);
        return 2;
    }
    const char *library = argv[argc - 1];
    // Loaded by its absolute path, which the library records as its own location.
    char path[PATH_MAX];
    if (!realpath(library, path)) {
        std::fprintf(stderr, "%s: cannot find %s\n", argv[0], library);
        return 1;
    }
    void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "%s: cannot load %s: %s\n", argv[0], path, dlerror());
        return 1;
    }
    const char *entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    const auto call = reinterpret_cast<Com::DllRegisterServerFunction>(dlsym(handle, entry));
    if (!call) {
        std::fprintf(stderr, "%s: %s has no %s\n", argv[0], path, entry);
        dlclose(handle);
        return 1;
    }
    const Com::HRESULT result = call();
    dlclose(handle);
    if (Com::Failed(result)) {
        std::fprintf(stderr, "%s: %s failed with 0x%08X\n", argv[0], entry, static_cast<unsigned>(result));
        return 1;
    }
    std::printf("%s: %s succeeded for %s\n", argv[0], entry, path);
    return 0;
}
