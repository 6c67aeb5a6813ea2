/*
 * Wraps SQLite's default file system so that a test hears of successful syncs while the default
 * does the real work. Install registers a copy of the default with its calls redirected. Open then
 * places a File in the buffer SQLite supplies, with the default's own file behind it, and the
 * per-file functions forward to that one through Real. Sync also calls the one Observer shared by
 * all files. Install has to run before the database under test is opened.
 */
#pragma once
// A SQLite file system over the default one that records every sync (xSync) of a database file
// and its write-ahead log, so that a test sees what reached the disk and in which order. Installed
// as the default, it serves the Qt driver too (both use the system's libsqlite3).

#include <QString>

#include <sqlite3.h>

#include <functional>

namespace SyncCountingVfs {

// Told of each sync with the file's name ("/x/PELMARK.db-wal").
inline std::function<void(const QString &file)> &Observer()
{
    // Starts empty, which Sync checks before calling. As a static inside an inline function it is
    // one object for the whole program, whichever source file sets it.
    static std::function<void(const QString &)> observer;
    return observer;
}

struct File
{
    // Must stay the first member: SQLite sees only a sqlite3_file pointer, and the casts back to
    // File rely on both having the same address.
    sqlite3_file base;
    // The pointer given to xOpen, not a copy; SQLite keeps that string valid until the file is
    // closed. It is null for a temporary file without a name.
    const char *name;
    sqlite3_file *real; // the default file system's file, right behind this one
};

inline sqlite3_file *Real(sqlite3_file *file)
{
    return reinterpret_cast<File *>(file)->real;
}

inline int Close(sqlite3_file *f) { return Real(f)->pMethods->xClose(Real(f)); }
inline int Read(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
inline int Write(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
inline int Truncate(sqlite3_file *f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
// The real sync runs first, so the observer hears only of syncs the default reported as done; a
// failed one just returns its code. The observer runs inside SQLite's call, on the thread that
// synced. A file without a name is reported as an empty text.
inline int Sync(sqlite3_file *f, int flags)
{
    const int result = Real(f)->pMethods->xSync(Real(f), flags);
    const char *name = reinterpret_cast<File *>(f)->name;
    if (result == SQLITE_OK && Observer())
        Observer()(QString::fromUtf8(name ? name : ""));
    return result;
}
inline int FileSize(sqlite3_file *f, sqlite3_int64 *size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
inline int Lock(sqlite3_file *f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
inline int Unlock(sqlite3_file *f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
inline int CheckReservedLock(sqlite3_file *f, int *out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
inline int FileControl(sqlite3_file *f, int op, void *arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
inline int SectorSize(sqlite3_file *f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
inline int DeviceCharacteristics(sqlite3_file *f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
inline int ShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out)
{
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
inline int ShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
inline void ShmBarrier(sqlite3_file *f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
inline int ShmUnmap(sqlite3_file *f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
inline int Fetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
{
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
inline int Unfetch(sqlite3_file *f, sqlite3_int64 offset, void *page)
{
    return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

// The first call must come before this file system is registered as the default. Later, the lookup
// would find the wrapper itself and forwarding would recurse without end. Install keeps that
// order, because building vfs already calls Default.
inline sqlite3_vfs *Default()
{
    static sqlite3_vfs *original = sqlite3_vfs_find(nullptr);
    return original;
}

inline int Open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    // The leading 3 is the method table's version: SQLite uses the shared memory calls from
    // version 2 and the fetch calls from 3. The table does not depend on the real file's version,
    // so the default's files must offer these methods too.
    static const sqlite3_io_methods methods = {3,        Close,         Read,           Write,
                                               Truncate, Sync,          FileSize,       Lock,
                                               Unlock,   CheckReservedLock, FileControl, SectorSize,
                                               DeviceCharacteristics, ShmMap, ShmLock,  ShmBarrier,
                                               ShmUnmap, Fetch,         Unfetch};
    auto *own = reinterpret_cast<File *>(file);
    own->real = reinterpret_cast<sqlite3_file *>(own + 1);
    own->name = name;
    // SQLite calls xClose even after a failed open if pMethods is set. It therefore stays null
    // until the default has set its own, and then follows it whatever the result code, so that the
    // real file is closed exactly when it needs to be.
    own->base.pMethods = nullptr;
    const int result = Default()->xOpen(Default(), name, own->real, flags, outFlags);
    if (own->real->pMethods)
        own->base.pMethods = &methods;
    return result;
}

// Makes it the default file system (once); databases opened afterwards go through it.
inline void Install()
{
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs own = *Default();
        own.zName = "sync-counting";
        // SQLite allocates this many bytes per file, enough for both structures. With a 24-byte
        // File and a default of 120, it allocates 144 and the real file starts at byte 24.
        own.szOsFile = int(sizeof(File)) + Default()->szOsFile;
        own.pAppData = nullptr;
        own.xOpen = Open;
        // The default's other functions take it as their first argument.
        own.xDelete = [](sqlite3_vfs *, const char *name, int syncDir) {
            return Default()->xDelete(Default(), name, syncDir);
        };
        own.xAccess = [](sqlite3_vfs *, const char *name, int flags, int *out) {
            return Default()->xAccess(Default(), name, flags, out);
        };
        own.xFullPathname = [](sqlite3_vfs *, const char *name, int size, char *out) {
            return Default()->xFullPathname(Default(), name, size, out);
        };
        own.xDlOpen = [](sqlite3_vfs *, const char *name) { return Default()->xDlOpen(Default(), name); };
        own.xDlError = [](sqlite3_vfs *, int size, char *out) { Default()->xDlError(Default(), size, out); };
        own.xDlSym = [](sqlite3_vfs *, void *handle, const char *symbol) {
            return Default()->xDlSym(Default(), handle, symbol);
        };
        own.xDlClose = [](sqlite3_vfs *, void *handle) { Default()->xDlClose(Default(), handle); };
        own.xRandomness = [](sqlite3_vfs *, int size, char *out) {
            return Default()->xRandomness(Default(), size, out);
        };
        own.xSleep = [](sqlite3_vfs *, int micro) { return Default()->xSleep(Default(), micro); };
        own.xCurrentTime = [](sqlite3_vfs *, double *out) { return Default()->xCurrentTime(Default(), out); };
        own.xGetLastError = [](sqlite3_vfs *, int size, char *out) {
            return Default()->xGetLastError(Default(), size, out);
        };
        own.xCurrentTimeInt64 = [](sqlite3_vfs *, sqlite3_int64 *out) {
            return Default()->xCurrentTimeInt64(Default(), out);
        };
        // SQLite's core does not use the system call hooks, so they can be left null.
        own.xSetSystemCall = nullptr;
        own.xGetSystemCall = nullptr;
        own.xNextSystemCall = nullptr;
        own.pNext = nullptr;
        return own;
    }();
    // Being static, the registration runs once however often Install is called. vfs is static as
    // well because SQLite keeps the pointer, and the 1 makes it the default.
    static const bool registered = sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
    Q_UNUSED(registered);
}

} // namespace SyncCountingVfs
