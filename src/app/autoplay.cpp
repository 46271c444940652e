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
#include "platform/splines/junction_control.h"
#include "platform/splines/spline_computer.h"
#include "platform/splines/spline_follower.h"

namespace rr {
namespace {
// Where the level HUD keeps what a player looks at and touches.
constexpr const char* kHudRoot = "/Canvas";
constexpr const char* kHudThrottle = "/Canvas/Controlls/Throttle";
constexpr const char* kHudBrake = "/Canvas/Controlls/Brake";
constexpr const char* kHudTurnLeft = "/Canvas/Controlls/Left";
constexpr const char* kHudTurnRight = "/Canvas/Controlls/Right";
constexpr const char* kHudSpeedometer = "/Canvas/Controlls/Speedometer";
constexpr const char* kHudSpeedGauge = "/Canvas/Controlls/SpeedGauge";
constexpr const char* kHudJunction = "/Canvas/Junction";
constexpr const char* kHudJunctionLeft = "/Canvas/Junction/LeftSign/Arrow";
constexpr const char* kHudJunctionRight = "/Canvas/Junction/RightSign/Arrow";
constexpr const char* kHudJunctionCaption = "/Canvas/Junction/Caption";
constexpr const char* kHudParking = "/Canvas/Parking";
constexpr const char* kHudPause = "/Canvas/Pause";
constexpr const char* kHudComplete = "/Canvas/LevelComplete";
constexpr const char* kHudFailed = "/Canvas/LevelFailed";
constexpr const char* kHudRevive = "/Canvas/LevelFailed/Offer/Revive";
const char* const kHudPlaces[] = {kHudThrottle,      kHudBrake,           kHudTurnLeft, kHudTurnRight,
                                  kHudSpeedometer,   kHudSpeedGauge,      kHudJunction, kHudJunctionLeft,
                                  kHudJunctionRight, kHudJunctionCaption, kHudParking,  kHudPause,
                                  kHudComplete,      kHudFailed,          kHudRevive};

// What a careful player knows about the train: the brake takes off about 2 speed units a second
// (until it has been seen to do otherwise), the speedometer shows nine times the whole speed
// units, and the speed gauge runs from empty at 0.1 units to full at 20.
constexpr float kBrakeRate = 2.0f;
constexpr float kSpeedometerFactor = 9.0f;
constexpr float kGaugeLow = 0.1f, kGaugeHigh = 20.0f;
// Seconds after the level appears before the throttle opens: the train is still being set up.
constexpr double kSettleSeconds = 1.5;
// Seconds after a revive before the throttle opens again.
constexpr double kReviveSettleSeconds = 0.5;
// Seconds the revive offer is on screen before the driver takes it.
constexpr double kReviveReactSeconds = 0.5;
// A crawl used to close a gap when the train stopped short of the zone's middle.
constexpr float kCreepThrottle = 2.0f;
// How far along the track ahead (metres) the driver looks for a station, at the least; further
// when the train needs more than that to stop.
constexpr float kSightDistance = 600.0f;
// A parking zone is on a line when its middle is this close to the line's curve.
constexpr float kOnTheLine = 3.0f;
// How far along a branch the driver looks to tell whether it leaves to the left or the right.
constexpr float kBranchProbe = 30.0f;
// Seconds between presses of the chosen turn while it is still to be taken.
constexpr double kTurnRepeat = 0.1;
// The brake is held once stopping needs this share of its rate, and let off below the second
// share: the train then coasts on until braking is due again.
constexpr float kBrakeOn = 0.9f, kBrakeOff = 0.7f;
// The speed gauge reads empty: the train stands or all but stands.
constexpr float kStill = kGaugeLow;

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
    // Stations and lines stay where the level put them: note once where each parking zone lies
    // along the lines it sits on.
    zones_.clear();
    std::vector<GameObject*> zones;
    std::vector<SplineComputer*> lines;
    const TypeInfo* zoneType = FindType("ParkingPoint");
    World::Get().ForEachObject([&](GameObject* g) {
        if (g->destroyed()) return;
        if (SplineComputer* s = g->GetComponent<SplineComputer>()) lines.push_back(s);
        if (!zoneType) return;
        for (auto& c : g->components())
            if (!c->destroyed() && c->type() && c->type()->IsA(zoneType)) {
                zones.push_back(g);
                return;
            }
    });
    for (GameObject* g : zones) {
        Vec3 centre = g->transform()->position();
        float half = 0;
        if (BoxCollider* box = g->GetComponent<BoxCollider>()) {
            centre = g->transform()->TransformPoint(box->center);
            half = 0.5f * box->size.z * std::fabs(g->transform()->lossyScale().z);
        }
        for (SplineComputer* s : lines) {
            const float at = s->Project(centre);
            Vec3 off = s->Evaluate(at).position - centre;
            off.y = 0;
            if (glm::length(off) <= kOnTheLine)
                zones_.push_back({Ref<GameObject>(g), Ref<SplineComputer>(s), at, half});
        }
    }
    train_ = Ref<GameObject>();
    phase_ = Phase::Waiting;
    levelStart_ = Now();
    line_ = Ref<SplineComputer>();
    throttle_ = -1;
    brakeHeld_ = false;
    panelShown_ = false;
    wantedTurn_ = -1;
    chosenTurn_ = -1;
    lastTurnPress_ = -1;
    lastSpeed_ = -1;
    brakeRate_ = 0;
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
    line_ = Ref<SplineComputer>();
    panelShown_ = false;
    wantedTurn_ = -1;
    chosenTurn_ = -1;
    lastTurnPress_ = -1;
    lastSpeed_ = -1;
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
    NoteJunctionsTaken();
    WatchJunctionPanel();
    ApproachStation();
}

void Autoplay::WatchJunctionPanel() {
    const bool shown = Active(kHudJunction);
    int wanted = -1;
    if (shown) {
        // The panel's arrow says which way leads on; the caption says it in words.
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
    }
    const bool fresh = shown && (!panelShown_ || wanted != wantedTurn_);
    panelShown_ = shown;
    wantedTurn_ = wanted;
    if (wanted >= 0) chosenTurn_ = wanted;
    if (chosenTurn_ < 0) return;
    // Press when the sign comes up, and again and again until the train has taken the junction: a
    // press counts only once a sign has opened the choice, and the next junction's sign may come up
    // while the panel still shows the last one, or only for a moment.
    if (!fresh && Now() - lastTurnPress_ < kTurnRepeat) return;
    if (GameObject* button = Hud(chosenTurn_ == 0 ? kHudTurnRight : kHudTurnLeft)) {
        UiSystem::Click(button);
        lastTurnPress_ = Now();
    }
}

void Autoplay::NoteJunctionsTaken() {
    SplineFollower* loco = Locomotive();
    SplineComputer* now = loco ? loco->spline.get() : nullptr;
    SplineComputer* before = line_.get();
    if (now == before) return;
    line_ = Ref<SplineComputer>(now);
    if (!before || !now) return;
    // Off the line at a junction (a point with a junction record) onto a branch: the turn chosen
    // for it is used; a plain continuation uses nothing.
    for (const SplineConnection& c : before->connections)
        if (c.spline.get() == now && before->Junction(c.point)) chosenTurn_ = -1;
}

SplineFollower* Autoplay::Locomotive() {
    if (!train_ || !train_->activeInHierarchy()) train_ = GameObject::FindWithTag("junction");
    GameObject* sensor = train_.get();
    Transform* body = sensor ? sensor->transform()->parent() : nullptr;
    return body ? body->gameObject()->GetComponent<SplineFollower>() : nullptr;
}

float Autoplay::ShownSpeed() const {
    // The speed gauge shows the speed without steps between 0.1 and 20; the speedometer only its
    // whole units.
    if (GameObject* gauge = Hud(kHudSpeedGauge))
        if (Image* fill = gauge->GetComponent<Image>()) {
            if (fill->fillAmount() <= 0) return 0;
            return kGaugeLow + fill->fillAmount() * (kGaugeHigh - kGaugeLow);
        }
    GameObject* g = Hud(kHudSpeedometer);
    Text* t = g ? g->GetComponent<Text>() : nullptr;
    if (!t || t->text.empty()) return -1;
    char* end = nullptr;
    long shown = std::strtol(t->text.c_str(), &end, 10);
    if (end == t->text.c_str()) return -1;
    return static_cast<float>(shown) / kSpeedometerFactor;
}

bool Autoplay::StationAhead(float sight, float& distance, float& half) {
    SplineFollower* loco = Locomotive();
    SplineComputer* line = loco ? loco->spline.get() : nullptr;
    if (!line) return false;
    // Distances are the sensor's, which rides at the front of the locomotive.
    const Vec3 fwd = loco->transform()->forward();
    const float sensorAhead = glm::dot(train_->transform()->position() - loco->transform()->position(), fwd);
    // Walk the line ahead: `offset` takes metres along the current spline to metres ahead of the
    // locomotive; from `from` on that spline is ahead.
    float from = loco->GetDistance(), offset = -from;
    int turn = chosenTurn_;
    bool found = false;
    for (int legs = 0; legs < 32 && line; ++legs) {
        // The nearest zone on this stretch whose far end the sensor has not yet passed.
        for (const ZoneMark& z : zones_) {
            if (z.spline.get() != line || z.at + z.half < from || !z.zone || !z.zone->activeInHierarchy()) continue;
            const float d = z.at + offset - sensorAhead;
            if (d + z.half <= 0 || (found && d >= distance)) continue;
            distance = d;
            half = z.half;
            found = true;
        }
        if (found) return true;
        // On to where the line leads: a plain continuation always, a junction only onto the
        // branch that leaves on the side of the turn chosen.
        SplineComputer* next = nullptr;
        int target = 0;
        const int first = line->NextPointAfter(from);
        for (int i = first; i >= 0 && i < line->pointCount() && !next; ++i) {
            const float at = line->PointDistance(i);
            if (at + offset > sight) return false;
            const bool junction = line->Junction(i) != nullptr;
            for (const SplineConnection* c : line->ConnectionsAt(i)) {
                if (junction) {
                    if (turn < 0) break;
                    const SplineSample here = line->Evaluate(at);
                    const Vec3 right = glm::cross(Vec3(0, 1, 0), here.forward);
                    SplineComputer* b = c->spline.get();
                    const Vec3 probe = b->Evaluate(b->PointDistance(c->targetPoint) + kBranchProbe).position;
                    if ((glm::dot(probe - here.position, right) > 0) != (turn == 0)) continue;
                    turn = -1;
                }
                next = c->spline.get();
                target = c->targetPoint;
                offset += at;
                break;
            }
        }
        if (!next || next->loops()) return false;
        from = next->PointDistance(target);
        offset -= from;
        line = next;
    }
    return false;
}

void Autoplay::ApproachStation() {
    const float v = ShownSpeed();
    if (v < 0) return;
    const float frame = Time::deltaTime > 0 ? Time::deltaTime : 0;
    // How hard the brake bites, as seen while it was held.
    if (brakeHeld_ && lastSpeed_ > kStill && v > kStill && frame > 0 && lastSpeed_ > v)
        brakeRate_ = (lastSpeed_ - v) / frame;
    lastSpeed_ = brakeHeld_ ? v : -1;
    const float rate = brakeRate_ > 0 ? brakeRate_ : kBrakeRate;
    const float stopping = v * v / (2 * rate);

    float d = 0, half = 0;
    if (!StationAhead(std::max(kSightDistance, 2 * stopping + 100), d, half)) {
        // Nothing to stop for (any more): on at full speed.
        if (phase_ == Phase::Braking || phase_ == Phase::Creeping) {
            HoldBrake(false);
            if (GameObject* t = Hud(kHudThrottle))
                if (Slider* s = t->GetComponent<Slider>()) SetThrottle(s->maxValue);
            phase_ = Phase::Driving;
        }
        return;
    }
    // Close enough to the zone's middle to count as there.
    const float near = std::min(1.0f, 0.5f * half);
    // The train moves on for a frame or two before the brake takes hold.
    const float lead = v * 2 * (frame > 0 ? frame : 1.0f / 60.0f);
    switch (phase_) {
        case Phase::Driving:
        case Phase::Creeping:
            if (d - lead <= stopping + 0.5f * near) {
                SetThrottle(0);
                HoldBrake(true);
                phase_ = Phase::Braking;
            }
            break;
        case Phase::Braking:
            if (v <= kStill) {
                // At rest: there, or short of the middle and crawling up to it.
                if (d > near) {
                    HoldBrake(false);
                    SetThrottle(kCreepThrottle);
                    phase_ = Phase::Creeping;
                } else {
                    HoldBrake(true);
                    phase_ = Phase::Parked;
                }
                break;
            }
            if (d - lead <= 0) {
                HoldBrake(true);
                break;
            }
            // Ease off while the brake would stop the train short, and brake again once stopping
            // at the middle needs most of what it gives.
            {
                const float need = v * v / (2 * (d - lead));
                if (need >= kBrakeOn * rate)
                    HoldBrake(true);
                else if (need < kBrakeOff * rate)
                    HoldBrake(false);
            }
            break;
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
