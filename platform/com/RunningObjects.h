#pragma once
// The running objects of this process by CLSID, so that later binders connect to an instance
// that is already running instead of creating another.

#include "platform/com/Unknown.h"

namespace Com {

// Holds a reference to the object until revoked; the cookie identifies the entry.
HRESULT RegisterActiveObject(IUnknown *object, const Guid &clsid, std::uint32_t *cookie);
HRESULT RevokeActiveObject(std::uint32_t cookie);
// The running object of the class, asked for `iid`; MK_E_UNAVAILABLE when none runs.
HRESULT GetActiveObject(const Guid &clsid, const Guid &iid, void **object);

// Binds to the class: to its running object when there is one, else to a new instance created
// by CLSID (asking for IUnknown); then asks the object for `iid`.
HRESULT ConnectOrCreate(const Guid &clsid, const Guid &iid, void **object);

} // namespace Com
