#pragma once
// Multicast events: an ordered list of (object, member) callbacks.
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/object.h"

/// Ordered list of callbacks. Add appends; Remove deletes the last equal entry; Raise calls a
/// snapshot in order and skips callbacks whose object is gone.
template <class... Args>
class Event {
public:
    /// Appends obj->member.
    template <class C>
    void Add(C* obj, void (C::*member)(Args...)) {
        entries_.push_back(Entry{obj->handle(), Key(member), [obj, member](Args... a) { (obj->*member)(a...); }});
    }
    /// Removes the last entry equal to obj->member; does nothing when there is none.
    template <class C>
    void Remove(C* obj, void (C::*member)(Args...)) {
        auto k = Key(member);
        for (size_t i = entries_.size(); i-- > 0;)
            if (entries_[i].owner == obj->handle() && entries_[i].key == k) {
                entries_.erase(entries_.begin() + static_cast<long>(i));
                return;
            }
    }
    /// Calls every callback of a snapshot, in order.
    void Raise(Args... a) const {
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (Object::Resolve(e.owner)) e.fn(a...);
    }
    /// Number of subscribed callbacks (gone ones included).
    size_t size() const { return entries_.size(); }
    /// Drops every callback.
    void Clear() { entries_.clear(); }

private:
    using KeyBytes = std::array<unsigned char, 2 * sizeof(void*)>;
    template <class M>
    static KeyBytes Key(M m) {
        static_assert(sizeof(M) <= sizeof(KeyBytes), "member pointer too large");
        KeyBytes k{};
        std::memcpy(k.data(), &m, sizeof(M));
        return k;
    }
    struct Entry {
        Handle owner;
        KeyBytes key;
        std::function<void(Args...)> fn;
    };
    std::vector<Entry> entries_;
};
