// Reading level plans: a sound plan reads whole, and each fault of a bad one is refused with the
// plan file, the JSON pointer of the value and what is wrong, all faults of a plan in one pass.
#include "game/plan/plan_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using rr::json;

// The tests hand over plans already parsed, so this path serves as the label that must open each
// message.
const char* const kFile = "levels/07.json";

// One junction leading right, the station on the right branch.
json GoodPlan() {
    // Parsed anew on each call, so a test may alter its copy freely. Weather, time, sign, gap and
    // road offset are left out on purpose: the sound-plan test checks what they become when a plan
    // is silent. The fault table's pointers lead into this layout, so a moved or reordered entry
    // changes what they hit.
    return R"({
      "scene": "Railway Track7", "title": "Seven", "description": "A plan for the tests.",
      "theme": "green", "seed": 7,
      "main": {
        "track": [{"straight": 300}, {"curve": 30, "radius": 400, "side": "left"}, {"straight": 100}],
        "coins": [50],
        "junction": {
          "at": 250, "leadsOn": "right",
          "left": {"track": [{"curve": 30, "radius": 300, "side": "left"}]},
          "right": {"track": [{"straight": 600}], "coins": [100],
                    "signals": [{"at": 400, "sensor": 200, "road": {"at": 150, "side": "left"}}],
                    "station": {"at": 500}}
        }
      }
    })"_json;
}

std::vector<std::string> Errors(const json& plan) {
    plan::LevelPlan out;
    std::vector<std::string> errors;
    const bool read = plan::ReadLevelPlan(plan, kFile, out, errors);
    // Each plan that passes through here also checks that the return value and the list agree:
    // true exactly when nothing was reported. EXPECT is needed because ASSERT returns without a
    // value and would not compile in this function.
    EXPECT_EQ(read, errors.empty());
    return errors;
}

TEST(PlanReader, ASoundPlanReadsWhole) {
    plan::LevelPlan p;
    std::vector<std::string> errors;
    // The streamed part is evaluated only on failure, so front() is not reached when the list is
    // empty.
    ASSERT_TRUE(plan::ReadLevelPlan(GoodPlan(), kFile, p, errors)) << errors.front();
    EXPECT_EQ(p.scene, "Railway Track7");
    EXPECT_EQ(p.seed, 7u);
    // This and the next two values are not in the JSON; they are the defaults.
    EXPECT_EQ(p.weather, "clear");
    EXPECT_FALSE(p.night);
    EXPECT_TRUE(p.weatherButton);
    ASSERT_EQ(p.main.track.size(), 3u);
    // A curve's length is its arc: 30 degrees at 400 m.
    EXPECT_NEAR(p.main.track[1].length, 400 * 3.14159265f / 6, 0.01f);
    // 300 + 209.44 + 100, about 609.44 m. The junction faults below are measured against this end.
    EXPECT_NEAR(p.main.length, 300 + 400 * 3.14159265f / 6 + 100, 0.01f);
    ASSERT_TRUE(p.main.junction);
    const plan::Junction& j = *p.main.junction;
    EXPECT_EQ(j.leadsOn, plan::Side::right);
    // Addresses are compared: way() must give the branch held in the junction, not an equal copy.
    EXPECT_EQ(&j.way(), &j.right);
    EXPECT_EQ(j.sign, 120) << "the sign's usual warning distance";
    EXPECT_EQ(j.gap, 15) << "the right branch's usual distance after the left one";
    ASSERT_TRUE(j.right.station);
    EXPECT_EQ(j.right.station->at, 500);
    ASSERT_EQ(j.right.signals.size(), 1u);
    ASSERT_TRUE(j.right.signals[0].road);
    EXPECT_EQ(j.right.signals[0].road->side, plan::Side::left);
    EXPECT_EQ(j.right.signals[0].road->offset, 60);
}

struct Fault {
    const char* what;
    // An empty pointer needs a value that is not null, since the root has no last key to remove.
    const char* pointer;  // where the plan is changed (empty: the whole plan is replaced)
    json value;           // the new value (null: the key is removed)
    // Differs from `pointer` when a key is removed: without /main/track/1/side the message names
    // /main/track/1, the object that lacks it.
    const char* at;       // the pointer the message names
    const char* says;     // a part of the message
};

