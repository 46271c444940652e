#pragma once
// The start values of the registered statics (the carried globals), and putting them back.
//
// When the start values are taken: once, the first time anything asks for them, and never while
// the program is still initialising its globals. C++ runs the initialisers of different source
// files in no fixed order, so a class's registration (RR_REFLECT) may run before the initialiser
// of a static defined in another file; once main has started, every static is initialised and
// registered. Test programs ask before their first test runs (tests/support/carried_state.h), so
// no test and no scene has written a static yet. The game itself never asks: it runs once per
// process.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/reflect/type_info.h"

namespace rr {
/// The start value of one registered static.
struct StaticStart {
    std::string name;               ///< qualified, as registered ("Util.TrainIndex")
    json value;                     ///< the start value as dumps write it
    std::function<void()> restore;  ///< writes the start value back
};

/// Takes the start value of every registered static; only the first call does anything.
void TakeStaticStartValues();
/// The start values in name order (taken now when nobody has asked before).
const std::vector<StaticStart>& StaticStartValues();
/// Writes every registered static back to its start value.
void RestoreStatics();

/// The StaticInfo::keep of the static at ptr: takes its value when called and returns the call
/// that writes that value back.
template <class F>
std::function<std::function<void()>()> KeepStatic([[maybe_unused]] F* ptr) {
    if constexpr (std::is_const_v<F>) {
        // Nothing writes a constant, so there is nothing to put back.
        return [] { return std::function<void()>([] {}); };
    } else {
        static_assert(std::is_copy_assignable_v<F>, "a registered static must be copyable, so a reset can put it back");
        return [ptr] { return std::function<void()>([ptr, start = *ptr] { *ptr = start; }); };
    }
}
}  // namespace rr
