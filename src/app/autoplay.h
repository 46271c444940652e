#pragma once
// The autoplay driver: plays a level as a careful player would, from what a player sees. It reads
// the heads-up display (the junction panel's arrows and caption, the speed gauge and speedometer,
// the parking gauge, the end panels) and the 3D view: the track ahead of the train as it is laid,
// where its points lead and on which side a branch leaves, and the stations along it. It acts only
// through the user interface, with the same made-up pointer events a finger would make: it opens
// the throttle, presses the turn the junction panel shows (again while the panel is up and until
// the train has taken that junction, so a sign that comes up right after the previous one still
// gets its press), and brakes so the train stops with its sensor in the middle of the station's
// parking zone: it follows the line ahead through the turn it chose to find how far along the
// track the zone lies, brakes early enough from full speed, eases off and on the brake to come to
// rest at the zone's middle (however short the zone), and creeps up if it stopped short. Then it
// waits there while the parking gauge fills. When the player has opened the throttle before it
// did, it leaves that run to them. After a dead end it presses the revive offer of the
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
class SplineComputer;
class SplineFollower;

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

    // A parking zone where it lies on a line: metres along the spline, and half its length.
    struct ZoneMark {
        Ref<GameObject> zone;
        Ref<SplineComputer> spline;
        float at = 0;
        float half = 0;
    };

    void BeginLevel();
    void Drive();
    void TakeReviveOffer();
    void ResumeAfterRevive();
    void WatchJunctionPanel();
    void NoteJunctionsTaken();
    void ApproachStation();
    bool StationAhead(float sight, float& distance, float& half);
    SplineFollower* Locomotive();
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
    std::vector<ZoneMark> zones_;                                    // the level's parking zones on its lines
    Ref<GameObject> train_;                                          // the chosen train's sensor
    Ref<SplineComputer> line_;                                       // the line the locomotive was on last frame
    Phase phase_ = Phase::Waiting;
    double levelStart_ = 0;
    float throttle_ = -1;      // value last set through the slider (-1: not yet)
    bool brakeHeld_ = false;   // the brake button is held down by this driver
    bool panelShown_ = false;  // the junction panel was up last frame
    int wantedTurn_ = -1;      // 0 right, 1 left, -1 none: what the panel shows now
    int chosenTurn_ = -1;      // the turn pressed and not yet taken at a junction (-1: none)
    double lastTurnPress_ = -1;
    float lastSpeed_ = -1;      // speed read last frame while the brake was held (-1: not braking)
    float brakeRate_ = 0;       // how fast the brake was seen to slow the train (0: not seen yet)
    double offerSeenAt_ = -1;   // unscaled time the revive offer was first seen (-1: not yet)
    bool reviveTaken_ = false;  // the revive button was pressed for this dead end
};
}  // namespace rr
