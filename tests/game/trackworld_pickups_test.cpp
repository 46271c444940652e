// Coins credit the saved balance once, at once, for the coin collector only, and go with their
// pickup sound; particle toggles light one child, go dark for the train's sensor object and
// replay the chosen train's camera effect object.
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/reflect/reflect.h"
#include "engine/render/particle_system.h"
#include "game/dressing/for_particles.h"
#include "game/pickups/coins_pickup.h"
#include "roster_fixture.h"
#include "trackworld_fixture.h"

namespace trackworld {
namespace {
namespace fs = std::filesystem;

// Drives coins and particle toggles through real trigger entries: a tagged part is moved to the
// origin, one physics step runs, and the outcome is read from the saved prefs, the log, the
// mixer's voices and the probe's recorded calls. A coin pays in the step that touches it but stays
// for 0.1 s, so the coin tests check once right after the step and again after 0.2 s. The toggle
// tests also depend on the static train index and roster instance, and the roster can be built
// only once the camera rigs it points to are loaded.
class CoinTest : public TrackWorldTest {
protected:
    void SetUp() override {
        TrackWorldTest::SetUp();
        auto clip = std::make_shared<AudioClip>(AudioClip::Silence(2, 1000));
        // The scene's "clip:coin" reference and the voice count both go by this name.
        clip->name = "coin";
        rr::Assets::Register(clip);
    }
    // One coin worth `amount` inside a group, and a collector part tagged `tag` waiting far away.
    void Build(int amount, const std::string& tag, bool audioFirst = false) {
        // Kept as separate pieces so that either component can come first on the coin, which may
        // change the order in which they are torn down.
        const std::string audio = R"({"type": "AudioSource", "clip": "clip:coin", "playOnAwake": false})";
        const std::string pickup =
            R"({"type": "Coins_pickup", "amount_": )" + std::to_string(amount) + R"(, "paricles_": "./Fx"})";
        Load(R"({"objects": [
            {"name": "Group", "tag": "coins", "children": [
                {"name": "Coin", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1}, )" +
             (audioFirst ? audio + ", " + pickup : pickup + ", " + audio) + R"(],
                 "children": [{"name": "Fx", "components": [{"type": "ParticleSystem"}, {"type": "TrackworldProbe"}]}]}]},)" +
             Part("Collector", tag) + "]}");
        // Loading enables the probe on Fx, which records an OnEnable. Left in, it would make a
        // collected coin count 2 restarts instead of 1.
        Calls().clear();
        Debug::ClearLines();
    }
    static bool CoinThere() { return At("/Group/Coin") != nullptr; }
    // Counts one-shot voices only, so a sound played in the ordinary way by the coin's own source
    // would not pass for the pickup sound.
    static int CoinVoices() {
        int n = 0;
        for (auto& v : AudioMixer::voices()) n += v.clip && v.clip->name == "coin" && v.oneShot;
        return n;
    }
    static std::vector<std::string> InfoLines() {
        std::vector<std::string> out;
        // Searching back from position 0 matches only at the start of the line; the prefix is 7
        // characters long, so "[info] Coin" yields "Coin".
        for (auto& l : Debug::Lines())
            if (l.rfind("[info] ", 0) == 0) out.push_back(l.substr(7));
        return out;
    }
};

TEST_F(CoinTest, OnlyTheCollectorCollects) {
    const struct {
        const char* tag;
        int amount;
        int stored;  // -1: nothing stored before
        bool collects;
        int after;  // -1: still no key
    } cases[] = {
        {"Player", 5, -1, true, 5},
        {"Player", 5, 7, true, 12},
        {"Player", 0, -1, true, 0},
        {"junction", 5, -1, false, -1},
        {"Untagged", 5, 3, false, 3},
        {"player", 5, -1, false, -1},
        // A balance at the top holds there instead of wrapping round to a debt.
        {"Player", 5, INT_MAX - 5, true, INT_MAX},
        {"Player", 5, INT_MAX - 2, true, INT_MAX},
        {"Player", 5, INT_MAX, true, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " amount " + std::to_string(c.amount));
        world.UnloadCurrentScene();
        // Clears the balance of the row before; a stored value of -1 then leaves the key absent,
        // which differs from a balance of 0.
        PlayerPrefs::DeleteAll();
        if (c.stored >= 0) PlayerPrefs::SetInt("coins", c.stored);
        Build(c.amount, c.tag);
        ParticleSystem* fx = Comp<ParticleSystem>("/Group/Coin/Fx");
        // Puts the effect's clock at 1.5 s, so that a restart shows up below as a time under 0.1
        // s.
        fx->Simulate(1.5f);
        MoveAndStep("/Collector", Vec3(0, 0, 0));

        // An ignored touch must not even create the key. The fallback of -99 keeps a missing key
        // from passing for the 0 that a coin worth nothing stores. At the top, INT_MAX - 5 plus 5
        // just fits, while INT_MAX - 2 plus 5 would overflow by 3 and is held.
        if (c.after < 0)
            EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
        else
            EXPECT_EQ(PlayerPrefs::GetInt("coins", -99), c.after);
        // The tag of whatever touches the coin is logged first, collector or not; the other two
        // lines follow only on collection.
        std::vector<std::string> logged = {c.tag};
        if (c.collects) logged.insert(logged.end(), {"coins utha ", "Coin"});
        EXPECT_EQ(InfoLines(), logged);
        EXPECT_EQ(CountOf("Fx.OnEnable"), c.collects ? 1 : 0) << "the effect restarts on collection only";
        EXPECT_EQ(fx->time() < 0.1f, c.collects);
        // Long enough to cover the coin's last 0.1 s. The effect is a child of the coin, so it has
        // to be checked before this.
        world.RunSeconds(0.2, Time::fixedDeltaTime);
        EXPECT_EQ(CoinThere(), !c.collects);
    }
}

