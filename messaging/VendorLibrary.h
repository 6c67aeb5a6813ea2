#pragma once
// Loads libEUCPComm.so for one call and frees it again. The library is taken only from the
// program's library folder by absolute path: never from the working folder, a relative path
// or the loader's search path.

#include "messaging/VendorResult.h"

#include <QString>

class VendorLibrary
{
public:
    // Loads the library; IsLoaded() and Failure() tell how that went.
    VendorLibrary();
    ~VendorLibrary();
    VendorLibrary(const VendorLibrary &) = delete;
    VendorLibrary &operator=(const VendorLibrary &) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }
    // The export, or null (and Failure() set) when the library is not loaded or lacks it.
    template <typename Function>
    Function *Resolve(const char *name)
    {
        return reinterpret_cast<Function *>(ResolveSymbol(name));
    }
    // Why loading or resolving failed; code 0 while nothing failed.
    const VendorResult &Failure() const { return failure_; }

    // The folders looked in, in order: the executable's folder, then its ../lib/pelmark.
    // A non-empty folder set here (tests) replaces both; it must be absolute.
    static void SetFolder(const QString &folder);
    // Absolute path of the library file that would be loaded; empty when none exists.
    static QString LibraryPath();

private:
    void *ResolveSymbol(const char *name);

    void *handle_ = nullptr;
    VendorResult failure_;
};
