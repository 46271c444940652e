#pragma once
// Every scene object and component is an Object with a generational handle. A Ref<T> holds only
// the handle, so it reads empty once its target is destroyed and never dangles.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/assert.h"

/// Index plus generation: a slot in the object table, valid while the generations match.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const Handle& o) const { return index == o.index && generation == o.generation; }
    bool operator!=(const Handle& o) const { return !(*this == o); }
    /// True for the empty handle.
    bool IsNull() const { return index == 0; }
};

/// Base of everything a Ref<T> can point at.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// This object's handle; stays the same for its whole life.
    Handle handle() const { return handle_; }
    /// The live object behind a handle, or nullptr when it is gone.
    static Object* Resolve(Handle h);
    /// Number of live objects (for tests and stats).
    static size_t LiveCount();

private:
    Handle handle_;
};

/// A reference that reads empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : h_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    /// The target, or nullptr when it is gone or was never set.
    T* get() const {
        Object* o = Object::Resolve(h_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        RR_ASSERT(p, "dereferenced an empty reference");
        return p;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& o) const { return h_ == o.h_; }
    bool operator!=(const Ref& o) const { return !(h_ == o.h_); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator!=(const T* p) const { return get() != p; }
    /// The raw handle (for dumps and event bookkeeping).
    Handle handle() const { return h_; }

private:
    Handle h_;
};
