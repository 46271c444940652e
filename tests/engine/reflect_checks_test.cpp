// What the reflection chain knows beyond reading fields: each field's default, run-time state that
// files may not set, and class checks that every load runs once fields and references are set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_loader.h"
#include "engine/world/world.h"

namespace {
// Object names in the order their Awake ran. SetUp empties it, so an empty list means that no
// recorded hook has run in this test so far.
std::vector<std::string> g_awake;

/// A record with one run-time counter.
struct Hinge {
    int angle = 90;
    int swings = 0;  // counted while the game runs
};

/// A gate: data, one state field, a reference the check looks through, a record.
class CheckGate : public Behaviour {
public:
    int width = 3;
    float rate = 0.5f;
    std::string label = "gate";
    // Null by default. Scene data gives it as a path, which the loader turns into an object before
    // the checks look at it.
    Ref<GameObject> post;
    Hinge hinge;
    int opened = 0;  // counted while the game runs
    void Awake() override { g_awake.push_back(gameObject()->name); }
};

/// A gate whose constructor changes an inherited default and which adds a check of its own.
class CheckWideGate : public CheckGate {
public:
    // Runs after the base's initializers, so 12 replaces 3. It also satisfies this class's own
    // check, which asks for at least 10.
    CheckWideGate() { width = 12; }
};

/// Needs a keeper somewhere in the scene it is loaded into.
class CheckLatch : public Behaviour {};
class CheckKeeper : public Behaviour {};

/// No default constructor: it has no defaults to give.
class CheckBolt : public Behaviour {
public:
    // Declaring this constructor removes the implicit default one, so no instance can be made just
    // to read its values.
    explicit CheckBolt(int n) : size(n) {}
    int size;
};
}  // namespace

// Both entries show up in defaults and dumps, but only the one registered as a field may be set
// from a file.
RR_REFLECT(Hinge) { rr::Type<Hinge>("CheckHinge").field("angle", &Hinge::angle).state("swings", &Hinge::swings); }

RR_REFLECT(CheckGate) {
    rr::Type<CheckGate>("CheckGate")
        .base<Behaviour>()
        .field("width", &CheckGate::width)
        .field("rate", &CheckGate::rate)
        .field("label", &CheckGate::label)
        .field("post", &CheckGate::post)
        .field("hinge", &CheckGate::hinge)
        .state("opened", &CheckGate::opened)
        .validate([](const CheckGate& g, rr::Validation& v) {
            // Error records a message and returns, so the checks after it still run and one load
            // can report several problems.
            if (g.width <= 0) v.Error("width must be positive, not " + std::to_string(g.width));
            // References are resolved before checks run.
            if (g.post && g.post.get() == g.gameObject()) v.Error("post is the gate itself");
        });
}

RR_REFLECT(CheckWideGate) {
    // Registers no fields of its own: they come through the base. The base's check runs first, so
    // a width of -1 fails both checks while 5 fails only this one.
    rr::Type<CheckWideGate>("CheckWideGate").base<CheckGate>().validate([](const CheckWideGate& g, rr::Validation& v) {
        if (g.width < 10) v.Error("a wide gate is at least 10 wide");
    });
}

RR_REFLECT(CheckLatch) {
    rr::Type<CheckLatch>("CheckLatch").base<Behaviour>().validate([](const CheckLatch&, rr::Validation& v) {
        // An absent keeper proves something only when the whole scene is in view, so the search is
        // made conditional on that.
        if (v.wholeScene() && v.FindInScene<CheckKeeper>().empty()) v.Error("the scene has no CheckKeeper");
    });
}
RR_REFLECT(CheckKeeper) { rr::Type<CheckKeeper>("CheckKeeper").base<Behaviour>(); }
// The field is registered like any other, yet the type's defaults stay empty because no instance
// can be made.
RR_REFLECT(CheckBolt) { rr::Type<CheckBolt>("CheckBolt").base<Behaviour>().field("size", &CheckBolt::size); }

