// What the loader does beyond reading: --check refuses a field written with the value it already
// holds (a new component's default, the value its prefab gives), naming the file and the field's
// pointer once; and whole-scene checks run after the components' own checks, seeing where each
// object and component was written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/scene_loader.h"
#include "engine/world/world.h"

namespace {
int g_serials = 0;

enum class GaugeMode { Off = 0, On = 1 };

/// A record in a list.
struct GaugeNotch {
    int depth = 2;
    std::string name;
};

/// A gauge with a field of each kind a file can write, and one value each instance is given.
class WrittenGauge : public Behaviour {
public:
    int count = 3;
    float rate = 0.1f;  // not exact in binary: what a file's 0.1 reads as is what counts
    Color tint;
    GaugeMode mode = GaugeMode::Off;
    std::vector<int> marks;
    std::vector<GaugeNotch> notches;
    Ref<GameObject> target;
    int serial = ++g_serials;  // per instance: no default to repeat
};

/// Refuses to load when its `broken` is set, so the whole-scene checks have something to wait for.
class WrittenLatch : public Behaviour {
public:
    bool broken = false;
};
}  // namespace

RR_REFLECT(GaugeNotch) {
    rr::Type<GaugeNotch>("WrittenGaugeNotch").field("depth", &GaugeNotch::depth).field("name", &GaugeNotch::name);
}
RR_REFLECT(WrittenGauge) {
    rr::Enum<GaugeMode>("WrittenGaugeMode", {{"Off", 0}, {"On", 1}});
    rr::Type<WrittenGauge>("WrittenGauge")
        .base<Behaviour>()
        .field("count", &WrittenGauge::count)
        .field("rate", &WrittenGauge::rate)
        .field("tint", &WrittenGauge::tint)
        .field("mode", &WrittenGauge::mode)
        .field("marks", &WrittenGauge::marks)
        .field("notches", &WrittenGauge::notches)
        .field("target", &WrittenGauge::target)
        .field("serial", &WrittenGauge::serial);
}
RR_REFLECT(WrittenLatch) {
    rr::Type<WrittenLatch>("WrittenLatch")
        .base<Behaviour>()
        .field("broken", &WrittenLatch::broken)
        .validate([](const WrittenLatch& l, rr::Validation& v) {
            if (l.broken) v.Error("is broken");
        });
}

namespace {
namespace fs = std::filesystem;
using rr::json;

class WrittenFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("rr_written_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "prefabs");
        fs::create_directories(dir / "scenes");
        Write("scenes/Startup.json", R"({"objects": []})");
        Write("scenes/Menu.json", R"({"objects": []})");
        Write("build.json", R"({"scenes": ["Startup", "Menu", "Yard"]})");
        rr::SetAssetDir(dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    std::string Path(const std::string& rel) const { return (dir / rel).string(); }
    /// Writes the yard scene and checks everything as --check does.
    bool Check(const std::string& yard) {
        Write("scenes/Yard.json", yard);
        rr::SetAssetDir(dir.string());  // prefabs are read again, as a new run reads them
        errors.clear();
        return rr::CheckAllScenes(errors);
    }
    std::string All() const {
        std::string s;
        for (auto& e : errors) s += e + "\n";
        return s;
    }
    fs::path dir;
    std::vector<std::string> errors;
    rrtest::CarriedStateGuard carried;
    World world;
};

std::string Gauge(const std::string& fields) {
    return R"({"objects": [{"name": "Post"}, {"name": "G", "components": [{"type": "WrittenGauge", )" + fields +
           "}]}]}";
}

TEST_F(WrittenFieldsTest, CheckRefusesAFieldWrittenWithItsDefaultWhateverItsSpelling) {
    struct Case {
        const char* fields;
        const char* error;  // after "file: /objects/1/components/0/"
    };
    const Case refused[] = {
        {R"("count": 3)", "count: WrittenGauge.count = 3 is its default; leave it out"},
        {R"("rate": 0.1)", "rate: WrittenGauge.rate = 0.1 is its default; leave it out"},
        {R"("tint": "#ffffff")", R"(tint: WrittenGauge.tint = "#ffffff" is its default; leave it out)"},
        {R"("tint": [1, 1, 1])", "tint: WrittenGauge.tint = [1,1,1] is its default; leave it out"},
        {R"("mode": "Off")", R"(mode: WrittenGauge.mode = "Off" is its default; leave it out)"},
        {R"("mode": 0)", "mode: WrittenGauge.mode = 0 is its default; leave it out"},
        {R"("marks": [])", "marks: WrittenGauge.marks = [] is its default; leave it out"},
        {R"("target": null)", "target: WrittenGauge.target = null is its default; leave it out"},
        {R"("enabled": true)", "enabled: WrittenGauge.enabled = true is its default; leave it out"},
        {R"("notches": [{"depth": 2, "name": "a"}])",
         "notches/0/depth: WrittenGaugeNotch.depth = 2 is its default; leave it out"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.fields);
        EXPECT_FALSE(Check(Gauge(c.fields)));
        ASSERT_EQ(errors.size(), 1u) << All();
        EXPECT_EQ(errors[0], Path("scenes/Yard.json") + ": /objects/1/components/0/" + c.error);
    }

    // What changes something passes: other values, a path to resolve.
    for (const char* fields : {R"("count": 4, "rate": 0.2, "tint": "#fffffe", "mode": "On", "marks": [3])",
                               R"("notches": [{"depth": 3}, {"name": "b"}], "target": "/Post", "enabled": false)"}) {
        SCOPED_TRACE(fields);
        EXPECT_TRUE(Check(Gauge(fields))) << All();
    }
    // So does the very value the instance is given, which no default-made instance shares.
    const int next = g_serials + 1;
    EXPECT_TRUE(Check(Gauge(R"("serial": )" + std::to_string(next)))) << All();

    // The game itself loads such data: a repeated default changes nothing in play.
    std::vector<std::string> loadErrors;
    EXPECT_TRUE(rr::LoadSceneJson(json::parse(Gauge(R"("count": 3)")), "yard.json", loadErrors));
}

TEST_F(WrittenFieldsTest, AnOverrideIsComparedWithWhatThePrefabGivesAndAPrefabIsNamedOnce) {
    Write("prefabs/Meter.json", R"({"name": "Meter", "components": [{"type": "WrittenGauge", "count": 7}]})");
    // Back to the class default is a change; the prefab's own value again is not.
    EXPECT_TRUE(Check(R"({"objects": [{"prefab": "Meter", "fields": {"WrittenGauge": {"count": 3}}}]})")) << All();
    EXPECT_FALSE(Check(R"({"objects": [{"name": "A"},
        {"prefab": "Meter", "fields": {"WrittenGauge": {"count": 7}}}]})"));
    ASSERT_EQ(errors.size(), 1u) << All();
    EXPECT_EQ(errors[0], Path("scenes/Yard.json") +
                             ": /objects/1/fields/WrittenGauge/count: WrittenGauge.count = 7 is what the prefab "
                             "already gives; leave it out");

    // A default inside a prefab is the prefab file's, named once however often it is used.
    Write("prefabs/Meter.json", R"({"name": "Meter", "components": [{"type": "WrittenGauge", "rate": 0.1}]})");
    EXPECT_FALSE(Check(R"({"objects": [{"prefab": "Meter"}, {"prefab": "Meter"}, {"name": "X",
        "children": [{"prefab": "Meter"}]}]})"));
    ASSERT_EQ(errors.size(), 1u) << All();
    EXPECT_EQ(errors[0], Path("prefabs/Meter.json") +
                             ": /components/0/rate: WrittenGauge.rate = 0.1 is its default; "
                             "leave it out");
}

