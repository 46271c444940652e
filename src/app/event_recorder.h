#pragma once
// What happened in the game, kept for the automation scripts that wait for it and the state dump
// that lists it: each event with the frame it happened in and that frame's unscaled time.
//
//   deadend    the train's sensor met a buffer stop (detail: the dead-end volume's path)
//   win        the parking gauge filled up: the level is won
//   failpanel  the level-failed panel came up
//   revive     a failed run was opened again (the train back at its start)
//   adshown    an interstitial card or a rewarded video came on screen (detail: "interstitial 4",
//              "video 13": kind and placement)
//   loaded     a scene was built (detail: its name)
//
// Dead ends come from the track sensor's own event, as they happen. The rest is read, once at the
// end of every frame, off what the frame left: the HUD's parking gauge and fail panel, the drive
// controller's failed flag, the ad service's screen and the world's scene id. Things that change
// in the same frame are listed in that order, after any dead end of the frame.
#include <string>
#include <vector>

#include "engine/core/object.h"

class GameObject;

namespace rr {
/// One thing that happened in the game.
struct GameEvent {
    std::string name;     ///< one of EventNames()
    long long frame = 0;  ///< the frame it happened in
    double time = 0;      ///< unscaled seconds since start in that frame
    std::string detail;   ///< what it concerned, or empty
};

/// The event names scripts wait for: deadend, win, failpanel, revive, adshown, loaded.
const std::vector<std::string>& EventNames();
/// True for a name of EventNames().
bool IsEventName(const std::string& name);

/// Records the game's events for one run. The newest recorder alive is the one scripts and dumps read.
class EventRecorder : public Object {
public:
    /// Starts listening; what the world shows now is the starting point, not an event.
    EventRecorder();
    /// Stops listening; the recorder made before it is current again.
    ~EventRecorder() override;

    /// The recorder of the run, or nullptr.
    static EventRecorder* current();

    /// Looks at what the frame that just ended changed (call after each frame).
    void EndFrame();
    /// Adds an event in the current frame.
    void Record(const std::string& name, const std::string& detail = "");
    /// Every event so far, oldest first.
    const std::vector<GameEvent>& events() const { return events_; }

private:
    // A flag of one object, seen once a frame: the first look at an object only sets the baseline.
    struct Watch {
        Handle seen;
        bool on = false;
        // True when the flag of the object behind `h` turned on since the last look.
        bool Rose(Handle h, bool now);
    };

    void DeadEndMet(GameObject* volume);

    std::vector<GameEvent> events_;
    EventRecorder* previous_ = nullptr;
    int sceneId_ = -1;
    Watch gaugeFull_, failPanel_, running_;
    std::string adOnScreen_;  // "video 13" while one shows, else empty
};
}  // namespace rr
