/*
 * Takes one snapshot of the registered statics and writes it back on request. Both public readers
 * take the snapshot first if none exists, so the earliest call fixes what later restores return
 * to.
 */
#include "engine/reflect/static_state.h"

#include <map>

#include "engine/core/assert.h"

namespace rr {
namespace {
struct Starts {
    bool taken = false;
    std::vector<StaticStart> list;
    std::map<std::string, size_t> byName;
};
// Built on first call, so it does not depend on the initialisation order of globals.
Starts& starts() {
    static Starts s;
    return s;
}
}  // namespace

void TakeStaticStartValues() {
    Starts& s = starts();
    if (s.taken) return;
    s.taken = true;
    for (const StaticInfo* info : AllStatics()) {
        RR_ASSERT(info->keep, "static " + info->name + " was registered without a way to put it back");
        s.byName[info->name] = s.list.size();
        // keep() copies the current value into the restore call, while get() only gives its JSON
        // form for display.
        s.list.push_back(StaticStart{info->name, info->get ? info->get() : json(), info->keep()});
    }
}

const std::vector<StaticStart>& StaticStartValues() {
    TakeStaticStartValues();
    return starts().list;
}

void RestoreStatics() {
    TakeStaticStartValues();
    Starts& s = starts();
    for (const StaticInfo* info : AllStatics()) {
        // A class registered later than the first request (there is none today) has no start
        // value this run could trust.
        RR_ASSERT(s.byName.count(info->name),
                  "static " + info->name + " was registered after the start values were taken");
        s.list[s.byName[info->name]].restore();
    }
}
}  // namespace rr
