#pragma once
// The autoplay driver: plays a level as a careful player would, from what a player sees. It reads
// the heads-up display (the junction panel's arrows and caption, the speedometer, the parking
// gauge, the end panels) and the 3D view (where the station lies ahead of the train), and acts
// only through the user interface, with the same made-up pointer events a finger would make: it
// opens the throttle, presses the turn the junction panel shows, brakes so the train stops in the
// station, and waits there while the parking gauge fills. When the player has opened the throttle
// before it did, it leaves that run to them. After a dead end it presses the revive offer of the
// level-failed panel once and lets the rewarded video play to its end (it never skips or finishes
// it through the ad service); after the revive it drives again from the start. With no video to
// show, the offer runs out.
//
// It finds the level's controls by their places in the level HUD (see kHud* in autoplay.cpp);
// outside a level (start-up, menu) it does nothing.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"

class GameObject;

namespace rr {
/// Drives the game when --autoplay is given.
class Autoplay {
public:
    /// How a level ended for the driver.
    enum class Outcome { Playing, Won, Failed };

    /// What happened in one level scene the driver played.
    struct LevelRecord {
        std::string scene;  ///< scene name
        Outcome outcome = Outcome::Playing;
        double seconds = 0;   ///< real seconds from the level's load to its end (or to now)
        double loadedAt = 0;  ///< unscaled time of the level's first driven frame
    };

    explicit Autoplay(bool enabled) : enabled_(enabled) {}
    /// True when --autoplay was given.
    bool enabled() const { return enabled_; }
    /// Looks at the scene and acts for this frame; called at frame step 2, after the frame's
    /// scene change and before input.
    void Step();
    /// The levels seen so far, oldest first.
    const std::vector<LevelRecord>& levels() const { return levels_; }
    /// One line per level played and a coin line: "autoplay: won Railway Track1 after 71.52 s"...
    std::string Summary() const;

private:
    enum class Phase { Waiting, HandsOff, Driving, Braking, Creeping, Parked, Done };

    void BeginLevel();
    void Drive();
    void TakeReviveOffer();
    void ResumeAfterRevive();
    void WatchJunctionPanel();
    void ApproachStation();
    bool StationAhead(float& distance);
    float ShownSpeed() const;
    GameObject* Hud(const char* path) const;
    bool Active(const char* path) const;
    void SetThrottle(float value);
    void HoldBrake(bool held);

    bool enabled_ = false;
    bool started_ = false;
    int coinsAtStart_ = 0;
    std::vector<LevelRecord> levels_;

    // The level being driven; `hud_` empties when its scene goes away.
    Ref<GameObject> hud_;
    std::vector<std::pair<const char*, Ref<GameObject>>> controls_;  // HUD places, found once a level
    std::vector<Ref<GameObject>> zones_;                             // the level's parking zones
    Ref<GameObject> train_;                                          // the chosen train's sensor
    Phase phase_ = Phase::Waiting;
    double levelStart_ = 0;
    float throttle_ = -1;      // value last set through the slider (-1: not yet)
    bool brakeHeld_ = false;   // the brake button is held down by this driver
    bool panelShown_ = false;  // the junction panel was up last frame
    int wantedTurn_ = -1;      // 0 right, 1 left, -1 none: what the panel shows now
    double lastTurnPress_ = -1;
    double stoppedSince_ = -1;  // unscaled time the speedometer first read 0 while braking
    double offerSeenAt_ = -1;   // unscaled time the revive offer was first seen (-1: not yet)
    bool reviveTaken_ = false;  // the revive button was pressed for this dead end
};
}  // namespace rr