TEST_F(WrittenFieldsTest, SceneChecksSeeAWholeSoundSceneAndWhereEachPartWasWritten) {
    Write("prefabs/Shed.json", R"({"name": "Shed", "children": [{"name": "Door",
        "components": [{"type": "WrittenLatch"}]}]})");
    std::vector<std::string> seen;
    rr::AddSceneCheck("probe", [&seen](rr::SceneCheck& scene) {
        seen.push_back(scene.file() + " " + std::to_string(scene.roots().size()));
        for (GameObject* root : scene.roots())
            if (root->name == "Yard") {
                GameObject* door = root->transform()->GetChild(0)->Find("Door")->gameObject();
                scene.Error(door, "the door");
                scene.Error(door->GetComponent<WrittenLatch>(), "the latch");
            }
    });
    const std::string yard = R"({"objects": [{"name": "Gate"},
        {"name": "Yard", "children": [{"prefab": "Shed", "name": "Big"}]}]})";
    EXPECT_FALSE(Check(yard));
    const std::string use = " (in the prefab used at " + Path("scenes/Yard.json") + ": /objects/1/children/0)";
    EXPECT_EQ(errors, (std::vector<std::string>{Path("prefabs/Shed.json") + ": /children/0" + use + ": the door",
                                                Path("prefabs/Shed.json") + ": /children/0/components/0" + use +
                                                    ": WrittenLatch: the latch"}));
    // Every scene of the build list, each whole; never a prefab checked on its own.
    EXPECT_EQ(seen, (std::vector<std::string>{Path("scenes/Startup.json") + " 0", Path("scenes/Menu.json") + " 0",
                                              Path("scenes/Yard.json") + " 2"}));

    // A scene whose components fail their own checks is not handed on.
    seen.clear();
    Write("prefabs/Shed.json", R"({"name": "Shed", "children": [{"name": "Door",
        "components": [{"type": "WrittenLatch", "broken": true}]}]})");
    EXPECT_FALSE(Check(yard));
    EXPECT_EQ(seen.size(), 2u) << "Startup and Menu only";
    EXPECT_NE(All().find("WrittenLatch: is broken"), std::string::npos) << All();

    // Every load runs them; one added under the same name replaces it, and they can be cleared.
    seen.clear();
    std::vector<std::string> loadErrors;
    EXPECT_TRUE(rr::LoadSceneJson(json::parse(R"({"objects": [{"name": "Lone"}]})"), "lone.json", loadErrors));
    EXPECT_EQ(seen, std::vector<std::string>{"lone.json 1"});
    rr::AddSceneCheck("probe", [&seen](rr::SceneCheck&) { seen.push_back("again"); });
    EXPECT_TRUE(rr::LoadSceneJson(json::parse(R"({"objects": []})"), "empty.json", loadErrors));
    EXPECT_EQ(seen.back(), "again");
    EXPECT_EQ(seen.size(), 2u);
    rr::ClearSceneChecks();
    EXPECT_TRUE(rr::LoadSceneJson(json::parse(R"({"objects": []})"), "empty.json", loadErrors));
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(loadErrors.empty());
}
}  // namespace
