/*
 * Checks how a COM object counts references on itself and on its module, alone or inside an outer
 * object, and how a class factory and the table of running objects hand it out. CounterObject is
 * the specimen: its IUnknown calls go to the controlling object, while FindInterface names what
 * the class itself offers. Its destructor counts in the static Destroyed, which tests that read it
 * set to zero first. Every test has a ModuleCount of its own, so IsUnused speaks for that test's
 * objects alone.
 */
#include "ComTestSupport.h"

#include "platform/com/RunningObjects.h"
#include "platform/com/ServerObject.h"

using namespace Com;

namespace {

class ICounter : public IUnknown
{
public:
    static constexpr Guid Iid = GuidLiteral("{11111111-2222-3333-4444-555555555555}");
    virtual int Value() = 0;

protected:
    // Protected, so that delete through an ICounter pointer does not compile; an object ends
    // through Release.
    ~ICounter() = default;
};

constexpr Guid CounterClsid = GuidLiteral("{11111111-2222-3333-4444-666666666666}");

class CounterObject final : public ICounter, public ObjectBase
{
public:
    CounterObject(ModuleCount &module, IUnknown *outer)
        : ObjectBase(module, outer)
    {
    }
    ~CounterObject() override { ++Destroyed; }

    HRESULT QueryInterface(const Guid &iid, void **object) override
    {
        // When the object is aggregated the controlling object is the outer one, so a query on
        // ICounter reaches the outer object's interfaces and identity.
        return Controlling()->QueryInterface(iid, object);
    }
    std::uint32_t AddRef() override { return Controlling()->AddRef(); }
    std::uint32_t Release() override { return Controlling()->Release(); }
    int Value() override { return 7; }

    static inline int Destroyed = 0;

private:
    IUnknown *FindInterface(const Guid &iid) override
    {
        // The cast picks the ICounter part among the bases, since the caller will use the address
        // as an ICounter. No reference is added here, and nullptr surfaces as E_NOINTERFACE.
        return iid == ICounter::Iid ? static_cast<ICounter *>(this) : nullptr;
    }
};

} // namespace

TEST(ServerObject, ReferencesKeepTheObjectAndTheModuleAlive)
{
    ModuleCount module;
    CounterObject::Destroyed = 0;
    Ptr<ICounter> counter;
    ASSERT_EQ(CreateServerObject<CounterObject>(module, nullptr, ICounter::Iid, counter.ReceiveVoid()), S_OK);
    EXPECT_EQ(counter->Value(), 7);
    EXPECT_FALSE(module.IsUnused());

    Ptr<IUnknown> unknown = counter.As<IUnknown>();
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown.As<ICounter>().Get(), counter.Get());
    // unknown still holds a reference, so the object survives this and goes with the next Reset.
    counter.Reset();
    EXPECT_EQ(CounterObject::Destroyed, 0);
    unknown.Reset();
    EXPECT_EQ(CounterObject::Destroyed, 1);
    EXPECT_TRUE(module.IsUnused());
}

