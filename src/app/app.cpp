#include "app/app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/autoplay.h"
#include "app/backend_factory.h"
#include "app/dump.h"
#include "app/event_recorder.h"
#include "app/frame_pacer.h"
#include "app/options.h"
#include "app/script.h"
#include "app/stats.h"
#include "engine/core/application.h"
#include "engine/core/backend.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/player_prefs.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/world/world.h"
#include "game/level/level_audit.h"
#include "game/plan/level_plans.h"
#include "game/progress/util.h"
#include "platform/ads/ad_service.h"
#include "platform/splines/track_placement.h"

namespace rr {
namespace {
using json = nlohmann::json;

constexpr int kUsageError = 2;
constexpr int kRunError = 1;

void PrintError(const std::string& message) { std::fprintf(stderr, "railrun: %s\n", message.c_str()); }

bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A --set value is JSON when it reads as JSON (2, 1.5, true, "text"), else the text itself.
json SetValueJson(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    return j.is_discarded() ? json(text) : j;
}

// Writes every --set static in order; false with a one-line message on the first bad one.
bool ApplySets(const Options& o, std::string& error) {
    for (auto& [name, text] : o.sets) {
        const StaticInfo* s = FindStatic(name);
        std::string what = "--set " + name + "=" + text;
        if (!s) {
            std::string cls = name.substr(0, name.find('.'));
            if (!FindType(cls))
                error = what + ": unknown class '" + cls + "'";
            else
                error = what + ": " + cls + " has no static '" + name.substr(cls.size() + 1) + "'";
            return false;
        }
        if (!s->set) {
            error = what + ": " + name + " cannot be set";
            return false;
        }
        std::string why;
        if (!s->set(SetValueJson(text), why)) {
            // The reader names the value's place ("--set: /: "); the option already says it.
            size_t cut = why.find(": /: ");
            error = what + ": " + (cut == std::string::npos ? why : why.substr(cut + 5));
            return false;
        }
    }
    return true;
}

// A level started from the command line is the level being played, as if the menu had picked it,
// so its restart and next buttons lead where they would: "--scene 'Railway Track2'" plays level 2.
void SelectLevelOfFirstScene(const Options& o) {
    for (auto& [name, text] : o.sets)
        if (name == "Util.selectedlevel") return;
    std::string scene = o.scene;
    if (AllDigits(scene) && scene.size() <= 6) {
        int index = std::stoi(scene);
        const auto& list = SceneManager::buildList();
        scene = index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : "";
    }
    const std::string prefix = "Railway Track";
    if (scene.size() <= prefix.size() || scene.compare(0, prefix.size(), prefix) != 0) return;
    std::string number = scene.substr(prefix.size());
    if (!AllDigits(number) || number.size() > 6 || number[0] == '0') return;
    Util::selectedlevel = std::stoi(number);
}

int RunCheck() {
    World world;
    std::vector<std::string> errors;
    bool ok = CheckAllScenes(errors);
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!ok) {
        PrintError("--check found " + std::to_string(errors.size()) + (errors.size() == 1 ? " error" : " errors"));
        return kRunError;
    }
    std::printf("railrun --check: %zu scenes and every prefab load cleanly\n", SceneManager::buildList().size());
    return 0;
}

// Scene data with each object's keys in the order a hand-written scene has them (name first,
// children last), so a printed expansion reads like a level file.
nlohmann::ordered_json InFileOrder(const json& j) {
    static const char* const kFirst[] = {"name", "prefab", "type", "tag", "layer", "active", "transform", "rect", "at"};
    static const char* const kLast[] = {"components", "fields", "override", "children", "objects"};
    if (j.is_array()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const json& e : j) out.push_back(InFileOrder(e));
        return out;
    }
    if (!j.is_object()) return nlohmann::ordered_json(j);
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const char* k : kFirst)
        if (j.contains(k)) out[k] = InFileOrder(j[k]);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!out.contains(it.key()) && std::find(std::begin(kLast), std::end(kLast), it.key()) == std::end(kLast))
            out[it.key()] = InFileOrder(it.value());
    for (const char* k : kLast)
        if (j.contains(k)) out[k] = InFileOrder(j[k]);
    return out;
}

