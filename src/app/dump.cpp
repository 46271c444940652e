/*
 * Takes a JSON snapshot of the running game: scene, clock, prefs, statics, ads, events, pending
 * work and objects. BuildDump gathers it from global state, DumpText turns it into indented text,
 * and WriteDump puts that text on disk. The world and the event recorder may be absent; their
 * lists are then empty but still present, so a reader finds the same top-level keys either way.
 */
#include "app/dump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/event_recorder.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/prefs/player_prefs.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/scene_manager.h"
#include "engine/world/world.h"
#include "platform/ads/ad_service.h"

namespace rr {
namespace {
using json = nlohmann::json;

// Rounds to `decimals` places through text, so the dump prints the short decimal form.
double RoundTo(double v, int decimals) {
    // NaN and infinities skip the trip through text and come back unchanged.
    if (!std::isfinite(v)) return v;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    double r = std::strtod(buf, nullptr);
    // Turns negative zero into plain zero: -0.00001 at 4 places prints as "-0.0000" and parses to
    // -0.0, which would show up as a difference between dumps.
    return r == 0 ? 0.0 : r;
}

json ObjectEntry(GameObject* g) {
    json o = json::object();
    o["path"] = PathOf(g);
    o["activeSelf"] = g->activeSelf();
    o["activeInHierarchy"] = g->activeInHierarchy();
    o["tag"] = g->tag;
    o["layer"] = g->layer;
    Vec3 p = g->transform()->position();
    o["position"] = json::array({RoundForDump(p.x), RoundForDump(p.y), RoundForDump(p.z)});
    // Components in list order; the transform's state is the position above, and unreflected
    // helpers have nothing to show.
    json comps = json::array();
    for (auto& c : g->components()) {
        if (c->destroyed() || !c->type() || dynamic_cast<Transform*>(c.get())) continue;
        comps.push_back(json{{"type", c->type()->name}, {"fields", DumpFields(c.get())}});
    }
    o["components"] = std::move(comps);
    return o;
}

// The game's events so far, oldest first.
json EventList() {
    json out = json::array();
    if (const EventRecorder* r = EventRecorder::current())
        for (const GameEvent& e : r->events()) {
            json j = {{"name", e.name}, {"frame", e.frame}, {"time", RoundTo(e.time, 6)}};
            // The key is left out when there is no detail, so readers must treat it as optional.
            if (!e.detail.empty()) j["detail"] = e.detail;
            out.push_back(std::move(j));
        }
    return out;
}

// None leaves the switch and shares the final return with any value outside the enum.
const char* WaitName(WaitKind w) {
    switch (w) {
        case WaitKind::Scaled:
            return "scaled";
        case WaitKind::Realtime:
            return "realtime";
        case WaitKind::NextFrame:
            return "frame";
        case WaitKind::None:
            break;
    }
    return "none";
}

// Routines and delayed calls still to run, named by the object and component that started them
// (and the operation a delayed call will call).
json PendingList() {
    json routines = json::array(), calls = json::array();
    if (World::Exists())
        for (const World::Pending& p : World::Get().PendingWork()) {
            json j = {{"object", PathOf(p.owner->gameObject())},
                      {"type", p.owner->type() ? p.owner->type()->name : std::string()}};
            // An empty method name marks a routine; anything else is a delayed call, which has a
            // due time but no wait kind.
            if (p.method.empty()) {
                j["wait"] = WaitName(p.wait);
                // A next-frame wait ends by frame, not by clock, so it gets no time.
                if (p.wait != WaitKind::NextFrame) j["until"] = RoundTo(p.until, 6);
                routines.push_back(std::move(j));
            } else {
                j["method"] = p.method;
                j["due"] = RoundTo(p.until, 6);
                calls.push_back(std::move(j));
            }
        }
    return {{"routines", std::move(routines)}, {"delayedCalls", std::move(calls)}};
}
}  // namespace

// Four places for object values, so 1.23456 becomes 1.2346; clock times in the dump keep six.
double RoundForDump(double v) { return RoundTo(v, 4); }

json BuildDump() {
    json d = json::object();
    d["scene"] = {{"name", SceneManager::activeSceneName()}, {"buildIndex", SceneManager::activeSceneIndex()}};
    d["frame"] = Time::frameCount;
    d["time"] = RoundTo(Time::time, 6);
    d["unscaledTime"] = RoundTo(Time::unscaledTime, 6);
    d["deltaTime"] = RoundTo(Time::deltaTime, 6);
    d["timeScale"] = Time::timeScale;
    json prefs = json::object();
    for (const std::string& k : PlayerPrefs::Keys()) prefs[k] = PlayerPrefs::GetInt(k, 0);
    d["prefs"] = std::move(prefs);
    json statics = json::object();
    // A static without a getter is still listed, with null as its value.
    for (const StaticInfo* s : AllStatics()) statics[s->name] = s->get ? s->get() : json();
    d["statics"] = std::move(statics);
    // What the ad service has on screen, as a player would see it, and whether it has started.
    AdScreen ads = AdService::screen();
    d["ads"] = {{"interstitial", ads.interstitial},
                {"video", ads.video},
                {"videoLeft", RoundTo(ads.videoLeft, 6)},
                {"placement", ads.placement},
                {"banners", ads.banners},
                {"closeButton", ads.closeButton},
                {"native", ads.native},
                {"initialized", AdService::initialized()},
                {"consent", AdService::consent()}};
    d["events"] = EventList();
    d["pending"] = PendingList();
    json objects = json::array();
    if (World::Exists())
        World::Get().ForEachObject([&](GameObject* g) {
            if (!g->destroyed()) objects.push_back(ObjectEntry(g));
        });
    d["objects"] = std::move(objects);
    return d;
}

std::string DumpText() { return BuildDump().dump(2) + "\n"; }

bool WriteDump(const std::string& path, std::string& error) {
    // The text is complete before any file is opened, so a failure while building it leaves the
    // disk untouched.
    std::string text = DumpText();
    // Written beside the target and renamed, so a reader never sees half a dump.
    std::string tmp = path + ".tmp";
    {
        // The enclosing block closes the stream before the rename. Truncating clears whatever an
        // interrupted earlier run left in the temporary file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        // The explicit flush brings out write errors, such as a full disk, while they can still be
        // reported; the destructor would swallow them. An earlier dump at the target path stays as
        // it was.
        if (!out || !(out << text) || !out.flush()) {
            error = "cannot write dump " + path;
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    // Replaces an existing dump of the same name. The error_code form reports failure through ec
    // instead of throwing.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = "cannot write dump " + path + ": " + ec.message();
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

// Puts the frame number before the extension: "out/run.json" at frame 120 gives
// "out/run-frame120.json", and plain "run" gives "run-frame120".
std::string FrameDumpName(const std::string& base, long long frame) {
    std::filesystem::path p(base);
    std::string suffix = "-frame" + std::to_string(frame);
    std::string ext = p.extension().string();
    // Cut from the original string, so the directory part stays exactly as given. Only the last
    // path component can supply an extension, so the dot in "out.d/run" is not taken for one.
    std::string stem = ext.empty() ? base : base.substr(0, base.size() - ext.size());
    return stem + suffix + ext;
}
}  // namespace rr
