#pragma once
// An owning interface pointer: AddRef on copy, Release when it lets go.

#include "platform/com/Unknown.h"

#include <utility>

namespace Com {

template <class T>
class Ptr
{
public:
    Ptr() = default;
    // Shares an interface the caller keeps its own reference to.
    explicit Ptr(T *object)
        : Object(object)
    {
        if (Object)
            Object->AddRef();
    }
    Ptr(const Ptr &other)
        : Ptr(other.Object)
    {
    }
    Ptr(Ptr &&other) noexcept
        : Object(std::exchange(other.Object, nullptr))
    {
    }
    Ptr &operator=(Ptr other) noexcept
    {
        std::swap(Object, other.Object);
        return *this;
    }
    ~Ptr() { Reset(); }

    void Reset()
    {
        if (T *object = std::exchange(Object, nullptr))
            object->Release();
    }
    // Releases what is held and gives the slot for an out-parameter of type T**.
    T **Receive()
    {
        Reset();
        return &Object;
    }
    // The slot as void**, for QueryInterface and CreateInstance.
    void **ReceiveVoid() { return reinterpret_cast<void **>(Receive()); }

    // Asks the object for another interface; empty when it has none.
    template <class U>
    Ptr<U> As() const
    {
        Ptr<U> other;
        if (Object)
            Object->QueryInterface(U::Iid, other.ReceiveVoid());
        return other;
    }

    T *Get() const { return Object; }
    T *operator->() const { return Object; }
    explicit operator bool() const { return Object != nullptr; }

private:
    T *Object = nullptr;
};

} // namespace Com