namespace {
namespace fs = std::filesystem;
using rr::json;

class ReflectChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests apart when several processes run them at
        // once.
        dir = fs::temp_directory_path() / ("rr_reflect_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "prefabs");
        fs::create_directories(dir / "scenes");
        // Prefab names are looked up below this folder, so the files a test writes are the ones
        // its scenes use. TearDown clears the setting before the folder goes.
        rr::SetAssetDir(dir.string());
        g_awake.clear();
    }
    void TearDown() override {
        rr::SetAssetDir("");
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load reads it. The folder in rel must exist already.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    bool Load(const std::string& scene) {
        // Starts each load with an empty list, so tests can compare exact counts and whole lists.
        errors.clear();
        // The name serves only as the label in error messages; the scene comes from the string.
        // That string must be valid JSON, since this parse throws otherwise.
        return rr::LoadSceneJson(json::parse(scene), "gate.json", errors);
    }
    std::string All() const {
        std::string s;
        for (auto& e : errors) s += e + "\n";
        return s;
    }
    fs::path dir;
    std::vector<std::string> errors;
    // The load calls take no world argument; the tests look for the resulting objects here.
    World world;
};

TEST_F(ReflectChecksTest, DefaultsComeFromADefaultMadeInstanceOfTheConcreteType) {
    // Taken before any defaults are asked for, so a prototype that stays alive shows up in the
    // comparison below.
    const size_t live = Object::LiveCount();
    const rr::TypeInfo* gate = rr::FindType("CheckGate");
    const rr::TypeInfo* wide = rr::FindType("CheckWideGate");
    ASSERT_TRUE(gate && wide);
    // Covers the inherited "enabled", a null reference, a nested record and the state entries. A
    // rate of 0.5 is exact in both float and double, so comparing for equality works.
    EXPECT_EQ(gate->Defaults(), json::parse(R"({"enabled": true, "width": 3, "rate": 0.5, "label": "gate",
                                                "post": null, "hinge": {"angle": 90, "swings": 0}, "opened": 0})"));
    EXPECT_EQ(*wide->DefaultOf("width"), 12) << "the derived constructor's value, not the base's";
    EXPECT_EQ(*wide->DefaultOf("enabled"), true) << "inherited fields have defaults too";
    // An unknown name gives a null pointer, so a result may be dereferenced only for a field known
    // to exist.
    EXPECT_EQ(wide->DefaultOf("nope"), nullptr);
    EXPECT_EQ(rr::FindType("CheckHinge")->Defaults(), json::parse(R"({"angle": 90, "swings": 0})"));
    EXPECT_TRUE(rr::FindType("CheckBolt")->Defaults().empty()) << "no default constructor, no defaults";
    EXPECT_EQ(Object::LiveCount(), live) << "the prototype does not outlive the question";

    // A loaded gate with nothing written reads back exactly its defaults.
    ASSERT_TRUE(Load(R"({"objects": [{"name": "G", "components": [{"type": "CheckWideGate"}]}]})")) << All();
    // The loaded component must agree with the prototype, including the 12 from the derived
    // constructor.
    EXPECT_EQ(rr::DumpFields(GameObject::Find("G")->GetComponent<CheckWideGate>()), wide->Defaults());
}

TEST_F(ReflectChecksTest, EveryRegisteredTypeCanSayItsDefaults) {
    // Every class of the program, engine and game: making its prototype must neither fail nor
    // leave anything behind, and what it says must be what a component added without data holds.
    const size_t live = Object::LiveCount();
    // Counts the types that get as far as the comparison. The lower bound after the loop keeps the
    // test from passing when nearly all are skipped.
    int compared = 0;
    for (const rr::TypeInfo* t : rr::AllTypes()) {
        SCOPED_TRACE(t->name);
        const json& d = t->Defaults();
        ASSERT_TRUE(d.is_object());
        for (auto& [name, value] : d.items()) EXPECT_TRUE(t->FindField(name)) << name;
        // Leaves out types that cannot be added as components by name. CheckBolt has to be among
        // them, as its empty defaults would fail the next check.
        if (!t->create) continue;
        EXPECT_FALSE(d.empty()) << "a component type that scene data can add has defaults";
        world.BeginBuild();  // as the loader adds them: no hooks yet
        GameObject* holder = world.CreateObject("Holder", nullptr);
        // Two components of the same type are dumped at once, so values that differ from instance
        // to instance can be told from real defaults.
        json first = rr::DumpFields(holder->AddComponent(*t));
        json second = rr::DumpFields(holder->AddComponent(*t));
        // Destroying the holder before the build ends means its components never get their hooks,
        // and nothing is left for EndBuild to start.
        world.DestroyImmediate(holder);
        world.EndBuild({});
        // A value two fresh components disagree on is an identity handed out by the constructor
        // (an ad view's id), not a default.
        for (auto& [name, value] : second.items())
            if (first[name] != value) first.erase(name);
        // A copy, because the type's own defaults are constant and are walked while entries are
        // erased.
        json expected = d;
        for (auto& [name, value] : d.items())
            if (!first.contains(name)) expected.erase(name);
        EXPECT_EQ(first, expected);
        ++compared;
    }
    EXPECT_GT(compared, 20);
    EXPECT_EQ(Object::LiveCount(), live);
}

TEST_F(ReflectChecksTest, StateIsDumpedButRefusedWhereverAFileSetsIt) {
    // Gate carries its component on a child, which an override reaches by path. Plain carries it
    // on the root, where the "fields" of a prefab use apply. Rusty sets the state in its own file.
    Write("prefabs/Gate.json",
          R"({"name": "Gate", "children": [{"name": "Leaf", "components": [{"type": "CheckGate"}]}]})");
    Write("prefabs/Plain.json", R"({"name": "Plain", "components": [{"type": "CheckGate"}]})");
    Write("prefabs/Rusty.json", R"({"name": "Rusty", "components": [{"type": "CheckGate", "opened": 2}]})");
    struct Case {
        const char* what;
        const char* scene;
        const char* error;
    };
    // The messages name the class that declares the entry: CheckGate even for a CheckWideGate, and
    // CheckHinge inside the record, where the angle of 45 is accepted and only swings is refused.
    // For Rusty the location is in the prefab file, not in the scene.
    const Case cases[] = {
        {"on a component", R"({"objects": [{"name": "G", "components": [{"type": "CheckGate", "opened": 1}]}]})",
         "gate.json: /objects/0/components/0/opened: CheckGate.opened is run-time state"},
        {"on an inherited field of a derived class",
         R"({"objects": [{"name": "G", "components": [{"type": "CheckWideGate", "opened": 1}]}]})",
         "gate.json: /objects/0/components/0/opened: CheckGate.opened is run-time state"},
        {"inside a record", R"({"objects": [{"name": "G", "components": [{"type": "CheckGate",
            "hinge": {"angle": 45, "swings": 3}}]}]})",
         "gate.json: /objects/0/components/0/hinge/swings: CheckHinge.swings is run-time state"},
        {"in a prefab use's fields", R"({"objects": [{"prefab": "Plain", "fields": {"CheckGate": {"opened": 1}}}]})",
         "gate.json: /objects/0/fields/CheckGate/opened: CheckGate.opened is run-time state"},
        {"in an override inside a prefab use", R"({"objects": [{"name": "Yard"},
            {"prefab": "Gate", "override": [{"path": "./Leaf", "fields": {"CheckGate": {"opened": 4}}}]}]})",
         "gate.json: /objects/1/override/0/fields/CheckGate/opened: CheckGate.opened is run-time state"},
        {"in the prefab itself", R"({"objects": [{"prefab": "Rusty"}]})",
         "prefabs/Rusty.json: /components/0/opened: CheckGate.opened is run-time state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Load(c.scene));
        ASSERT_EQ(errors.size(), 1u) << All();
        // Searches for a part of the message, because the path of a prefab file begins with the
        // temporary folder.
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        // A refused load must leave no objects behind, which also gives the next case an empty
        // world.
        EXPECT_TRUE(world.roots().empty());
    }

    // The game's own writes are dumped like any field.
    ASSERT_TRUE(Load(R"({"objects": [{"name": "G", "components": [{"type": "CheckGate"}]}]})")) << All();
    auto* g = GameObject::Find("G")->GetComponent<CheckGate>();
    // Only files are kept from setting state; code writes the members directly.
    g->opened = 5;
    g->hinge.swings = 2;
    json dumped = rr::DumpFields(g);
    EXPECT_EQ(dumped["opened"], 5);
    EXPECT_EQ(dumped["hinge"]["swings"], 2);
}

