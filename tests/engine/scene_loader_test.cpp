// Scene data: building objects from JSON, prefabs, references and the errors bad data gets.
#include "engine/scene/scene_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/carried_state_guard.h"
#include "engine/core/log.h"
#include "engine/reflect/binding.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_manager.h"
#include "engine/world/world.h"

namespace {
// Probes append to this in the order their Awake runs. It outlives each test, so SetUp has to
// clear it before a test compares it or expects it empty.
std::vector<std::string> g_hooks;

// A component with one field for each kind of value the scenes set: number, string, object
// reference, component reference, list and bindings. Its two methods are the operations that
// bindings in the data may call.
class LoaderProbe : public Behaviour {
public:
    int count = 0;
    // The default is not zero, so a key left out of the data can be told from a field that was
    // zeroed.
    float rate = 1.5f;
    std::string label;
    Ref<GameObject> other;
    Ref<LoaderProbe> peer;
    std::vector<Ref<GameObject>> list;
    std::vector<rr::Binding> actions;
    // Not registered as a field below, so scene data cannot set it. A value other than 0 means
    // that a binding really called Bump or Add.
    int calls = 0;
    // The entry holds the object's name, so the name must already be set when Awake runs.
    void Awake() override { g_hooks.push_back(gameObject()->name + ".Awake"); }
    void Bump() { ++calls; }
    void Add(int n) { calls += n; }
};
}  // namespace

// Registration stands outside the unnamed namespace, which is closed before it and opened again
// after. The strings are the names that JSON uses and that error messages quote. Renaming one here
// breaks the scenes and the expected messages below, even if the C++ member keeps its name.
RR_REFLECT(LoaderProbe) {
    rr::Type<LoaderProbe>("LoaderProbe")
        .base<Behaviour>()
        .field("count", &LoaderProbe::count)
        .field("rate", &LoaderProbe::rate)
        .field("label", &LoaderProbe::label)
        .field("other", &LoaderProbe::other)
        .field("peer", &LoaderProbe::peer)
        .field("list", &LoaderProbe::list)
        .field("actions", &LoaderProbe::actions)
        .method("Bump", &LoaderProbe::Bump)
        .method("Add", &LoaderProbe::Add);
}

namespace {
namespace fs = std::filesystem;
using rr::json;

// Gives each test an asset directory of its own and an empty world. Files go in through Write,
// while Load builds a scene straight from a JSON value and keeps its messages in errors.
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run at the same time out of
        // each other's files.
        dir = fs::temp_directory_path() / ("rr_scene_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "prefabs");
        fs::create_directories(dir / "scenes");
        rr::SetAssetDir(dir.string());
        g_hooks.clear();
    }
    // Runs before the members are destroyed, so the world still exists while its asset files are
    // deleted.
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a later load reads it. The folder in rel must already exist; SetUp makes only prefabs
    // and scenes.
    void Write(const std::string& rel, const json& j) { std::ofstream(dir / rel) << j.dump(2); }
    bool Load(const json& scene) {
        // Without this, errors[0] could be a message from an earlier call, as the bad data test
        // loads many scenes in a row.
        errors.clear();
        // No file of this name is written; it only gives messages their "test.json: " prefix.
        return rr::LoadSceneJson(scene, "test.json", errors);
    }
    fs::path dir;
    std::vector<std::string> errors;
    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};