TEST(ServerObject, AnswersOnlyItsOwnInterfaces)
{
    ModuleCount module;
    Ptr<ICounter> counter;
    ASSERT_EQ(CreateServerObject<CounterObject>(module, nullptr, ICounter::Iid, counter.ReceiveVoid()), S_OK);
    // A start value that is not null shows that the failing call itself clears the pointer.
    void *other = reinterpret_cast<void *>(1);
    EXPECT_EQ(counter->QueryInterface(IClassFactory::Iid, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(counter->QueryInterface(IUnknown::Iid, nullptr), E_POINTER);
}

TEST(ServerObject, AnOuterObjectMayOnlyAskForIUnknown)
{
    ModuleCount module;
    auto *outer = new AggregatingOuter;
    void *object = reinterpret_cast<void *>(1);
    // An outer object must first get the inner object's own IUnknown, the one that does not
    // forward to it; a request for ICounter is therefore refused before anything is created.
    EXPECT_EQ(CreateServerObject<CounterObject>(module, outer, ICounter::Iid, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(module.IsUnused());
    EXPECT_EQ(CreateServerObject<CounterObject>(module, outer, IUnknown::Iid, nullptr), E_POINTER);
    outer->Release();
}

TEST(ServerObject, AnAggregatedObjectCountsInItsOuterObject)
{
    ModuleCount module;
    CounterObject::Destroyed = 0;
    auto *outer = new AggregatingOuter;
    ASSERT_EQ(CreateServerObject<CounterObject>(module, outer, IUnknown::Iid, outer->Inner.ReceiveVoid()), S_OK);

    Ptr<ICounter> counter;
    ASSERT_EQ(outer->QueryInterface(ICounter::Iid, counter.ReceiveVoid()), S_OK);
    EXPECT_EQ(counter->Value(), 7);
    // One reference is from new and one is counter's, because AddRef on the inner ICounter counts
    // in the outer object.
    EXPECT_EQ(outer->References, 2u);
    // Identity is the outer object's.
    EXPECT_EQ(counter.As<IUnknown>().Get(), static_cast<IUnknown *>(outer));
    counter.Reset();
    EXPECT_EQ(outer->References, 1u);

    // This drops the last reference: the outer object deletes itself, and its member Inner then
    // releases the inner object.
    outer->Release();
    EXPECT_EQ(CounterObject::Destroyed, 1);
    EXPECT_TRUE(module.IsUnused());
}

TEST(ClassFactory, HeldAndLockedFactoriesKeepTheModuleInUse)
{
    ModuleCount module;
    // The factory lives on the stack and is used again after held is reset, so losing its last
    // reference must not delete it.
    ClassFactory factory(module, &CreateServerObject<CounterObject>);
    Ptr<IClassFactory> held;
    ASSERT_EQ(factory.QueryInterface(IClassFactory::Iid, held.ReceiveVoid()), S_OK);
    EXPECT_FALSE(module.IsUnused());
    held.Reset();
    EXPECT_TRUE(module.IsUnused());

    factory.LockServer(true);
    EXPECT_FALSE(module.IsUnused());
    factory.LockServer(false);
    EXPECT_TRUE(module.IsUnused());

    // Declared after module and factory, so it is released before they are destroyed.
    Ptr<ICounter> counter;
    EXPECT_EQ(factory.CreateInstance(nullptr, ICounter::Iid, counter.ReceiveVoid()), S_OK);
    EXPECT_FALSE(module.IsUnused());
}

TEST(RunningObjects, BindingPrefersTheRunningObject)
{
    TemporaryRegistry temporary;
    ModuleCount module;
    Ptr<ICounter> running;
    ASSERT_EQ(CreateServerObject<CounterObject>(module, nullptr, ICounter::Iid, running.ReceiveVoid()), S_OK);
    std::uint32_t cookie = 0;
    ASSERT_EQ(RegisterActiveObject(running.Get(), CounterClsid, &cookie), S_OK);

    Ptr<ICounter> bound;
    // The temporary registry has no entry for this CLSID, so success can only come from the
    // running object.
    ASSERT_EQ(ConnectOrCreate(CounterClsid, ICounter::Iid, bound.ReceiveVoid()), S_OK);
    EXPECT_EQ(bound.Get(), running.Get());

    ASSERT_EQ(RevokeActiveObject(cookie), S_OK);
    EXPECT_EQ(RevokeActiveObject(cookie), E_INVALIDARG);
    void *object = nullptr;
    EXPECT_EQ(GetActiveObject(CounterClsid, ICounter::Iid, &object), MK_E_UNAVAILABLE);
    // Nothing runs and nothing is registered: creation by CLSID reports it.
    EXPECT_EQ(ConnectOrCreate(CounterClsid, ICounter::Iid, &object), REGDB_E_CLASSNOTREG);
}