// --expand: the scene data a level is made of, as the loader would build it: a level plan file
// expanded, or a scene by name or build index (a plan's expansion or a scene file as it is).
int RunExpand(const std::string& level) {
    std::vector<std::string> errors;
    json scene;
    bool ok = false;
    std::error_code ec;
    const bool isFile =
        level.find('/') != std::string::npos || (level.size() > 5 && level.substr(level.size() - 5) == ".json");
    if (isFile && std::filesystem::is_regular_file(level, ec)) {
        ok = plan::ExpandLevelPlanFile(level, scene, errors);
    } else {
        std::string name = level, label, error;
        if (AllDigits(level)) {
            if (!SceneManager::LoadBuildList(error)) {
                PrintError("--expand " + level + ": " + error);
                return kUsageError;
            }
            const auto& list = SceneManager::buildList();
            const size_t index = level.size() <= 6 ? std::stoul(level) : list.size();
            if (index >= list.size()) {
                PrintError("--expand " + level + ": no scene at that build index (0 to " +
                           std::to_string(list.size() - 1) + ")");
                return kUsageError;
            }
            name = list[index];
        }
        ok = ReadSceneSource(name, scene, label, errors);
    }
    if (!ok) {
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        PrintError("--expand " + level + ": " + std::to_string(errors.size()) +
                   (errors.size() == 1 ? " error" : " errors"));
        return kUsageError;
    }
    std::printf("%s\n", InFileOrder(scene).dump(2).c_str());
    return 0;
}

// Puts everything a run changed outside the world back, so the program can run again in-process.
struct RunScope {
    ~RunScope() {
        SetAdStepHook({});
        PlayerPrefs::Close();
        Debug::OpenFile("");
        Debug::SetVerbose(false);
    }
};

// One run of the game: the frame loop with its script, autoplay and limits.
class Runner {
public:
    Runner(const Options& o, const AdSettings& ads) : o_(o), ads_(ads), autoplay_(o.autoplay) {}

    int Run(std::unique_ptr<ScriptRunner> script) {
        script_ = std::move(script);
        World world;
        // The ad service starts each run as in a new process, with the --ads settings; the
        // script's ad steps finish or close what it shows.
        AdService::Reset();
        AdService::Configure(ads_);
        SetAdStepHook([](bool complete, std::string& error) {
            return complete ? AdService::Complete(error) : AdService::Skip(error);
        });
        EventRecorder events;  // what scripts wait for and the dump lists, from a fresh ad service on
        SceneManager::Install();
        std::string error;
        if (!SceneManager::LoadBuildList(error)) {
            PrintError(error);
            return kRunError;
        }
        BackendConfig bc;
        bc.headless = o_.headless;
        bc.frameTime = o_.dt;
        bc.width = o_.width;
        bc.height = o_.height;
        bc.fullscreen = o_.fullscreen;
        bc.screenshot = o_.screenshot;
        bc.dataDir = dataDir;
        BackendChoice choice = CreateBackend(bc);
        if (!choice.note.empty()) {
            std::fprintf(stderr, "railrun: note: %s\n", choice.note.c_str());
            Debug::Log(choice.note);
        }
        if (choice.headless && !o_.screenshot.empty())
            std::fprintf(stderr, "railrun: note: --screenshot needs a window; none is taken in a headless run\n");
        world.SetBackend(choice.backend.get());
        // The game's own quit request, frame-rate cap and headless switch (links are only logged).
        Application::isHeadless = choice.headless;
        Application::ResetQuit();
        SelectLevelOfFirstScene(o_);
        RequestFirstScene();

        int status = Loop(world, choice, events);
        if (script_ && !script_->failed() && !script_->quitRequested() && !script_->waiting().empty())
            std::fprintf(stderr, "railrun: note: %s when the run ended\n", script_->waiting().c_str());
        if (autoplay_.enabled()) std::fputs(autoplay_.Summary().c_str(), stdout);

        if (!o_.dump.empty() && !WriteDump(o_.dump, error)) {
            PrintError(error);
            if (status == 0) status = kRunError;
        }
        if (o_.stats) std::fputs(stats_.Report().c_str(), stdout);
        world.SetBackend(nullptr);
        return status;
    }

    std::string dataDir;

private:
    void RequestFirstScene() {
        std::string scene = o_.scene.empty() ? "0" : o_.scene;
        if (AllDigits(scene)) {
            int index = scene.size() > 6 ? -1 : std::stoi(scene);
            if (index < 0 || index >= static_cast<int>(SceneManager::buildList().size()))
                std::fprintf(stderr, "railrun: note: no scene has build index %s; starting at the menu\n",
                             scene.c_str());
            SceneManager::LoadScene(index);
            return;
        }
        if (SceneManager::BuildIndexOf(scene) < 0)
            std::fprintf(stderr, "railrun: note: scene '%s' is not in the build list; starting at the menu\n",
                         scene.c_str());
        SceneManager::LoadScene(scene);
    }