TEST_F(CoinTest, BalanceIsSavedTheFrameTheCoinIsCollected) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // saves.
    const fs::path dir = fs::temp_directory_path() / ("rr_coins_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    PlayerPrefs::Open(dir.string());
    PlayerPrefs::SetInt("coins", 40);
    // Puts 40 on disk first, so finding 45 there later proves that the pickup itself saved.
    PlayerPrefs::Save();
    Build(5, "Player");
    MoveAndStep("/Collector", Vec3(0, 0, 0));
    // Reads the file directly, because GetInt could answer from memory even if nothing had been
    // written.
    std::ifstream in(dir / PlayerPrefs::kFileName);
    json saved = json::parse(in);
    EXPECT_EQ(saved.value("coins", -1), 45) << "on disk before the coin is even gone";
    EXPECT_TRUE(CoinThere());
    // Closed before its folder is deleted, so the store is not left open on a folder that is gone.
    PlayerPrefs::Close();
    fs::remove_all(dir);
}

TEST_F(CoinTest, CoinPaysOnceWhileItIsStillThere) {
    // The collector leaves and comes back within the 0.1 s the coin lingers, and a second
    // collector collider on the same body touches it too.
    Load(R"({"objects": [
        {"name": "Coin", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1},
                                        {"type": "Coins_pickup", "amount_": 5}]},
        {"name": "Collector", "transform": {"position": [-50, 0, 0]}, "components": [{"type": "Rigidbody"}],
         "children": [{"name": "A", "tag": "Player", "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
                      {"name": "B", "tag": "Player", "transform": {"position": [3, 0, 0]},
                       "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]}]})");
    // The coin reaches from -1 to 1. With the body at -0.5, A covers -1 to 0 and touches, while B
    // covers 2 to 3 and stays clear; at -3, B is centred on the coin and A is outside. The tag is
    // on A and B, not on their parent, so it is the touching collider's object that counts.
    MoveAndStep("/Collector", Vec3(-0.5f, 0, 0));  // A touches
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 5);
    MoveAndStep("/Collector", Vec3(-3, 0, 0));  // B touches, A leaves
    MoveAndStep("/Collector", Vec3(-50, 0, 0));
    MoveAndStep("/Collector", Vec3(-0.5f, 0, 0));  // A again
    // If the coin were already gone, the unchanged balance would prove nothing, and the lookup of
    // its component below would give null.
    ASSERT_TRUE(At("/Coin")) << "still inside its last 0.1 s";
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 5);
    EXPECT_TRUE(Comp<Coins_pickup>("/Coin")->collected());
    EXPECT_EQ(std::count(Debug::Lines().begin(), Debug::Lines().end(), "[info] coins utha "), 1);
    world.RunSeconds(0.2, Time::fixedDeltaTime);
    EXPECT_FALSE(At("/Coin"));
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 5);
}

TEST_F(CoinTest, PickupSoundOutlivesTheCoin) {
    for (bool audioFirst : {false, true}) {
        SCOPED_TRACE(audioFirst ? "audio source before the pickup" : "audio source after the pickup");
        world.UnloadCurrentScene();
        // The first pass leaves a coin voice in the mixer, which would spoil the counts of the
        // second.
        AudioMixer::Reset();
        Build(5, "Player", audioFirst);
        MoveAndStep("/Collector", Vec3(0, 0, 0));
        EXPECT_EQ(CoinVoices(), 0) << "the sound goes with the coin, not before";
        world.RunSeconds(0.2, Time::fixedDeltaTime);
        ASSERT_FALSE(CoinThere());
        // Exactly one voice in both orders: the sound must neither be lost when the source is torn
        // down first nor play twice.
        EXPECT_EQ(CoinVoices(), 1);
    }
}

