#pragma once
// Building blocks of an in-process server: the module's lock count, reference counting with
// aggregation for its objects, and a class factory.

#include "platform/com/Unknown.h"

#include <atomic>
#include <new>

namespace Com {

// Live objects, class-object references and LockServer locks of one server library; the
// library may be unloaded when it is zero.
class ModuleCount
{
public:
    void Lock() { Count.fetch_add(1); }
    void Unlock() { Count.fetch_sub(1); }
    bool IsUnused() const { return Count.load() == 0; }

private:
    std::atomic<long> Count{0};
};

// Reference counting and identity of a server object. Created alone, the object is its own
// controlling unknown; created as a part of an outer object, every interface forwards its
// IUnknown methods to the outer object and only InnerUnknown() counts this object's life.
// Derived classes answer QueryInterface, AddRef and Release through Controlling().
class ObjectBase
{
public:
    ObjectBase(ModuleCount &module, IUnknown *outer);
    virtual ~ObjectBase();
    ObjectBase(const ObjectBase &) = delete;
    ObjectBase &operator=(const ObjectBase &) = delete;

    // The non-delegating unknown: the one an outer object keeps.
    IUnknown *InnerUnknown() { return &Inner; }
    IUnknown *Controlling() { return Outer ? Outer : &Inner; }

protected:
    // The interface for `iid` other than IUnknown (as its IUnknown base), or nullptr.
    virtual IUnknown *FindInterface(const Guid &iid) = 0;

private:
    class NonDelegatingUnknown final : public IUnknown
    {
    public:
        explicit NonDelegatingUnknown(ObjectBase &owner)
            : Owner(owner)
        {
        }
        HRESULT QueryInterface(const Guid &iid, void **object) override;
        std::uint32_t AddRef() override;
        std::uint32_t Release() override;

    private:
        ObjectBase &Owner;
    };

    NonDelegatingUnknown Inner{*this};
    IUnknown *Outer;
    ModuleCount &Module;
    std::atomic<std::uint32_t> References{0};
};

// Creates a T(module, outer) and hands out its `iid`, under the rules of aggregation: an outer
// object may only ask for IUnknown.
template <class T>
HRESULT CreateServerObject(ModuleCount &module, IUnknown *outer, const Guid &iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer && iid != IUnknown::Iid)
        return CLASS_E_NOAGGREGATION;
    T *created = new (std::nothrow) T(module, outer);
    if (!created)
        return E_OUTOFMEMORY;
    IUnknown *inner = created->InnerUnknown();
    inner->AddRef();
    const HRESULT result = inner->QueryInterface(iid, object);
    inner->Release();
    return result;
}

// The class object of one class. It lives as long as the library; while anyone holds it or
// has locked it, the library counts as used.
class ClassFactory final : public IClassFactory
{
public:
    using Creator = HRESULT (*)(ModuleCount &module, IUnknown *outer, const Guid &iid, void **object);

    ClassFactory(ModuleCount &module, Creator creator)
        : Module(module)
        , Create(creator)
    {
    }

    HRESULT QueryInterface(const Guid &iid, void **object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    HRESULT CreateInstance(IUnknown *outer, const Guid &iid, void **object) override;
    HRESULT LockServer(bool lock) override;

private:
    ModuleCount &Module;
    Creator Create;
};

} // namespace Com