TEST_F(ReflectChecksTest, ChecksRunOnceFieldsAndReferencesAreSetAndNameTheComponent) {
    // In the prefab file "/Frame" counts from the prefab's own root, while a scene's override
    // counts from the top of the scene, as in "/Gate/Leaf". Leaf is the second child, hence
    // /children/1 in the messages.
    Write("prefabs/Gate.json", R"({"name": "Gate", "children": [{"name": "Frame"}, {"name": "Leaf",
        "components": [{"type": "CheckGate", "post": "/Frame"}]}]})");
    // Wraps Gate under another name, so an error inside it has passed through two prefab uses.
    Write("prefabs/Yard.json", R"({"name": "Yard", "children": [{"prefab": "Gate", "name": "Inner"}]})");
    struct Case {
        const char* what;
        const char* scene;
        std::vector<std::string> errors;  // whole messages, in order
    };
    // In the first case the keeper takes index 0, so the gate is reported at components/1. Nested
    // prefab uses are listed from the innermost outwards: first the place in Yard, then the place
    // in the scene.
    const std::vector<Case> cases = {
        {"a field the check refuses",
         R"({"objects": [{"name": "A"}, {"name": "G", "components": [{"type": "CheckKeeper"},
            {"type": "CheckGate", "width": 0}]}]})",
         {"gate.json: /objects/1/components/1: CheckGate: width must be positive, not 0"}},
        {"a resolved reference the check refuses",
         R"({"objects": [{"name": "G", "components": [{"type": "CheckGate", "post": "/G"}]}]})",
         {"gate.json: /objects/0/components/0: CheckGate: post is the gate itself"}},
        {"the base check runs first, then the derived one",
         R"({"objects": [{"name": "G", "children": [{"name": "W", "components": [{"type": "CheckWideGate",
            "width": -1}]}]}]})",
         {"gate.json: /objects/0/children/0/components/0: CheckWideGate: width must be positive, not -1",
          "gate.json: /objects/0/children/0/components/0: CheckWideGate: a wide gate is at least 10 wide"}},
        {"inside a prefab: its file and where the scene used it",
         R"({"objects": [{"name": "A"}, {"prefab": "Gate", "override": [{"path": "./Leaf", "fields":
            {"CheckGate": {"post": "/Gate/Leaf"}}}]}]})",
         {dir.string() + "/prefabs/Gate.json: /children/1/components/0 (in the prefab used at gate.json: "
                         "/objects/1): CheckGate: post is the gate itself"}},
        {"a prefab inside a prefab names both uses",
         R"({"objects": [{"prefab": "Yard", "override": [{"path": "./Inner/Leaf", "fields":
            {"CheckGate": {"width": 0}}}]}]})",
         {dir.string() + "/prefabs/Gate.json: /children/1/components/0 (in the prefab used at " + dir.string() +
          "/prefabs/Yard.json: /children/0) (in the prefab used at gate.json: /objects/0): CheckGate: width must "
          "be positive, not 0"}},
        {"a check that looks at the rest of the scene",
         R"({"objects": [{"name": "L", "components": [{"type": "CheckLatch"}]}]})",
         {"gate.json: /objects/0/components/0: CheckLatch: the scene has no CheckKeeper"}},
        {"every failing component is named",
         R"({"objects": [{"name": "G1", "components": [{"type": "CheckGate", "width": 0}]},
                         {"name": "G2", "components": [{"type": "CheckGate", "width": -2}]}]})",
         {"gate.json: /objects/0/components/0: CheckGate: width must be positive, not 0",
          "gate.json: /objects/1/components/0: CheckGate: width must be positive, not -2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t live = Object::LiveCount();
        EXPECT_FALSE(Load(c.scene));
        // Compares the whole list, so an extra message, a missing one or a different order fails.
        EXPECT_EQ(errors, c.errors);
        // The list is not cleared between cases, so a hook run by any earlier case would show here
        // as well.
        EXPECT_TRUE(g_awake.empty()) << "no hook runs before the checks pass";
        EXPECT_EQ(Object::LiveCount(), live);
    }

    // A reading error is reported alone: checks only ever see sound references.
    EXPECT_FALSE(Load(R"({"objects": [{"name": "G", "components": [{"type": "CheckGate", "width": 0,
        "post": "/Nowhere"}]}]})"));
    // The width of 0 would fail the gate's check too. A single error about the unresolved path
    // shows that the checks were not run at all.
    ASSERT_EQ(errors.size(), 1u) << All();
    EXPECT_NE(errors[0].find("names nothing"), std::string::npos) << errors[0];

    // Sound data passes and the hooks run.
    ASSERT_TRUE(Load(R"({"objects": [{"name": "K", "components": [{"type": "CheckKeeper"}]},
        {"name": "L", "components": [{"type": "CheckLatch"}]}, {"prefab": "Gate"}]})"))
        << All();
    // The latch passes because the keeper is in the same scene. Only CheckGate records its Awake,
    // so the one name comes from the gate inside the prefab.
    EXPECT_EQ(g_awake, std::vector<std::string>{"Leaf"});
}

