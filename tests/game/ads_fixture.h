#pragma once
// A world for the ad layer's tests: the real ad service, reset and set to short real-time delays,
// and small scenes built from scene data in code: the ad object of the start-up scene (service host
// and facade), screens with their placement components, and the generated level and menu with the
// ad layer added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/reflect/load_context.h"
#include "engine/world/world.h"
#include "game/ads/pelk_ads.h"
#include "platform/ads/ad_service.h"

namespace adstest {
using rr::json;

/// Writes "[info] probe: <name> on|off" when its object is shown or hidden, with the stored
/// "policy" value; placed on panels whose order of showing a test reads from the log.
class ShownProbe : public Behaviour {
public:
    std::string label;  ///< the name written
    int enables = 0;    ///< times shown
    void OnEnable() override;
    void OnDisable() override;
    /// Writes "[info] probe: <label> pressed" (bound to buttons in scene data).
    void Pressed();
};

/// An object with a name and extra keys ("components", "children", "active"...).
json Obj(const std::string& name, json extra = json::object());
/// A component entry of scene data.
json Comp(const std::string& type, json fields = json::object());
/// The ad object: the service host, the facade (with these fields) and, unless `showAds` is null,
/// a ShowAds with those fields.
json AdsObject(json facade = json::object(), json showAds = json::object());

/// Short delays, so a test waits fractions of a real second.
AdSettings QuickSettings();

/// The world, the service and the ad layer's statics as a new run has them.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override;
    /// Destroys every object (those kept across loads too) and starts a new run: carried state
    /// reset (the log emptied) and the fixture's SetUp run again.
    void NewRun();
    /// Uses these service settings from now on.
    void Configure(const AdSettings& s) { AdService::Configure(s); }
    /// Builds scene data into the world; fails the test on any error.
    void Load(const json& scene);
    /// Builds a scene of these root objects.
    void LoadObjects(const std::vector<json>& objects) {
        json scene = {{"objects", json::array()}};
        for (const json& o : objects) scene["objects"].push_back(o);
        Load(scene);
    }
    /// Builds the ad object and runs until the service is up and its first ads are loaded.
    Pelk_Ads* StartAds(json facade = json::object(), json showAds = json::object());
    /// The object at a scene path (asserts it exists).
    GameObject* Find(const std::string& path);
    /// The first component of type T on the object at a path.
    template <class T>
    T* Get(const std::string& path) {
        T* c = Find(path)->GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return c;
    }
    /// Frames of 1/60 s.
    void Frames(int n) { world.RunFrames(n); }
    /// Real seconds of 1/60 s frames.
    void Seconds(double s) { world.RunSeconds(s); }
    /// Runs until the service has an interstitial ready for a placement (at most a few seconds).
    void LoadInterstitial(int placement);
    /// Runs until the service has a rewarded video ready at LoadingScene1.
    void WaitForVideo();
    /// Closes the card or video on screen as watched to the end, and delivers the notification.
    void CompleteAd();

    /// True while the service shows a banner in this view.
    static bool BannerShown(const BannerView& v);
    /// Log lines written since `from` (an index into Debug::Lines()).
    static std::vector<std::string> LinesSince(size_t from);
    /// Number of log lines equal to `line`.
    static int Count(const std::string& line);
    /// Index of the first log line equal to `line` at or after `from`, or -1.
    static int IndexOf(const std::string& line, size_t from = 0);
    /// Number of log lines that start with "[error] ".
    static int ErrorCount();

    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};
}  // namespace adstest
