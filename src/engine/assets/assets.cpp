#include "engine/assets/assets.h"

#include "engine/scene/scene_loader.h"

namespace rr {
namespace {
struct State {
    std::vector<void (*)()> builtins;
    std::vector<std::function<void()>> clearers;
    bool started = false;
    bool starting = false;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void Assets::AddBuiltins(void (*fn)()) {
    State& s = state();
    s.builtins.push_back(fn);
    // A module loaded after the first use still gets its built-ins in.
    if (s.started) fn();
}

void Assets::AddClearer(std::function<void()> fn) { state().clearers.push_back(std::move(fn)); }

void Assets::EnsureBuiltins() {
    State& s = state();
    if (s.started || s.starting) return;
    s.starting = true;
    // Index loop: a built-in registration may touch a table for the first time, which adds a clearer.
    for (size_t i = 0; i < s.builtins.size(); ++i) s.builtins[i]();
    s.starting = false;
    s.started = true;
}

void Assets::Reset() {
    State& s = state();
    for (size_t i = 0; i < s.clearers.size(); ++i) s.clearers[i]();
    s.started = false;
    EnsureBuiltins();
}

// One assets folder for scenes and assets alike: the scene loader owns the setting.
std::string Assets::Root() { return AssetDir(); }

void Assets::SetRoot(const std::string& dir) { SetAssetDir(dir); }

std::string Assets::PathOf(const std::string& relative) { return Root() + "/" + relative; }
}  // namespace rr
