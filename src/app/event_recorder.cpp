#include "app/event_recorder.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/reflect/load_context.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/world/world.h"
#include "game/level/game_hud_controller.h"
#include "game/level/track_sensor.h"
#include "game/level/train_input_controller.h"
#include "platform/ads/ad_service.h"

namespace rr {
namespace {
EventRecorder*& Current() {
    static EventRecorder* r = nullptr;
    return r;
}

// The parking gauge is full once the train has stood long enough in the parking zone; the HUD
// pays the win in that very step and freezes the level, so the gauge stays full until the next scene.
bool GaugeFull(GameObject* gauge) {
    if (!gauge || !gauge->activeInHierarchy()) return false;
    Image* fill = gauge->GetComponent<Image>();
    return fill && fill->fillAmount() >= 1.0f;
}

std::string AdOnScreen() {
    AdScreen s = AdService::screen();
    if (s.video) return "video " + std::to_string(s.placement);
    if (s.interstitial) return "interstitial " + std::to_string(s.placement);
    return "";
}
}  // namespace

const std::vector<std::string>& EventNames() {
    static const std::vector<std::string> names = {"deadend", "win", "failpanel", "revive", "adshown", "loaded"};
    return names;
}

bool IsEventName(const std::string& name) {
    const auto& n = EventNames();
    return std::find(n.begin(), n.end(), name) != n.end();
}

bool EventRecorder::Watch::Rose(Handle h, bool now) {
    if (h != seen) {
        seen = h;
        on = now;
        return false;
    }
    bool rose = now && !on;
    on = now;
    return rose;
}

EventRecorder::EventRecorder() : previous_(Current()) {
    Current() = this;
    TrackSensor::OnDeadEndMet.Add(this, &EventRecorder::DeadEndMet);
    if (World::Exists()) sceneId_ = World::Get().currentSceneId();
    adOnScreen_ = AdOnScreen();
}

EventRecorder::~EventRecorder() {
    TrackSensor::OnDeadEndMet.Remove(this, &EventRecorder::DeadEndMet);
    if (Current() == this) Current() = previous_;
}

EventRecorder* EventRecorder::current() { return Current(); }

void EventRecorder::Record(const std::string& name, const std::string& detail) {
    events_.push_back(GameEvent{name, Time::frameCount, Time::unscaledTime, detail});
}

void EventRecorder::DeadEndMet(GameObject* volume) { Record("deadend", volume ? PathOf(volume) : ""); }

void EventRecorder::EndFrame() {
    if (!World::Exists()) return;
    const int scene = World::Get().currentSceneId();
    if (scene != sceneId_) {
        sceneId_ = scene;
        Record("loaded", SceneManager::activeSceneName());
    }
    // A new card or video, or another one in place of the last.
    std::string ad = AdOnScreen();
    if (!ad.empty() && ad != adOnScreen_) Record("adshown", ad);
    adOnScreen_ = ad;

    GameHudController* hud = GameHudController::instance.get();
    GameObject* gauge = hud ? hud->parking.get() : nullptr;
    if (gaugeFull_.Rose(gauge ? gauge->handle() : Handle{}, GaugeFull(gauge))) Record("win");
    GameObject* panel = hud ? hud->levelfailed.get() : nullptr;
    if (failPanel_.Rose(panel ? panel->handle() : Handle{}, panel && panel->activeSelf())) Record("failpanel");
    // Only a revive takes a failed run back: the flag stays set from the dead end until then.
    TrainInputController* drive = TrainInputController::instance.get();
    if (running_.Rose(drive ? drive->handle() : Handle{}, drive && !drive->isLevelFailed)) Record("revive");
}
}  // namespace rr
