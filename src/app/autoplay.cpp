#include "app/autoplay.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/world/world.h"
#include "game/progress/util.h"

namespace rr {
namespace {
// Where the level HUD keeps what a player looks at and touches.
constexpr const char* kHudRoot = "/Canvas";
constexpr const char* kHudThrottle = "/Canvas/Controlls/Throttle";
constexpr const char* kHudBrake = "/Canvas/Controlls/Brake";
constexpr const char* kHudTurnLeft = "/Canvas/Controlls/Left";
constexpr const char* kHudTurnRight = "/Canvas/Controlls/Right";
constexpr const char* kHudPendingLeft = "/Canvas/Controlls/Left/Pending";
constexpr const char* kHudPendingRight = "/Canvas/Controlls/Right/Pending";
constexpr const char* kHudSpeedometer = "/Canvas/Controlls/Speedometer";
constexpr const char* kHudJunction = "/Canvas/Junction";
constexpr const char* kHudJunctionLeft = "/Canvas/Junction/LeftSign/Arrow";
constexpr const char* kHudJunctionRight = "/Canvas/Junction/RightSign/Arrow";
constexpr const char* kHudJunctionCaption = "/Canvas/Junction/Caption";
constexpr const char* kHudParking = "/Canvas/Parking";
constexpr const char* kHudPause = "/Canvas/Pause";
constexpr const char* kHudComplete = "/Canvas/LevelComplete";
constexpr const char* kHudFailed = "/Canvas/LevelFailed";
constexpr const char* kHudRevive = "/Canvas/LevelFailed/Offer/Revive";
const char* const kHudPlaces[] = {kHudThrottle,     kHudBrake,         kHudTurnLeft,        kHudTurnRight,
                                  kHudPendingLeft,  kHudPendingRight,  kHudSpeedometer,     kHudJunction,
                                  kHudJunctionLeft, kHudJunctionRight, kHudJunctionCaption, kHudParking,
                                  kHudPause,        kHudComplete,      kHudFailed,          kHudRevive};

// What a careful player knows about the train: the brake takes off about 2 speed units a second,
// and the speedometer shows nine times the whole speed units.
constexpr float kBrakeRate = 2.0f;
constexpr float kSpeedometerFactor = 9.0f;
// Seconds after the level appears before the throttle opens: the train is still being set up.
constexpr double kSettleSeconds = 1.5;
// Seconds after a revive before the throttle opens again.
constexpr double kReviveSettleSeconds = 0.5;
// Seconds the revive offer is on screen before the driver takes it.
constexpr double kReviveReactSeconds = 0.5;
// A crawl used to close a gap when the train stopped short of the platform.
constexpr float kCreepThrottle = 2.0f;
// How far ahead (metres) and how far to the side a station can be seen as "on this line".
constexpr float kSightDistance = 600.0f;
constexpr float kSightSideways = 12.0f;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

GameObject* Find(const char* path) {
    std::string ignored;
    return ResolvePath(path, nullptr, nullptr, ignored);
}

double Now() { return Time::unscaledTime; }
}  // namespace

GameObject* Autoplay::Hud(const char* path) const {
    if (!hud_) return nullptr;
    for (auto& [p, ref] : controls_)
        if (p == path) return ref.get();
    return nullptr;
}

bool Autoplay::Active(const char* path) const {
    GameObject* g = Hud(path);
    return g && g->activeInHierarchy();
}

void Autoplay::BeginLevel() {
    GameObject* root = Find(kHudRoot);
    if (!root || !Find(kHudThrottle)) return;  // not a level: the start-up scene or the menu
    hud_ = root;
    controls_.clear();
    for (const char* p : kHudPlaces) controls_.emplace_back(p, Ref<GameObject>(Find(p)));
    // Stations stay where the level put them.
    zones_.clear();
    if (const TypeInfo* zoneType = FindType("ParkingPoint"))
        World::Get().ForEachObject([&](GameObject* g) {
            if (g->destroyed()) return;
            for (auto& c : g->components())
                if (!c->destroyed() && c->type() && c->type()->IsA(zoneType)) {
                    zones_.emplace_back(g);
                    return;
                }
        });
    train_ = Ref<GameObject>();
    phase_ = Phase::Waiting;
    levelStart_ = Now();
    throttle_ = -1;
    brakeHeld_ = false;
    panelShown_ = false;
    wantedTurn_ = -1;
    lastTurnPress_ = -1;
    stoppedSince_ = -1;
    offerSeenAt_ = -1;
    reviveTaken_ = false;
    LevelRecord r;
    r.scene = SceneManager::activeSceneName();
    r.loadedAt = levelStart_;
    levels_.push_back(r);
}

void Autoplay::Step() {
    if (!enabled_ || !World::Exists()) return;
    if (!started_) {
        started_ = true;
        coinsAtStart_ = Util::GetCoins();
    }
    if (!hud_) BeginLevel();
    if (!hud_ || levels_.empty()) return;
    LevelRecord& rec = levels_.back();
    if (rec.outcome == Outcome::Won) return;
    if (rec.outcome == Outcome::Failed) {
        if (Active(kHudFailed)) {
            TakeReviveOffer();
            return;
        }
        // The fail panel went away without a new scene: the train was revived at its start with
        // the throttle shut, so drive the run again from there.
        rec.outcome = Outcome::Playing;
        ResumeAfterRevive();
    }

    // The end of a level as the player sees it: a full parking gauge, or the fail panel.
    GameObject* gauge = Hud(kHudParking);
    Image* fill = gauge ? gauge->GetComponent<Image>() : nullptr;
    if ((fill && gauge->activeInHierarchy() && fill->fillAmount() >= 1.0f) || Active(kHudComplete)) {
        rec.outcome = Outcome::Won;
        rec.seconds = Now() - rec.loadedAt;
        phase_ = Phase::Done;
        return;
    }
    if (Active(kHudFailed)) {
        rec.outcome = Outcome::Failed;
        rec.seconds = Now() - rec.loadedAt;
        phase_ = Phase::Done;
        return;
    }
    if (Active(kHudPause)) return;  // someone paused the game: wait for them
    Drive();
}

void Autoplay::TakeReviveOffer() {
    // One press of the revive button, a moment after the offer appears; the video then plays to
    // its end by itself and the game puts the train back. Without a video (none to show, or the
    // service failed) the offer simply runs out.
    if (reviveTaken_ || !Active(kHudRevive)) return;
    if (offerSeenAt_ < 0) offerSeenAt_ = Now();
    if (Now() - offerSeenAt_ < kReviveReactSeconds) return;
    if (UiSystem::Click(Hud(kHudRevive))) {
        reviveTaken_ = true;
        Debug::Log("autoplay: took the revive offer");
    }
}

void Autoplay::ResumeAfterRevive() {
    HoldBrake(false);
    offerSeenAt_ = -1;
    reviveTaken_ = false;
    phase_ = Phase::Waiting;
    // The train stands at its start again: give the HUD a moment, as after the level appears.
    levelStart_ = Now() - kSettleSeconds + kReviveSettleSeconds;
    throttle_ = -1;
    panelShown_ = false;
    wantedTurn_ = -1;
    lastTurnPress_ = -1;
    stoppedSince_ = -1;
}

void Autoplay::Drive() {
    if (phase_ == Phase::HandsOff) return;
    if (Now() - levelStart_ < kSettleSeconds) return;
    if (phase_ == Phase::Waiting) {
        GameObject* t = Hud(kHudThrottle);
        Slider* s = t ? t->GetComponent<Slider>() : nullptr;
        if (!s) return;
        // Someone else already opened the throttle: the player is driving this run, so keep the
        // hands off until it ends (a revive hands the train back).
        if (throttle_ < 0 && s->value() != s->minValue) {
            phase_ = Phase::HandsOff;
            return;
        }
        SetThrottle(s->maxValue);
        if (throttle_ < 0) return;
        phase_ = Phase::Driving;
    }
    WatchJunctionPanel();
    ApproachStation();
}

void Autoplay::WatchJunctionPanel() {
    bool shown = Active(kHudJunction);
    if (!shown) {
        panelShown_ = false;
        wantedTurn_ = -1;
        return;
    }
    // The panel's arrow says which way leads on; the caption says it in words.
    int wanted = -1;
    if (Active(kHudJunctionRight))
        wanted = 0;
    else if (Active(kHudJunctionLeft))
        wanted = 1;
    else if (GameObject* c = Hud(kHudJunctionCaption)) {
        if (Text* t = c->GetComponent<Text>()) {
            std::string words = Lower(t->text);
            if (words.find("right") != std::string::npos)
                wanted = 0;
            else if (words.find("left") != std::string::npos)
                wanted = 1;
        }
    }
    bool fresh = !panelShown_ || wanted != wantedTurn_;
    panelShown_ = true;
    wantedTurn_ = wanted;
    if (wanted < 0) return;
    // Press once when the sign comes up; press again if the HUD does not show the choice taken.
    bool pendingShown = Active(wanted == 0 ? kHudPendingRight : kHudPendingLeft) &&
                        !Active(wanted == 0 ? kHudPendingLeft : kHudPendingRight);
    if (!fresh && (pendingShown || Now() - lastTurnPress_ < 0.3)) return;
    if (GameObject* button = Hud(wanted == 0 ? kHudTurnRight : kHudTurnLeft)) {
        UiSystem::Click(button);
        lastTurnPress_ = Now();
    }
}

float Autoplay::ShownSpeed() const {
    GameObject* g = Hud(kHudSpeedometer);
    Text* t = g ? g->GetComponent<Text>() : nullptr;
    if (!t || t->text.empty()) return -1;
    char* end = nullptr;
    long shown = std::strtol(t->text.c_str(), &end, 10);
    if (end == t->text.c_str()) return -1;
    return static_cast<float>(shown) / kSpeedometerFactor;
}

bool Autoplay::StationAhead(float& distance) {
    // The train is where its sensor is; the station is a parking zone seen ahead on the line.
    if (!train_ || !train_->activeInHierarchy()) train_ = GameObject::FindWithTag("junction");
    GameObject* train = train_.get();
    if (!train) return false;
    Vec3 p = train->transform()->position();
    Vec3 fwd = train->transform()->forward();
    fwd.y = 0;
    if (glm::length(fwd) < 1e-4f) return false;
    fwd = glm::normalize(fwd);
    bool found = false;
    for (auto& zone : zones_) {
        GameObject* g = zone.get();
        if (!g || !g->activeInHierarchy()) continue;
        Vec3 centre = g->transform()->position();
        if (BoxCollider* box = g->GetComponent<BoxCollider>()) centre = g->transform()->TransformPoint(box->center);
        Vec3 to = centre - p;
        to.y = 0;
        float along = glm::dot(to, fwd);
        float side = glm::length(to - fwd * along);
        // Out of sight, off to the side (another line), or already well behind.
        if (along > kSightDistance || along < -30.0f || side > kSightSideways) continue;
        if (!found || std::fabs(along) < std::fabs(distance)) {
            distance = along;
            found = true;
        }
    }
    return found;
}

void Autoplay::ApproachStation() {
    float d = 0;
    if (!StationAhead(d)) return;
    float shown = ShownSpeed();
    if (shown < 0) return;
    // The reading is the whole speed units; the train may be up to one unit faster.
    float v = shown + 0.5f;
    float frame = Time::unscaledDeltaTime > 0 ? Time::unscaledDeltaTime : 1.0f / 60.0f;
    float stopping = v * v / (2 * kBrakeRate) + v * 2 * frame;
    switch (phase_) {
        case Phase::Driving:
        case Phase::Creeping:
            if (d <= stopping) {
                SetThrottle(0);
                HoldBrake(true);
                phase_ = Phase::Braking;
                stoppedSince_ = -1;
            }
            break;
        case Phase::Braking: {
            GameObject* gauge = Hud(kHudParking);
            bool filling = gauge && gauge->activeInHierarchy();
            if (shown > 0) {
                stoppedSince_ = -1;
                break;
            }
            if (stoppedSince_ < 0) stoppedSince_ = Now();
            // Stopped short of the platform: crawl up to it and brake again.
            if (!filling && d > 1.0f && Now() - stoppedSince_ > 1.0) {
                HoldBrake(false);
                SetThrottle(kCreepThrottle);
                phase_ = Phase::Creeping;
            } else if (filling) {
                phase_ = Phase::Parked;
            }
            break;
        }
        default:
            break;
    }
}

void Autoplay::SetThrottle(float value) {
    GameObject* t = Hud(kHudThrottle);
    if (t && UiSystem::SetSlider(t, value)) throttle_ = value;
}

void Autoplay::HoldBrake(bool held) {
    GameObject* b = Hud(kHudBrake);
    if (!b || held == brakeHeld_) return;
    if (held ? UiSystem::Press(b) : UiSystem::Release(b)) brakeHeld_ = held;
}

std::string Autoplay::Summary() const {
    std::string out;
    char buf[256];
    for (const LevelRecord& r : levels_) {
        double secs = r.outcome == Outcome::Playing ? Now() - r.loadedAt : r.seconds;
        switch (r.outcome) {
            case Outcome::Won:
                std::snprintf(buf, sizeof buf, "autoplay: won %s after %.2f s\n", r.scene.c_str(), secs);
                break;
            case Outcome::Failed:
                std::snprintf(buf, sizeof buf, "autoplay: failed %s after %.2f s\n", r.scene.c_str(), secs);
                break;
            case Outcome::Playing:
                std::snprintf(buf, sizeof buf, "autoplay: %s still running after %.2f s (no result)\n", r.scene.c_str(),
                              secs);
                break;
        }
        out += buf;
    }
    if (levels_.empty()) out += "autoplay: no level was played\n";
    int coins = Util::GetCoins();
    std::snprintf(buf, sizeof buf, "autoplay: coins %d (%+d this run)\n", coins, coins - coinsAtStart_);
    out += buf;
    return out;
}
}  // namespace rr