TEST_F(CoinTest, NoPickupSoundWhenSoundIsOffOrTheCoinWasNotCollected) {
    // Sound switched off: the source is disabled (as the sound switch keeps it).
    Build(5, "Player");
    Comp<AudioSource>("/Group/Coin")->SetEnabled(false);
    MoveAndStep("/Collector", Vec3(0, 0, 0));
    world.RunSeconds(0.2, Time::fixedDeltaTime);
    EXPECT_FALSE(CoinThere());
    EXPECT_EQ(CoinVoices(), 0);

    // A coin group hidden, then the level unloaded, with nothing collected: silence, and no
    // complaints in the log.
    world.UnloadCurrentScene();
    Build(5, "Untagged");
    // Hiding the group disables the coin without collecting it, and the unload then destroys it;
    // neither may be taken for a pickup.
    At("/Group")->SetActive(false);
    At("/Group")->SetActive(true);
    world.UnloadCurrentScene();
    world.RunFrames(1);
    EXPECT_EQ(CoinVoices(), 0);
    // Build cleared the log, so only lines from this second half are searched.
    for (auto& l : Debug::Lines()) EXPECT_EQ(l.find("[warning]"), std::string::npos) << l;
}

// ---------------------------------------------------------------- particle toggles

class ParticleToggleTest : public TrackWorldTest {
protected:
    // Fx0 and Fx2 start active and Fx1 does not, the reverse of what child_active 1 asks for, so
    // the toggle has to change all three children when it is enabled.
    void SetUp() override {
        TrackWorldTest::SetUp();
        // Two trains' camera rigs; each rig's first child holds a lens and the effect object.
        Load(R"({"objects": [
            {"name": "Rig0", "children": [{"name": "Body", "children": [
                {"name": "Lens"}, {"name": "Effect0", "components": [{"type": "TrackworldProbe"}]}]}]},
            {"name": "Rig1", "children": [{"name": "Body", "children": [
                {"name": "Lens"}, {"name": "Effect1", "components": [{"type": "TrackworldProbe"}]}]}]},
            {"name": "Toggle", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
                                              {"type": "for_particles", "child_active": 1}],
             "children": [{"name": "Fx0"}, {"name": "Fx1", "active": false}, {"name": "Fx2"}]},)" +
             Part("Sensor", "junction") + ", " + Part("Collector", "Player") + "]}");
        toggle = Comp<for_particles>("/Toggle");
        // Chooses the second train, so that code which falls back on train 0 by mistake is caught.
        Util::TrainIndex = 1;
        // The second train lists Rig1 before Rig0, and its effect is expected from Rig1: the first
        // object listed is the one that counts.
        roster = rostertest::Roster({{At("/Rig0")}, {At("/Rig1"), At("/Rig0")}});
        // Both effect objects recorded an OnEnable during loading, which would upset the replay
        // counts.
        Calls().clear();
        Debug::ClearLines();
    }
    // Joins the names of the children that are switched on, so one comparison shows both a missing
    // light and an extra one.
    static std::string Lit() {
        std::string s;
        for (const char* n : {"Fx0", "Fx1", "Fx2"})
            if (At(std::string("/Toggle/") + n)->activeSelf()) s += n;
        return s.empty() ? "none" : s;
    }
    for_particles* toggle = nullptr;
    Ref<Trainselection> roster;
};

TEST_F(ParticleToggleTest, LitOnEnableDarkForTheTrainRelitByChildOn) {
    EXPECT_EQ(Lit(), "Fx1");
    EXPECT_EQ(for_particles::instance, toggle);
    MoveAndStep("/Collector", Vec3(0, 0, 0));
    EXPECT_EQ(Lit(), "Fx1") << "the coin collector is not the train's sensor object";
    MoveAndStep("/Sensor", Vec3(0, 0, 0));
    EXPECT_EQ(Lit(), "none");
    EXPECT_TRUE(Debug::HasLine("[info] 1"));
    // Scene data binds them by name.
    ASSERT_TRUE(rr::CallMethod(toggle, "child_on"));
    EXPECT_EQ(Lit(), "Fx1");
    rr::CallMethod(toggle, "child_off");
    EXPECT_EQ(Lit(), "none");
}