TEST_F(SceneLoaderTest, BuildsObjectsFieldsAndReferences) {
    // A refers to /B/C although B comes later in the array, so references can be resolved only
    // after the objects exist. A path with a leading slash starts at the roots, and "./Kid" starts
    // at the object that owns the component.
    json scene = R"({"objects": [
        {"name": "A", "tag": "Player", "layer": 3, "transform": {"position": [1, 2, 3]},
         "components": [{"type": "LoaderProbe", "count": 7, "label": "hi", "other": "/B/C", "peer": "/B/C",
                         "list": ["/B", "./Kid", null],
                         "actions": [{"target": "/B/C", "component": "LoaderProbe", "call": "Add", "arg": 5}]}],
         "children": [{"name": "Kid", "active": false}]},
        {"name": "B", "children": [{"name": "C", "components": [{"type": "LoaderProbe"}]}]}
    ]})"_json;
    ASSERT_TRUE(Load(scene)) << (errors.empty() ? "" : errors[0]);
    std::string err;
    GameObject* a = rr::ResolvePath("/A", nullptr, nullptr, err);
    GameObject* c = rr::ResolvePath("/B/C", nullptr, nullptr, err);
    ASSERT_TRUE(a && c);
    auto* p = a->GetComponent<LoaderProbe>();
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->rate, 1.5f);  // left at its default
    EXPECT_EQ(a->tag, "Player");
    EXPECT_EQ(a->layer, 3);
    EXPECT_EQ(a->transform()->position(), Vec3(1, 2, 3));
    EXPECT_EQ(p->other.get(), c);
    // The data gives the same path for other and peer. The type of the field decides whether the
    // object or its LoaderProbe is stored.
    EXPECT_EQ(p->peer.get(), c->GetComponent<LoaderProbe>());
    // The null entry keeps its place as an empty reference, so three entries in the data give a
    // size of 3.
    ASSERT_EQ(p->list.size(), 3u);
    EXPECT_EQ(p->list[1]->name, "Kid");
    EXPECT_FALSE(p->list[2]);
    EXPECT_FALSE(p->list[1]->activeSelf());
    // The binding calls Add(5) on C's probe, whose calls goes from 0 to 5. A's own probe is only
    // the holder of the binding.
    rr::InvokeAll(p->actions);
    EXPECT_EQ(c->GetComponent<LoaderProbe>()->calls, 5);
    // Awake ran in hierarchy order once everything was built.
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"A.Awake", "C.Awake"}));
}

TEST_F(SceneLoaderTest, BindingsShowAndHideObjectsThroughTheirTransform) {
    // Panel starts shown and Other hidden, so each binding has to change something. A call that
    // did nothing would fail both checks at the end.
    json scene = R"({"objects": [
        {"name": "Close", "components": [{"type": "LoaderProbe", "actions": [
            {"target": "/Panel", "component": "Transform", "call": "SetActive", "arg": false},
            {"target": "/Other", "component": "Transform", "call": "SetActive", "arg": true}]}]},
        {"name": "Panel"},
        {"name": "Other", "active": false}
    ]})"_json;
    ASSERT_TRUE(Load(scene)) << (errors.empty() ? "" : errors[0]);
    std::string err;
    GameObject* panel = rr::ResolvePath("/Panel", nullptr, nullptr, err);
    GameObject* other = rr::ResolvePath("/Other", nullptr, nullptr, err);
    ASSERT_TRUE(panel && other);
    rr::InvokeAll(rr::ResolvePath("/Close", nullptr, nullptr, err)->GetComponent<LoaderProbe>()->actions);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(other->activeSelf());
}

