#pragma once
// Listeners added in code to UI events (button clicks, slider changes). A listener tied to an
// object is skipped once that object is gone.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/object.h"

/// An ordered list of code listeners; Raise calls a snapshot in order.
template <class... Args>
class UiListeners {
public:
    /// Adds a free function or lambda; it is called for as long as the list lives.
    void Add(std::function<void(Args...)> fn) { entries_.push_back(Entry{Handle{}, false, std::move(fn)}); }
    /// Adds a function that is skipped once `owner` is destroyed.
    void Add(const Object* owner, std::function<void(Args...)> fn) {
        entries_.push_back(Entry{owner->handle(), true, std::move(fn)});
    }
    /// Adds obj->member; skipped once obj is destroyed.
    template <class C>
    void Add(C* obj, void (C::*member)(Args...)) {
        Add(static_cast<const Object*>(obj), [obj, member](Args... a) { (obj->*member)(a...); });
    }
    /// Drops every listener tied to `owner`.
    void RemoveOwner(const Object* owner) {
        Handle h = owner->handle();
        std::vector<Entry> kept;
        for (auto& e : entries_)
            if (!(e.owned && e.owner == h)) kept.push_back(std::move(e));
        entries_ = std::move(kept);
    }
    /// Drops every listener.
    void Clear() { entries_.clear(); }
    /// Number of listeners (gone ones included).
    size_t size() const { return entries_.size(); }
    /// Calls every listener of a snapshot, in order, skipping those whose owner is gone.
    void Raise(Args... a) const {
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (!e.owned || Object::Resolve(e.owner)) e.fn(a...);
    }

private:
    struct Entry {
        Handle owner;
        bool owned;
        std::function<void(Args...)> fn;
    };
    std::vector<Entry> entries_;
};
