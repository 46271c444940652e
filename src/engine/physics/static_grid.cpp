/*
 * Keeps statics in reusable slots and lists each slot in the cells its bounds touch, or in
 * oversize_ when those are too many. Query and Cast share stamp_ to meet each slot once, so one
 * walk must end before another starts. A slot number stays valid until Remove or Clear, after
 * which Insert may hand it out again.
 */
#include "engine/physics/static_grid.h"

#include <algorithm>

namespace rr {
namespace {
// A static covering more cells than this is checked by every query instead of being listed.
constexpr long long kMaxCellsPerStatic = 512;
}  // namespace

// Zero is kept for entries not yet met. When the counter wraps, old stamps are wiped and counting
// restarts at 1, or a stale stamp could match and hide a static.
uint32_t StaticGrid::NextStamp() {
    if (++stamp_ == 0) {
        for (Entry& e : entries_) e.stamp = 0;
        stamp_ = 1;
    }
    return stamp_;
}

int StaticGrid::Insert(Collider* c, const Shape& s) {
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<int>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[static_cast<size_t>(slot)];
    e.collider = c;
    e.shape = s;
    e.box = s.Bounds();
    e.stamp = 0;
    long long cells = 1;
    for (int i = 0; i < 3; ++i) {
        e.lo[i] = CellOf(e.box.min[i]);
        e.hi[i] = CellOf(e.box.max[i]);
        cells *= static_cast<long long>(e.hi[i] - e.lo[i] + 1);
    }
    // Bounds from 0 to 30 on each axis cover cells 0 to 7, which makes 512 and is still listed; 0
    // to 32 reaches cell 8, making 729 and an oversize entry.
    e.oversize = cells > kMaxCellsPerStatic;
    if (e.oversize) {
        oversize_.push_back(slot);
    } else {
        // With no cell in use the old bounds are dropped; otherwise all_ only grows, since Remove
        // does not shrink it.
        if (cells_.empty())
            all_ = e.box;
        else
            all_.Merge(e.box);
        for (int z = e.lo[2]; z <= e.hi[2]; ++z)
            for (int y = e.lo[1]; y <= e.hi[1]; ++y)
                for (int x = e.lo[0]; x <= e.hi[0]; ++x) cells_[Key(x, y, z)].push_back(slot);
    }
    ++count_;
    return slot;
}

void StaticGrid::Remove(int slot) {
    Entry& e = entries_[static_cast<size_t>(slot)];
    if (!e.collider) return;
    if (e.oversize) {
        oversize_.erase(std::find(oversize_.begin(), oversize_.end(), slot));
    } else {
        for (int z = e.lo[2]; z <= e.hi[2]; ++z)
            for (int y = e.lo[1]; y <= e.hi[1]; ++y)
                for (int x = e.lo[0]; x <= e.hi[0]; ++x) {
                    auto it = cells_.find(Key(x, y, z));
                    if (it == cells_.end()) continue;
                    auto& v = it->second;
                    v.erase(std::find(v.begin(), v.end(), slot));
                    // Dropping empty cells keeps cells_.size() equal to the occupied cells, which
                    // Query compares with its span to choose a path.
                    if (v.empty()) cells_.erase(it);
                }
    }
    e.collider = nullptr;
    free_.push_back(slot);
    --count_;
}

void StaticGrid::Clear() {
    entries_.clear();
    free_.clear();
    oversize_.clear();
    cells_.clear();
    all_ = Aabb{};
    count_ = 0;
    stamp_ = 0;
}

void StaticGrid::Query(const Aabb& box, std::vector<int>& out) {
    if (count_ == 0) return;
    NextStamp();
    for (int slot : oversize_)
        if (Mark(slot) && entries_[static_cast<size_t>(slot)].box.Overlaps(box)) out.push_back(slot);
    if (cells_.empty() || !all_.Overlaps(box)) return;
    int lo[3], hi[3];
    long long span = 1;
    for (int i = 0; i < 3; ++i) {
        lo[i] = CellOf(std::max(box.min[i], all_.min[i]));
        hi[i] = CellOf(std::min(box.max[i], all_.max[i]));
        span *= static_cast<long long>(hi[i] - lo[i] + 1);
    }
    if (span > static_cast<long long>(cells_.size())) {
        // A query wider than the occupied cells: walking the statics is cheaper.
        for (size_t s = 0; s < entries_.size(); ++s) {
            const Entry& e = entries_[s];
            // Oversize statics were reported above, and each slot comes up once here, so no stamp
            // is needed.
            if (e.collider && !e.oversize && e.box.Overlaps(box)) out.push_back(static_cast<int>(s));
        }
        return;
    }
    for (int z = lo[2]; z <= hi[2]; ++z)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int x = lo[0]; x <= hi[0]; ++x) {
                auto it = cells_.find(Key(x, y, z));
                if (it == cells_.end()) continue;
                for (int slot : it->second)
                    if (Mark(slot) && entries_[static_cast<size_t>(slot)].box.Overlaps(box)) out.push_back(slot);
            }
}

}  // namespace rr
