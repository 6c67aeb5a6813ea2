/*
 * Counts references for server objects and class objects and ties both to the module's use count.
 * An ObjectBase holds one module lock from construction to destruction and is deleted when its
 * inner count reaches zero. ClassFactory has no count of its own: its AddRef and Release lock and
 * unlock the module instead.
 */
#include "platform/com/ServerObject.h"

namespace Com {

ObjectBase::ObjectBase(ModuleCount &module, IUnknown *outer)
    : Outer(outer)
    , Module(module)
{
    Module.Lock();
}

ObjectBase::~ObjectBase()
{
    Module.Unlock();
}

HRESULT ObjectBase::NonDelegatingUnknown::QueryInterface(const Guid &iid, void **object)
{
    if (!object)
        return E_POINTER;
    // An interface other than IUnknown is counted through itself, which delegates to the
    // controlling unknown: the outer object releases it the same way.
    IUnknown *found = iid == IUnknown::Iid ? this : Owner.FindInterface(iid);
    *object = found;
    if (!found)
        return E_NOINTERFACE;
    found->AddRef();
    return S_OK;
}

std::uint32_t ObjectBase::NonDelegatingUnknown::AddRef()
{
    return ++Owner.References;
}

std::uint32_t ObjectBase::NonDelegatingUnknown::Release()
{
    // Kept in a local because Owner, and this object inside it, no longer exist after the delete.
    const std::uint32_t left = --Owner.References;
    if (left == 0)
        delete &Owner;
    return left;
}

HRESULT ClassFactory::QueryInterface(const Guid &iid, void **object)
{
    if (!object)
        return E_POINTER;
    if (iid != IUnknown::Iid && iid != IClassFactory::Iid) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory *>(this);
    AddRef();
    return S_OK;
}

std::uint32_t ClassFactory::AddRef()
{
    Module.Lock();
    // A fixed number, like the 1 from Release: neither tells how many references are held, and
    // Release does not delete the factory.
    return 2;
}

std::uint32_t ClassFactory::Release()
{
    Module.Unlock();
    return 1;
}

HRESULT ClassFactory::CreateInstance(IUnknown *outer, const Guid &iid, void **object)
{
    return Create(Module, outer, iid, object);
}

HRESULT ClassFactory::LockServer(bool lock)
{
    if (lock)
        Module.Lock();
    else
        Module.Unlock();
    return S_OK;
}

} // namespace Com
