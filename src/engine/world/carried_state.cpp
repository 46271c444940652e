#include "engine/world/carried_state.h"

#include <algorithm>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/player_prefs.h"
#include "engine/reflect/static_state.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"

namespace rr {
namespace {
struct LayerReset {
    ResetLayer layer;
    void (*reset)();
};
std::vector<LayerReset>& layers() {
    static std::vector<LayerReset> l;
    return l;
}
}  // namespace

void AddCarriedStateReset(ResetLayer layer, void (*reset)()) {
    auto& l = layers();
    l.push_back(LayerReset{layer, reset});
    // Registrars run in no fixed order; the game's part drops its subscriptions before the
    // platform's services forget theirs.
    std::stable_sort(l.begin(), l.end(), [](const LayerReset& a, const LayerReset& b) { return a.layer > b.layer; });
}

void ResetCarriedState() {
    // Taken before anything below writes a static, in case nothing asked for them yet.
    TakeStaticStartValues();
    for (const LayerReset& l : layers()) l.reset();

    SceneManager::Reset();
    PlayerPrefs::Reset();
    // The folder first: built-in assets are registered again from it.
    SetAssetDir("");
    SetPlacementHook(nullptr);
    ClearSceneChecks();
    Assets::Reset();
    Physics::Reset();
    UiSystem::Reset();
    Input::Reset();
    AudioMixer::Reset();
    QualitySettings::Reset();
    RenderSettings::Reset();
    Time::Reset();
    Application::ResetQuit();
    Random::SetSeed(Random::kDefaultSeed);
    Debug::OpenFile("");
    Debug::SetVerbose(false);
    Debug::ClearLines();

    // Last, so a static that a reset above wrote (a destroyed object's OnDestroy, a settings
    // preset) still ends at its start value.
    RestoreStatics();
}
}  // namespace rr
