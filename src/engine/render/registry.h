#pragma once
// Lists of live components of one kind (renderers, cameras, lights, particle systems), kept as the
// components are made and destroyed, so a backend finds what to draw without walking the scene.
#include <cstddef>
#include <vector>

namespace rr {
/// Every existing component of type T, in no particular order. A member `registrySlot_` of T
/// remembers its place so removal is O(1) even with thousands of coins in a level.
template <class T>
class Registry {
public:
    /// Adds an item (its constructor calls this).
    void Add(T* item) {
        item->registrySlot_ = items_.size();
        items_.push_back(item);
    }
    /// Removes an item (its destructor calls this).
    void Remove(T* item) {
        size_t slot = item->registrySlot_;
        if (slot >= items_.size() || items_[slot] != item) return;
        T* last = items_.back();
        items_[slot] = last;
        last->registrySlot_ = slot;
        items_.pop_back();
    }
    /// The items, including disabled and inactive ones.
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};
}  // namespace rr