TEST_F(ReflectChecksTest, ARunTimeInstanceIsCheckedAgainstTheRunningScene) {
    Write("prefabs/Latch.json", R"({"name": "Latch", "components": [{"type": "CheckLatch"}]})");
    std::vector<std::string> errs;
    // With no keeper in the running scene the check fails, and the caller gets null plus the
    // reason in errs.
    EXPECT_EQ(rr::Instantiate("Latch", nullptr, errs), nullptr);
    ASSERT_EQ(errs.size(), 1u);
    // The place of use is the Instantiate call itself, since no scene file is involved. The search
    // skips the temporary folder at the start of the message.
    EXPECT_NE(errs[0].find("/prefabs/Latch.json: /components/0 (in the prefab used at Instantiate(Latch): /): "
                           "CheckLatch: the scene has no CheckKeeper"),
              std::string::npos)
        << errs[0];
    EXPECT_TRUE(world.roots().empty());

    // Once a keeper exists in the running scene, the same prefab passes, so the check looks beyond
    // the new instance's own objects.
    GameObject::Create("Keeper")->AddComponent<CheckKeeper>();
    errs.clear();
    // errs is empty on success. Reading its first element is still fine, because the streamed part
    // is evaluated only when the expectation fails.
    EXPECT_NE(rr::Instantiate("Latch", nullptr, errs), nullptr) << errs[0];
}
}  // namespace