    // True when a limit given on the command line (or the headless default) is reached.
    bool LimitReached(const BackendChoice& choice) const {
        if (o_.frames >= 0) return Time::frameCount >= o_.frames;
        if (o_.seconds >= 0) return Time::unscaledTime + 1e-9 >= o_.seconds;
        // A headless run always ends: after the default length if nothing ends it sooner.
        return choice.headless && Time::unscaledTime + 1e-9 >= kDefaultHeadlessSeconds;
    }

    int Loop(World& world, const BackendChoice& choice, EventRecorder& events) {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        bool first = true;
        FramePacer pacer;
        while (!LimitReached(choice)) {
            double dt = choice.frameTime;
            if (!choice.headless) {
                // A window runs on real time, capped by the game's frame rate.
                std::this_thread::sleep_until(pacer.Next(Clock::now(), Application::targetFrameRate));
            }
            auto now = Clock::now();
            const double sinceLast = std::chrono::duration<double>(now - last).count();
            if (!choice.headless) dt = sinceLast;
            if (!first) stats_.AddFrameInterval(sinceLast);
            first = false;
            last = now;
            // Script steps run at frame step 2, after this frame's scene change and before input.
            if (script_) world.Post([this] { script_->RunDue(); });
            if (autoplay_.enabled()) world.Post([this] { autoplay_.Step(); });
            world.Frame(dt);
            events.EndFrame();
            stats_.Add(world.lastLogicSeconds(), world.lastRenderSeconds());
            if (SceneManager::fatal()) {
                PrintError(SceneManager::fatalError());
                return kRunError;
            }
            if (script_ && script_->failed()) {
                PrintError(script_->error());
                return kRunError;
            }
            if (script_ && script_->quitRequested()) break;
            if (Application::isQuitting() || (world.backend() && world.backend()->QuitRequested())) break;
        }
        return 0;
    }

    const Options& o_;
    AdSettings ads_;
    Autoplay autoplay_;
    std::unique_ptr<ScriptRunner> script_;
    FrameStats stats_;
};
}  // namespace

int RunApp(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    Options o;
    std::string error;
    if (!ParseOptions(args, o, error)) {
        PrintError(error + " (see railrun --help)");
        return kUsageError;
    }
    if (o.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("%s\n", VersionText().c_str());
        return 0;
    }
    // Scene data places objects on the track ("at"), and every level keeps the game's rules; the
    // check and every run read it.
    InstallTrackPlacement();
    level_audit::Install();
    if (o.check) return RunCheck();
    if (!o.expand.empty()) return RunExpand(o.expand);

    // Everything that can be wrong with the input is found before anything runs or is written.
    std::unique_ptr<ScriptRunner> script;
    if (!o.script.empty()) {
        Script parsed;
        if (!LoadScript(o.script, parsed, error) || !CheckScript(parsed, !o.dump.empty(), error)) {
            PrintError(error);
            return kUsageError;
        }
        std::string dumpBase = o.dump;
        script =
            std::make_unique<ScriptRunner>(std::move(parsed), [dumpBase](const std::string& file, std::string& err) {
                return WriteDump(file.empty() ? FrameDumpName(dumpBase, Time::frameCount) : file, err);
            });
    }
    AdSettings ads;
    if (!o.ads.empty() && !AdSettings::Load(o.ads, ads, error)) {
        PrintError("--ads " + error);
        return kUsageError;
    }
    if (!ApplySets(o, error)) {
        PrintError(error);
        return kUsageError;
    }
    Random::SetSeed(o.hasSeed ? o.seed : Random::kDefaultSeed);

    RunScope scope;
    std::string dataDir = o.dataDir.empty() ? DataDir() : o.dataDir;
    if (!EnsureDir(dataDir)) {
        PrintError("cannot create the data folder " + dataDir);
        return kRunError;
    }
    std::string logFile = o.logFile.empty() ? JoinPath(dataDir, "railrun.log") : o.logFile;
    if (!Debug::OpenFile(logFile))
        std::fprintf(stderr, "railrun: note: cannot open the log file %s\n", logFile.c_str());
    Debug::SetVerbose(o.verbose);
    PlayerPrefs::Open(dataDir);

    Runner runner(o, ads);
    runner.dataDir = dataDir;
    return runner.Run(std::move(script));
}
}  // namespace rr