TEST(PlanReader, EachFaultIsRefusedWithTheFileAndThePointer) {
    // The numbers follow from GoodPlan. On the main line of about 609 m, a junction at 580 leaves
    // some 29 m to run on, and one at 100 would put its sign, 120 m ahead, at -20. On the right
    // branch of 600 m, a station at 580 leaves 20 m.
    const Fault faults[] = {
        {"an unknown key", "/colour", "red", "/colour", "unknown key 'colour'"},
        {"an unknown key of a junction", "/main/junction/lenght", 20, "/main/junction/lenght", "unknown key 'lenght'"},
        {"no title", "/title", nullptr, "/", "missing \"title\""},
        {"a title that is no text", "/title", 5, "/title", "expected a text"},
        {"a junction beyond the line's end", "/main/junction/at", 900, "/main/junction/at",
         "900 is beyond the end of the line"},
        {"a junction with no room to run on", "/main/junction/at", 580, "/main/junction/at", "does not fit"},
        {"a junction before its sign", "/main/junction/at", 100, "/main/junction/at", "does not fit"},
        {"a coin run past the end of the branch", "/main/junction/right/coins/0", 650, "/main/junction/right/coins/0",
         "beyond the end of the line (600 m)"},
        {"a curve too tight", "/main/track/1/radius", 20, "/main/track/1/radius", "outside 50 to"},
        {"a piece that is neither", "/main/track/2", json{{"bend", 4}}, "/main/track/2",
         "expected \"straight\" or \"curve\""},
        {"a curve without a side", "/main/track/1/side", nullptr, "/main/track/1", "missing \"side\""},
        {"no branch that leads on", "/main/junction/leadsOn", "up", "/main/junction/leadsOn",
         "expected one of left, right"},
        {"the station before a junction", "/main/station", json{{"at", 60}}, "/main/station",
         "the station must stand on the line the way on ends in"},
        {"no station where the way on ends", "/main/junction/right/station", nullptr, "/main/junction/right",
         "needs the \"station\""},
        {"a junction on a branch that does not lead on", "/main/junction/left/junction",
         json{{"at", 100}, {"leadsOn", "left"}}, "/main/junction/left/junction", "does not lead on"},
        {"a sensor after its signal", "/main/junction/right/signals/0/sensor", 450,
         "/main/junction/right/signals/0/sensor", "must come before its signal"},
        {"cloud by night", "/time", "night", "/weather", "no cloudy look by night"},
        {"a station too near the end", "/main/junction/right/station/at", 580, "/main/junction/right/station/at",
         "does not fit"},
        {"a negative seed", "/seed", -3, "/seed", "a whole number 0 or more"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        json plan = GoodPlan();
        const json::json_pointer where(f.pointer);
        // Null stands for removal, so a row cannot test a literal null. The erase goes by key in
        // the parent, which must therefore be an object, not an array. The assignment in the other
        // case creates a key that is missing, as the unknown-key rows need.
        if (f.value.is_null())
            plan[where.parent_pointer()].erase(where.back());
        else
            plan[where] = f.value;
        // Cloud by night needs the cloud as well as the night.
        if (std::string(f.pointer) == "/time") plan["weather"] = "cloudy";
        std::vector<std::string> errors = Errors(plan);
        // ASSERT, as errors.front() is read below; a plan that is not refused ends the whole table
        // here.
        ASSERT_FALSE(errors.empty()) << "not refused";
        // The closing colon makes the pointer match whole: "/main/track/1: " does not accept a
        // message about /main/track/1/side.
        const std::string prefix = std::string(kFile) + ": " + f.at + ": ";
        // One matching message is enough, because a single change may lead to further errors.
        bool found = false;
        for (const std::string& e : errors)
            found = found || (e.rfind(prefix, 0) == 0 && e.find(f.says) != std::string::npos);
        EXPECT_TRUE(found) << "expected " << prefix << "..." << f.says << "\n got: " << errors.front();
    }
}

TEST(PlanReader, EveryFaultOfAPlanIsReportedInOnePass) {
    json plan = GoodPlan();
    plan.erase("title");
    // The three faults sit at different depths, the root, the main line and a road inside a
    // branch, so the reader must carry on after each of them.
    plan["main"]["coins"][0] = -5;
    plan["main"]["junction"]["right"]["signals"][0]["road"]["side"] = "middle";
    std::vector<std::string> errors = Errors(plan);
    // Exactly three: a fault must not bring follow-up errors with it. The checks below also fix
    // the order, from the root inwards.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find(": /: missing \"title\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find(": /main/coins/0: -5 is before the start"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find(": /main/junction/right/signals/0/road/side: "), std::string::npos) << errors[2];
}
}  // namespace
