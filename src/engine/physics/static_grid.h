#pragma once
// The broadphase of static colliders: a uniform grid hashed by cell. Each static is listed in every
// cell its bounds touch, so a query costs the cells it covers plus what lies in them, whatever the
// number of statics in the level. Statics too big for the grid go to a short list checked always.
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/physics/shapes.h"

class Collider;

namespace rr {

/// Static shapes in a hashed uniform grid.
class StaticGrid {
public:
    /// One static: its collider, its cached world shape and bounds.
    struct Entry {
        Collider* collider = nullptr;  ///< nullptr in a free slot
        Shape shape;                   ///< world shape when inserted
        Aabb box;                      ///< its bounds
        int lo[3] = {0, 0, 0};         ///< first cell covered, per axis
        int hi[3] = {0, 0, 0};         ///< last cell covered, per axis
        bool oversize = false;         ///< too big for the cells: on the always-checked list
        uint32_t stamp = 0;            ///< query stamp, so a static spanning cells is met once
    };

    /// Cell edge length, metres.
    static constexpr float kCellSize = 4.0f;

    /// Adds a static; returns its slot.
    int Insert(Collider* c, const Shape& s);
    /// Removes the static in a slot.
    void Remove(int slot);
    /// Forgets everything.
    void Clear();
    /// Number of statics held.
    size_t size() const { return count_; }
    /// The static in a slot.
    const Entry& entry(int slot) const { return entries_[static_cast<size_t>(slot)]; }
    /// Number of slots, free ones included.
    size_t slots() const { return entries_.size(); }

    /// Appends to `out` the slot of every static whose bounds overlap `box`, each once.
    void Query(const Aabb& box, std::vector<int>& out);

    /// Walks the cells along a ray (unit direction) from near to far and calls visit(slot) for each
    /// static met, each once. visit returns the best hit distance so far; the walk stops once the
    /// next cell starts beyond it.
    template <class Visit>
    void Cast(const Vec3& origin, const Vec3& dir, float maxT, Visit&& visit);

private:
    static uint64_t Key(int x, int y, int z) {
        auto u = [](int v) { return static_cast<uint64_t>(static_cast<uint32_t>(v + (1 << 20)) & 0x1fffffu); };
        return u(x) | (u(y) << 21) | (u(z) << 42);
    }
    static int CellOf(float v) {
        float c = std::floor(v / kCellSize);
        if (c < -(1 << 20) + 1) c = -(1 << 20) + 1;
        if (c > (1 << 20) - 2) c = (1 << 20) - 2;
        return static_cast<int>(c);
    }
    uint32_t NextStamp();
    bool Mark(int slot) {
        Entry& e = entries_[static_cast<size_t>(slot)];
        if (e.stamp == stamp_) return false;
        e.stamp = stamp_;
        return true;
    }

    std::vector<Entry> entries_;
    std::vector<int> free_;
    std::vector<int> oversize_;
    std::unordered_map<uint64_t, std::vector<int>> cells_;
    Aabb all_;  // bounds of everything ever inserted since the last Clear
    size_t count_ = 0;
    uint32_t stamp_ = 0;
};

template <class Visit>
void StaticGrid::Cast(const Vec3& origin, const Vec3& dir, float maxT, Visit&& visit) {
    if (count_ == 0) return;
    NextStamp();
    float best = maxT;
    for (int slot : oversize_)
        if (Mark(slot)) best = visit(slot);
    if (cells_.empty()) return;
    float t0 = 0, t1 = maxT;
    if (!ClipRay(all_, origin, dir, t0, t1)) return;
    Vec3 p = origin + dir * t0;
    int cell[3], step[3];
    float tMax[3], tDelta[3];
    const float inf = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        cell[i] = CellOf(p[i]);
        if (dir[i] > 0) {
            step[i] = 1;
            tMax[i] = t0 + ((static_cast<float>(cell[i]) + 1) * kCellSize - p[i]) / dir[i];
            tDelta[i] = kCellSize / dir[i];
        } else if (dir[i] < 0) {
            step[i] = -1;
            tMax[i] = t0 + (static_cast<float>(cell[i]) * kCellSize - p[i]) / dir[i];
            tDelta[i] = -kCellSize / dir[i];
        } else {
            step[i] = 0;
            tMax[i] = inf;
            tDelta[i] = inf;
        }
    }
    float enter = t0;
    // Enough steps to cross the clipped span; a guard against rounding, not a real limit.
    long long budget = 3 * static_cast<long long>((t1 - t0) / kCellSize) + 8;
    while (enter <= best && enter <= t1 && budget-- > 0) {
        auto it = cells_.find(Key(cell[0], cell[1], cell[2]));
        if (it != cells_.end())
            for (int slot : it->second)
                if (Mark(slot)) best = visit(slot);
        int a = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
        enter = tMax[a];
        cell[a] += step[a];
        tMax[a] += tDelta[a];
    }
}

}  // namespace rr