TEST_F(SceneLoaderTest, PrefabInstancesAreIndependentAndResolveInside) {
    // No scene root is called Wheel, so "/Wheel" can resolve only if paths inside a prefab start
    // at the instance's own root.
    Write("prefabs/Car.json", R"({"name": "Car", "components": [{"type": "LoaderProbe", "other": "/Wheel", "count": 1}],
                                 "children": [{"name": "Wheel"}]})"_json);
    // The name key renames each instance, which makes /Car1 and /Car2 distinct paths. Values under
    // "fields" are resolved in the scene, so Car2's peer can name /Car1. The override path starts
    // at the instance.
    json scene = R"({"objects": [
        {"prefab": "Car", "name": "Car1", "transform": {"position": [5, 0, 0]}},
        {"prefab": "Car", "name": "Car2", "fields": {"LoaderProbe": {"count": 9, "peer": "/Car1"}},
         "override": [{"path": "./Wheel", "active": false}]}
    ]})"_json;
    ASSERT_TRUE(Load(scene)) << (errors.empty() ? "" : errors[0]);
    std::string err;
    GameObject* c1 = rr::ResolvePath("/Car1", nullptr, nullptr, err);
    GameObject* c2 = rr::ResolvePath("/Car2", nullptr, nullptr, err);
    ASSERT_TRUE(c1 && c2);
    auto* p1 = c1->GetComponent<LoaderProbe>();
    auto* p2 = c2->GetComponent<LoaderProbe>();
    // Each car must point to its own wheel. If instances shared objects or references, one of
    // these two checks would fail.
    EXPECT_EQ(p1->other.get(), c1->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(p2->other.get(), c2->transform()->GetChild(0)->gameObject());
    // Car1 still has the prefab's 1 although Car2 set 9, so a change to one instance does not
    // reach the other.
    EXPECT_EQ(p1->count, 1);
    EXPECT_EQ(p2->count, 9);
    EXPECT_EQ(p2->peer.get(), p1);
    EXPECT_EQ(c1->transform()->position(), Vec3(5, 0, 0));
    EXPECT_FALSE(c2->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(c1->transform()->GetChild(0)->gameObject()->activeSelf());
}

// One row of the bad data table. The scene is kept as text and parsed in the loop, and message is
// searched for inside the first error, so it may be just a fragment such as "nested too deeply".
struct BadCase {
    const char* what;
    const char* scene;
    const char* message;  // part of the single expected error, after the pointer
};

TEST_F(SceneLoaderTest, EveryKindOfBadDataIsReportedWithItsPointerAndLeavesNothing) {
    // The prefab contains itself as a child, so expanding it would never end without a limit on
    // depth.
    Write("prefabs/Loop.json", R"({"name": "L", "children": [{"prefab": "Loop"}]})"_json);
    // Written as raw text because Write takes a JSON value and so can only produce valid JSON.
    std::ofstream(dir / "prefabs" / "Broken.json") << "{ not json";
    // Numbers in a pointer are array indexes from zero: /objects/0/components/0/type is the type
    // key of the first component of the first object. For a prefab that is missing or unreadable,
    // the pointer leads to the scene's prefab key.
    const BadCase cases[] = {
        {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "test.json: /objects/0/components/0/type: unknown component type 'Nope'"},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "speed": 1}]}]})",
         "test.json: /objects/0/components/0/speed: LoaderProbe has no field 'speed'"},
        {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "count": "x"}]}]})",
         "test.json: /objects/0/components/0/count: expected an integer, found a string"},
        {"path to nothing", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "other": "/Z"}]}]})",
         "test.json: /objects/0/components/0/other: path '/Z' names nothing"},
        {"path to two", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "other": "/B"}]},
                                        {"name": "B"}, {"name": "B"}]})",
         "test.json: /objects/0/components/0/other: path '/B' names more than one object"},
        {"component missing on target",
         R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "peer": "/B"}]}, {"name": "B"}]})",
         "test.json: /objects/0/components/0/peer: '/B' has no LoaderProbe component"},
        {"unknown operation", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe",
            "actions": [{"target": "/A", "component": "LoaderProbe", "call": "Jump"}]}]}]})",
         "test.json: /objects/0/components/0/actions/0/call: LoaderProbe has no operation 'Jump'"},
        {"argument not taken", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe",
            "actions": [{"target": "/A", "component": "LoaderProbe", "call": "Bump", "arg": 3}]}]}]})",
         "test.json: /objects/0/components/0/actions/0/arg: LoaderProbe.Bump takes no argument, found an integer"},
        {"unknown key", R"({"objects": [{"name": "A", "colour": 1}]})",
         "test.json: /objects/0/colour: unknown key 'colour'"},
        {"missing prefab", R"({"objects": [{"prefab": "Ghost"}]})", "test.json: /objects/0/prefab: no prefab 'Ghost'"},
        {"broken prefab", R"({"objects": [{"prefab": "Broken"}]})",
         "test.json: /objects/0/prefab: prefab 'Broken' is not valid JSON"},
        {"self-nesting prefab", R"({"objects": [{"prefab": "Loop"}]})", "nested too deeply"},
        {"placement without splines", R"({"objects": [{"name": "A", "at": {"spline": "/S", "distance": 1}}]})",
         "test.json: /objects/0/at: track placement is not available"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted again for each case, so one case that leaves objects behind does not make the
        // following ones fail too.
        size_t before = Object::LiveCount();
        EXPECT_FALSE(Load(json::parse(c.scene)));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_EQ(Object::LiveCount(), before) << "a failed load must leave no objects behind";
        // The list is cleared only in SetUp, so this covers the current case and those before it.
        EXPECT_TRUE(g_hooks.empty()) << "no hook may run before the data is valid";
    }
}

