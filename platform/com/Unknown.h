#pragma once
// The two interfaces every COM server and client share. An interface class names its own
// identifier as `Iid`, which Ptr<T> and QueryInterface<T> use.

#include "platform/com/Guid.h"
#include "platform/com/Result.h"

#include <cstdint>

namespace Com {

class IUnknown
{
public:
    static constexpr Guid Iid = GuidLiteral("{00000000-0000-0000-C000-000000000046}");

    virtual HRESULT QueryInterface(const Guid &iid, void **object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    // Objects are destroyed by their last Release, never through an interface pointer.
    ~IUnknown() = default;
};

class IClassFactory : public IUnknown
{
public:
    static constexpr Guid Iid = GuidLiteral("{00000001-0000-0000-C000-000000000046}");

    virtual HRESULT CreateInstance(IUnknown *outer, const Guid &iid, void **object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// The exports an in-process server library offers, looked up by these names.
using DllGetClassObjectFunction = HRESULT (*)(const Guid &clsid, const Guid &iid, void **object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();

} // namespace Com