TEST_F(ParticleToggleTest, EveryTrainEntryReplaysTheChosenTrainsCameraEffect) {
    // The path runs from the train's first rig to its first child, then to the child after Lens.
    EXPECT_EQ(Trainselection::CameraEffectObject(), At("/Rig1/Body/Effect1"));
    MoveAndStep("/Sensor", Vec3(0, 0, 0));
    // Switching on an object that is already active records nothing, so this one call shows that
    // it went off first.
    EXPECT_EQ(CountOf("Effect1.OnEnable"), 1) << "an active effect object is switched off and on";
    EXPECT_TRUE(At("/Rig1/Body/Effect1")->activeSelf());
    // Already dark: the next entry still replays it.
    MoveAndStep("/Sensor", Vec3(-50, 0, 0));
    // The sensor had to leave first, because only a new entry sets off the trigger.
    MoveAndStep("/Sensor", Vec3(0, 0, 0));
    EXPECT_EQ(Lit(), "none");
    EXPECT_EQ(CountOf("Effect1.OnEnable"), 2);
    EXPECT_EQ(CountOf("Effect0.OnEnable"), 0) << "another train's rig is never touched";
}

TEST_F(ParticleToggleTest, LastEnabledToggleIsTheInstance) {
    Load(
        R"({"objects": [{"name": "Toggle2", "components": [{"type": "for_particles"}], "children": [{"name": "a"}]}]})");
    // This Load adds to the world instead of replacing it: the first toggle is still alive and
    // takes the instance back below.
    EXPECT_EQ(for_particles::instance, Comp<for_particles>("/Toggle2"));
    toggle->SetEnabled(false);
    toggle->SetEnabled(true);
    EXPECT_EQ(for_particles::instance, toggle);
    const rr::StaticInfo* s = rr::FindStatic("for_particles.instance");
    ASSERT_TRUE(s);
    // Read through reflection, the static comes back as the scene path of the object.
    EXPECT_EQ(s->get(), "/Toggle");
}

// A train index the roster has no train for plays train 0: its effect object is the one replayed,
// and the index is written back so every later lookup agrees.
TEST_F(ParticleToggleTest, AStaleTrainIndexReplaysTrainZerosEffect) {
    // One index past the end of a roster of two, and one before its start.
    for (int stale : {5, -1}) {
        SCOPED_TRACE(stale);
        // Set on each pass, because handling the entry writes 0 back.
        Util::TrainIndex = stale;
        Debug::ClearLines();
        const int before = CountOf("Effect0.OnEnable");
        MoveAndStep("/Sensor", Vec3(0, 0, 0));
        // Moves the sensor out again, so that the next pass is a new entry.
        MoveAndStep("/Sensor", Vec3(-50, 0, 0));
        EXPECT_EQ(Lit(), "none");
        EXPECT_EQ(CountOf("Effect0.OnEnable"), before + 1);
        EXPECT_EQ(Util::TrainIndex, 0);
        EXPECT_EQ(Trainselection::CameraEffectObject(), At("/Rig0/Body/Effect0"));
        EXPECT_TRUE(Debug::HasLine("[error] Util.TrainIndex " + std::to_string(stale) +
                                   " names no train of the roster '/Roster' (2 trains): train 0 runs"));
        // Falling back on train 0 did find an effect object, so the error for having none must not
        // appear as well.
        EXPECT_FALSE(Debug::HasLine("[error] for_particles: the chosen train has no camera effect object"));
    }
    EXPECT_EQ(CountOf("Effect1.OnEnable"), 0);
}

TEST_F(ParticleToggleTest, MissingRosterStillPutsTheEffectsOut) {
    const struct {
        const char* what;
        std::function<void()> breakIt;
    } cases[] = {
        {"a level without a roster", [] { Trainselection::instance = nullptr; }},
        {"the roster is gone", [this] { world.DestroyImmediate(roster->gameObject()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Util::TrainIndex = 1;
        Trainselection::instance = roster;
        Debug::ClearLines();
        c.breakIt();
        EXPECT_EQ(Trainselection::CameraEffectObject(), nullptr);
        // Relights the child, so that "none" below is the work of this entry and not left over
        // from the case before.
        toggle->child_on();
        MoveAndStep("/Sensor", Vec3(0, 0, 0));
        MoveAndStep("/Sensor", Vec3(-50, 0, 0));
        EXPECT_EQ(Lit(), "none");
        EXPECT_TRUE(Debug::HasLine("[error] for_particles: the chosen train has no camera effect object"));
    }
    EXPECT_EQ(CountOf("Effect1.OnEnable"), 0);
}
}  // namespace
}  // namespace trackworld
