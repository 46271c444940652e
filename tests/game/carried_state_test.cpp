// The carried-state reset: every registered static, the engine's subsystems, the platform services
// and the game's process-wide lists go back to what a new process has, in one call.
#include "engine/world/carried_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/carried_state_guard.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/prefs/player_prefs.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/static_state.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/quality_settings.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "engine/world/world.h"
#include "game/ads/back_to_main_menu_ad.h"
#include "game/ads/pelk_ads.h"
#include "game/ads/purchase_manager.h"
#include "game/ads/show_ads.h"
#include "game/dressing/for_particles.h"
#include "game/level/game_hud_controller.h"
#include "game/level/track_sensor.h"
#include "game/level/train_input_controller.h"
#include "game/level/trainselection.h"
#include "game/menu/train_selection_button.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/ad_service_host.h"
#include "platform/rewards/daily_reward.h"
#include "platform/splines/track_placement.h"
#include "platform/url/url_opener.h"

namespace {
namespace fs = std::filesystem;
using rr::json;

/// Hears the dead-end event.
class DeadEndEar : public Behaviour {
public:
    // The body is empty because the test only counts listeners and never raises the event.
    void Heard() {}
};

// Both tests follow the same pattern: change everything, prove that each change shows, call the
// reset once, then compare with what was read at the start.
class CarriedStateTest : public ::testing::Test {
protected:
    /// A component on an object that is never switched on, so none of its hooks runs.
    template <class T>
    T* Idle(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        // Switching off has to come before AddComponent. On an active object the new component
        // would wake and could set its own static reference before the test writes it.
        go->SetActive(false);
        return go->AddComponent<T>();
    }

    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};

// Values that differ from `start`, for every kind of value a static holds. A setter refuses the
// ones of another kind (an enumeration takes integers, a name or an asset takes strings).
std::vector<json> Candidates(const json& start) {
    // Several candidates may come back for one value, in the order Change tries them. Each kind of
    // JSON value has its own branch, and a kind without one yields an empty list, which makes
    // Change return false.
    std::vector<json> out;
    if (start.is_boolean()) out.push_back(!start.get<bool>());
    if (start.is_number_integer()) out.push_back(start.get<long long>() + 1);
    if (start.is_number_float()) out.push_back(start.get<double>() + 0.5);
    if (start.is_array()) {
        // Each number moves by 0.25 towards the middle, so a component that starts within 0 to 1
        // stays there: [1, 0, 0.5] becomes [0.75, 0.25, 0.25]. Elements that are not numbers stay
        // as they are, and an array without numbers comes out equal to the start, which Change
        // does not count.
        json a = start;
        for (json& x : a)
            if (x.is_number()) x = x.get<double>() >= 0.5 ? x.get<double>() - 0.25 : x.get<double>() + 0.25;
        out.push_back(a);
    }
    if (start.is_string()) {
        // Four integers are offered because one of them may be the value the enumeration already
        // has; Change then moves on to the next. Null comes last, for a reference that can be
        // emptied.
        for (int i = 0; i < 4; ++i) out.push_back(i);
        out.push_back(start.get<std::string>() + "_changed");
        out.push_back(nullptr);
    }
    // A null start gives no hint of which asset type the static holds, so one existing asset of
    // each type is offered under its prefix, and the setter's answer decides. When a type has no
    // assets, first returns an empty string instead of indexing an empty list, and the candidate
    // is the bare prefix.
    if (start.is_null()) {
        const auto first = [](std::vector<std::string> names) { return names.empty() ? std::string() : names[0]; };
        out.push_back("mat:" + first(rr::Assets::Names<Material>()));
        out.push_back("tex:" + first(rr::Assets::Names<Texture>()));
        out.push_back("sprite:" + first(rr::Assets::Names<Sprite>()));
        out.push_back("mesh:" + first(rr::Assets::Names<Mesh>()));
        out.push_back("clip:" + first(rr::Assets::Names<AudioClip>()));
    }
    return out;
}

// Writes some other value through the static's setter; false when no candidate is taken and read
// back changed.
bool Change(const rr::StaticInfo& s, const json& start) {
    for (const json& v : Candidates(start)) {
        std::string error;
        // An accepted write is not enough: the value is read back, since a setter may take a
        // candidate that equals the start. The static is left changed on success, as the caller
        // needs it that way for the reset.
        if (s.set(v, error) && s.get() != start) return true;
    }
    return false;
}

TEST_F(CarriedStateTest, EveryRegisteredStaticGoesBackToItsStartValue) {
    // The statics no setter reaches: the references each component takes of itself when it wakes,
    // and the flags the game (or the program) sets as it runs.
    const std::map<std::string, std::function<void()>> writers = {
        {"AdServiceHost.instance", [&] { AdServiceHost::instance = Idle<AdServiceHost>("Host"); }},
        {"Application.isHeadless", [] { Application::isHeadless = !Application::isHeadless; }},
        {"BackToMainMenuAd.isBack", [] { BackToMainMenuAd::isBack = !BackToMainMenuAd::isBack; }},
        {"GameHudController.instance", [&] { GameHudController::instance = Idle<GameHudController>("Hud"); }},
        {"Pelk_Ads._instance", [&] { Pelk_Ads::_instance = Idle<Pelk_Ads>("Ads"); }},
        {"ShowAds.instance", [&] { ShowAds::instance = Idle<ShowAds>("Views"); }},
        {"TrainInputController.instance",
         [&] { TrainInputController::instance = Idle<TrainInputController>("Drive"); }},
        {"TrainSelectionButton.instance",
         [&] { TrainSelectionButton::instance = Idle<TrainSelectionButton>("TrainButton"); }},
        {"Trainselection.instance", [&] { Trainselection::instance = Idle<Trainselection>("Roster"); }},
        {"for_particles.instance", [&] { for_particles::instance = Idle<for_particles>("Sparks"); }},
        {"purchase_manager.instance", [&] { purchase_manager::instance = Idle<purchase_manager>("Offers"); }},
        {"purchase_manager.reward_", [] { ++purchase_manager::reward_; }},
    };

    // Keyed by name, so the values recorded at registration can be matched with the statics listed
    // by AllStatics, whatever order either comes in.
    std::map<std::string, json> start;
    for (const rr::StaticStart& s : rr::StaticStartValues()) start[s.name] = s.value;
    const std::vector<const rr::StaticInfo*> all = rr::AllStatics();
    // The main loop walks the registered statics, not the writers, so a writer whose static was
    // renamed or removed would go unnoticed without this check.
    for (const auto& [name, write] : writers) EXPECT_TRUE(rr::FindStatic(name)) << name << " is not registered";
    for (const rr::StaticInfo* s : all) {
        SCOPED_TRACE(s->name);
        // This must stop the test, because start[s->name] on a missing name would insert a null
        // and the comparisons below would run against that.
        ASSERT_TRUE(start.count(s->name)) << "registered after the start values were taken";
        EXPECT_EQ(s->get(), start[s->name]) << "the guard gave this test the start value";
        auto writer = writers.find(s->name);
        // The setter is preferred and a writer is used only where there is none. A new read-only
        // static therefore fails here until it gets an entry in writers.
        if (s->set)
            EXPECT_TRUE(Change(*s, start[s->name])) << "no value of its kind changes it; teach Candidates the kind";
        else if (writer != writers.end())
            writer->second();
        else
            ADD_FAILURE() << "read-only and without a writer in this test";
        // This covers the writers as well as the setters. A static still at its start value would
        // pass the final comparison even if the reset never touched it.
        EXPECT_NE(s->get(), start[s->name]) << "still at its start value";
    }

    // While the components the references name are still alive, so an empty reference means the
    // reset emptied it.
    rr::ResetCarriedState();
    for (const rr::StaticInfo* s : all) EXPECT_EQ(s->get(), start[s->name]) << s->name;
}

// One carried piece of state: how a test or a run leaves it changed, and whether it is as a new
// process has it.
struct Carried {
    // Names the entry in the trace and in both failure messages.
    const char* what;
    std::function<void()> change;
    // Must return false after change and true after the reset. It runs once in each place, so a
    // probe that alters state itself has to give the right answer the second time too.
    std::function<bool()> fresh;
};

// The table's lambdas capture locals of this test by reference, so the values read before the
// table is built serve as the expected ones after the reset.
TEST_F(CarriedStateTest, EverySubsystemAndServiceStartsAgainAsANewProcessHasIt) {
    // The process id keeps test processes that run at the same time out of each other's folder;
    // the remove_all below clears what an earlier process with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("rr_carried_" + std::to_string(::getpid()));
    int sceneChecks = 0;  // runs of a whole-scene check
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // build list is loaded from it.
    std::ofstream(dir / "build.json") << R"({"scenes": ["Boot", "Menu"]})";

    // What a new process has, as read here after the guard's reset.
    const std::string assetDir = rr::AssetDir();
    const std::string material = rr::Assets::Names<Material>().at(0);
    // A copy of the colour, not a reference, because the table entry below overwrites the colour
    // of the shared material itself.
    const Color tint = Material::Get(material)->color;
    const int today = DailyReward::Today();
    const std::string opener = UrlOpener::program();
    const AdSettings ads;
    // Seeding twice lets the test learn the first draw and then put the sequence back to its
    // beginning.
    rr::Random::SetSeed(rr::Random::kDefaultSeed);
    const uint64_t firstDraw = rr::Random::Next();
    rr::Random::SetSeed(rr::Random::kDefaultSeed);

    auto clip = std::make_shared<AudioClip>(AudioClip::Silence(5, 1000));
    // The log first: probes further down may write to it.
    const std::vector<Carried> table = {
        {"the debug log", [] { Debug::Log("left over"); }, [] { return Debug::Lines().empty(); }},
        {"clocks",
         [] {
             Time::time = Time::unscaledTime = 12;
             Time::frameCount = 700;
             Time::timeScale = 0;
         },
         [] { return Time::time == 0 && Time::unscaledTime == 0 && Time::frameCount == 0 && Time::timeScale == 1; }},
        {"keys, pointers and the screen",
         [] {
             Input::QueueKey(Key::W, true);
             Input::QueuePointer(0, PointerPhase::Down, Vec2(5, 5));
             // Called by hand, since this test runs no frames of the world.
             Input::BeginFrame();
             Input::screenSize = Vec2(800, 600);
         },
         [] { return !Input::GetKey(Key::W) && Input::pointers().empty() && Input::screenSize == Vec2(1920, 1080); }},
        {"the UI's canvases", [&] { GameObject::Create("Canvas")->AddComponent<Canvas>(); },
         [] { return UiSystem::Canvases().empty(); }},
        {"the physics broadphase",
         [&] {
             GameObject::Create("Wall")->AddComponent<BoxCollider>();
             // Stepped by hand for the same reason, so that the wall is in the broadphase when the
             // first probe counts it.
             Physics::Step();
         },
         [] { return Physics::StaticCount() == 0; }},
        {"the mixer's voices and volume",
         [&] {
             AudioVoice v;
             v.clip = clip;
             AudioMixer::Play(v);
             AudioMixer::masterVolume = 0.25f;
             AudioMixer::paused = true;
         },
         [] { return AudioMixer::voices().empty() && AudioMixer::masterVolume == 1 && !AudioMixer::paused; }},
        {"prefs, in memory and nothing written",
         [&] {
             PlayerPrefs::Open(dir.string());
             PlayerPrefs::SetInt("coins", 5);
         },
         [&] {
             // The file check means the reset has to drop the coins, not save them to the opened
             // folder on its way out.
             return PlayerPrefs::Keys().empty() && PlayerPrefs::Path().empty() &&
                    !fs::exists(dir / PlayerPrefs::kFileName);
         }},
        {"the assets folder and the scene manager",
         [&] {
             // The folder is switched first, because the build list to load is the one written to
             // dir above, with Boot and Menu.
             rr::SetAssetDir(dir.string());
             std::string err;
             EXPECT_TRUE(SceneManager::LoadBuildList(err)) << err;
             SceneManager::LoadScene("Menu");
         },
         [&] {
             return rr::AssetDir() == assetDir && SceneManager::buildList().empty() &&
                    SceneManager::activeSceneIndex() == -1 && !SceneManager::fatal();
         }},
        {"a shared material",
         [&] {
             // The material is looked up by name both here and in the probe, so the probe sees
             // what the next user of that name would get.
             Material::Get(material)->color = Color{0.1f, 0.9f, 0.1f, 1};
         },
         [&] { return Material::Get(material)->color == tint; }},
        {"the track placement", [] { rr::InstallTrackPlacement(); },
         [] {
             std::vector<std::string> errors;
             // The object asks to be placed on a spline, which needs the installed placement.
             // Without it the load gives exactly one error with the text below; once it is
             // installed the outcome differs, even though no spline "/None" exists, and the probe
             // returns false.
             json scene = R"({"objects": [{"name": "Coin", "at": {"spline": "/None", "distance": 1}}]})"_json;
             rr::LoadSceneJson(scene, "probe.json", errors);
             return errors.size() == 1 && errors[0].find("track placement is not available") != std::string::npos;
         }},
        {"the whole-scene checks",
         [&] { rr::AddSceneCheck("probe", [&sceneChecks](rr::SceneCheck&) { ++sceneChecks; }); },
         [&] {
             // Zeroed on each run, because the track placement probe before this one also loads a
             // scene and the first round of probes has already counted. Only a check still
             // registered during the load below can raise it again. That check refers to a local
             // of this test, so it must not outlive it.
             sceneChecks = 0;
             std::vector<std::string> errors;
             rr::LoadSceneJson(json::parse(R"({"objects": []})"), "probe.json", errors);
             return sceneChecks == 0;
         }},
        {"the quality level", [] { QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel + 1); },
         [] { return QualitySettings::GetQualityLevel() == QualitySettings::kDefaultLevel; }},
        {"the quit request", [] { Application::Quit(); }, [] { return !Application::isQuitting(); }},
        {"the random sequence", [] { rr::Random::SetSeed(7); }, [&] { return rr::Random::Next() == firstDraw; }},
        {"the ad service",
         [] {
             AdSettings quick;
             // Only a value to tell apart from the default settings in ads; the test does not wait
             // for the delay to pass.
             quick.initDelay = 0.01;
             AdService::Configure(quick);
             AdService::Initialize(true);
         },
         [&] {
             return AdService::settings().initDelay == ads.initDelay && !AdService::consent() &&
                    !AdService::initialized();
         }},
        {"the daily reward's clock", [&] { DailyReward::SetToday(today + 3); },
         [&] { return DailyReward::Today() == today; }},
        {"the link opener", [] { UrlOpener::SetProgram("/bin/true"); }, [&] { return UrlOpener::program() == opener; }},
        {"the dead-end listeners",
         [&] {
             auto* ear = GameObject::Create("Ear")->AddComponent<DeadEndEar>();
             // The listener list is static and so not owned by the world; without the reset it
             // would carry the entry into the next test.
             TrackSensor::OnDeadEnd.Add(ear, &DeadEndEar::Heard);
         },
         [] { return TrackSensor::OnDeadEnd.size() == 0; }},
    };

    // All changes are made before the first probe, because some probes act on the state
    // themselves: two load scenes and one draws a random number.
    for (const Carried& c : table) {
        SCOPED_TRACE(c.what);
        c.change();
    }
    // Shows that each probe can tell changed from fresh; otherwise a probe that is always true
    // would pass after the reset.
    for (const Carried& c : table) EXPECT_FALSE(c.fresh()) << c.what << ": the change did not take";
    rr::ResetCarriedState();
    // The probes run in table order. The random one expects the very first draw after the reset,
    // so a probe ahead of it that drew a number would make it fail.
    for (const Carried& c : table) EXPECT_TRUE(c.fresh()) << c.what << ": left over after the reset";
    // Removed only after the probes, since the prefs probe looks for a file in this folder.
    fs::remove_all(dir);
}
}  // namespace

// The registered name differs from the class name, so a lookup by name has to use the longer one.
RR_REFLECT(DeadEndEar) { rr::Type<DeadEndEar>("CarriedStateTestDeadEndEar").base<Behaviour>(); }