TEST_F(SceneLoaderTest, MissingSceneFallsBackToMenuAndBrokenMenuIsFatal) {
    // The list includes Level, whose data is bad, but not Nowhere. The two requests fail for
    // different reasons and both must end in Menu.
    Write("build.json", R"({"scenes": ["Boot", "Menu", "Level"]})"_json);
    Write("scenes/Boot.json", R"({"objects": [{"name": "BootRoot"}]})"_json);
    Write("scenes/Menu.json", R"({"objects": [{"name": "MenuRoot"}]})"_json);
    Write("scenes/Level.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})"_json);
    std::string err;
    ASSERT_TRUE(SceneManager::LoadBuildList(err)) << err;
    SceneManager::Install();
    ASSERT_TRUE(SceneManager::LoadNow("Boot", err)) << err;
    struct Step {
        std::string request;
        std::string expect;
    };
    // Boot comes last to show that a good scene still loads after two requests that fell back.
    for (const Step& s : {Step{"Nowhere", "Menu"}, Step{"Level", "Menu"}, Step{"Boot", "Boot"}}) {
        SceneManager::LoadScene(s.request);
        // The request gets one frame to take effect before the active scene is read.
        world.RunFrames(1);
        EXPECT_EQ(SceneManager::activeSceneName(), s.expect) << s.request;
        EXPECT_FALSE(SceneManager::fatal());
    }
    EXPECT_TRUE(Debug::HasLine(
        "[error] Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings"));
    // This is valid JSON but not a valid scene, as objects is a number. It replaces the good Menu
    // on disk, so the fallback for Nowhere now fails as well and nothing is left to fall back to.
    Write("scenes/Menu.json", R"({"objects": 5})"_json);
    SceneManager::LoadScene("Nowhere");
    world.RunFrames(1);
    EXPECT_TRUE(SceneManager::fatal());
}

TEST_F(SceneLoaderTest, AsyncLoadReportsRisingProgressAndReplacesWhenDone) {
    Write("build.json", R"({"scenes": ["Boot", "Menu"]})"_json);
    Write("scenes/Boot.json", R"({"objects": [{"name": "BootRoot"}]})"_json);
    Write("scenes/Menu.json", R"({"objects": [{"name": "MenuRoot"}]})"_json);
    std::string err;
    ASSERT_TRUE(SceneManager::LoadBuildList(err));
    SceneManager::Install();
    ASSERT_TRUE(SceneManager::LoadNow("Boot", err));
    auto op = SceneManager::LoadSceneAsync("Menu");
    // Starts below any real progress, so a first reading of 0 passes.
    float last = -1;
    int frames = 0;
    // The limit of 20 frames turns a load that never finishes into a failure of the isDone check
    // instead of a hang.
    while (!op->isDone && frames < 20) {
        // Progress may stand still between frames but must not drop.
        EXPECT_GE(op->progress, last);
        last = op->progress;
        // The old scene has to stay active for as long as the load is unfinished.
        EXPECT_EQ(SceneManager::activeSceneName(), "Boot");
        world.RunFrames(1);
        ++frames;
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    // A load done within a single frame would make the checks in the loop say little about rising
    // progress.
    EXPECT_GT(frames, 1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
    EXPECT_EQ(GameObject::Find("BootRoot"), nullptr);
    EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
}
}  // namespace
