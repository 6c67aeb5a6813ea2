/*
 * Keeps a process-wide table of live objects, each entry holding a class id and a counted pointer
 * under a numeric cookie. Registering adds an entry, revoking by cookie takes it out, and a lookup
 * scans for the first entry of a class. ConnectOrCreate tries that lookup first and creates an
 * instance only when it fails. One mutex guards the cookie counter and the entries.
 */
#include "platform/com/RunningObjects.h"

#include "platform/com/Creation.h"
#include "platform/com/Ptr.h"

#include <map>
#include <mutex>

namespace Com {

namespace {

struct RunningEntry
{
    Guid Clsid;
    Ptr<IUnknown> Object;
};

struct RunningTable
{
    std::mutex Lock;
    // Raised before use, so the first cookie handed out is 1.
    std::uint32_t LastCookie = 0;
    std::map<std::uint32_t, RunningEntry> Entries;
};

RunningTable &Table()
{
    static RunningTable table;
    return table;
}

} // namespace

HRESULT RegisterActiveObject(IUnknown *object, const Guid &clsid, std::uint32_t *cookie)
{
    if (!object || !cookie)
        return E_POINTER;
    RunningTable &table = Table();
    std::lock_guard guard(table.Lock);
    *cookie = ++table.LastCookie;
    table.Entries[*cookie] = RunningEntry{clsid, Ptr<IUnknown>(object)};
    return S_OK;
}

HRESULT RevokeActiveObject(std::uint32_t cookie)
{
    // Declared before the guard, so it is destroyed after it: locals go in reverse order.
    Ptr<IUnknown> released;
    RunningTable &table = Table();
    std::lock_guard guard(table.Lock);
    const auto found = table.Entries.find(cookie);
    if (found == table.Entries.end())
        return E_INVALIDARG;
    // The object is released after the lock is given up: its destructor may call back in.
    released = std::move(found->second.Object);
    table.Entries.erase(found);
    return S_OK;
}

HRESULT GetActiveObject(const Guid &clsid, const Guid &iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // This reference keeps the object alive once the lock is left, even if another thread revokes
    // the entry before QueryInterface runs.
    Ptr<IUnknown> running;
    {
        RunningTable &table = Table();
        std::lock_guard guard(table.Lock);
        // The map is ordered by cookie: with cookies 3 and 5 for one class, the object under 3 is
        // found.
        for (const auto &[cookie, entry] : table.Entries) {
            if (entry.Clsid == clsid) {
                running = entry.Object;
                break;
            }
        }
    }
    if (!running)
        return MK_E_UNAVAILABLE;
    return running->QueryInterface(iid, object);
}

HRESULT ConnectOrCreate(const Guid &clsid, const Guid &iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    Ptr<IUnknown> unknown;
    // Only IUnknown is asked for here, so a running object that lacks `iid` gives its own error at
    // the end instead of causing a second instance.
    if (Failed(GetActiveObject(clsid, IUnknown::Iid, unknown.ReceiveVoid()))) {
        if (const HRESULT created = CoCreateInstance(clsid, nullptr, IUnknown::Iid, unknown.ReceiveVoid());
            Failed(created))
            return created;
    }
    return unknown->QueryInterface(iid, object);
}

} // namespace Com
