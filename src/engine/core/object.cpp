/*
 * Keeps the table that maps handles to live objects. Construction takes a slot; destruction
 * empties it and raises its generation, so Resolve rejects old handles even after the slot is
 * reused.
 */
#include "engine/core/object.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
struct Slot {
    Object* obj = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
    std::vector<uint32_t> freeList;
    size_t live = 0;
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

namespace rr {
void AssertFail(const char* expr, const std::string& msg, const char* file, int line) {
    std::fprintf(stderr, "railrun: fatal: %s (%s) at %s:%d\n", msg.c_str(), expr, file, line);
    std::fflush(stderr);
    std::abort();
}
}  // namespace rr

Object::Object() {
    Table& t = table();
    uint32_t index;
    // Freed slots are reused first, so the table grows only when none is free.
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].obj = this;
    handle_ = Handle{index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    Table& t = table();
    Slot& s = t.slots[handle_.index];
    s.obj = nullptr;
    ++s.generation;
    // Wrap-around skips 0, so no slot ever matches the generation of a default Handle.
    if (s.generation == 0) s.generation = 1;
    t.freeList.push_back(handle_.index);
    --t.live;
}

Object* Object::Resolve(Handle h) {
    if (h.index == 0) return nullptr;
    Table& t = table();
    if (h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    // If slot 5 is freed at generation 1, its next object gets {5, 2}, and {5, 1} resolves to
    // null.
    return s.generation == h.generation ? s.obj : nullptr;
}

size_t Object::LiveCount() { return table().live; }
