// The scenery themes (assets/themes/*.json) that level plans dress their levels in: every file
// keeps to the one schema, names only prefabs that load and materials that are declared, its
// trees stand on the ground and keep to the room the level leaves them, and the looks differ at a
// glance: a ground, a sky and trees of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/codec.h"
#include "engine/reflect/load_context.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/world/world.h"

namespace fs = std::filesystem;

namespace {
// Where the ground plane of a level lies, and how far a theme's pieces may reach from where they
// stand: trees and groves keep a walkway clear beside the line, hills stay far from it.
constexpr float kGroundY = -0.42f;
constexpr float kTreeReach = 3.0f;
constexpr float kHillReach = 34.0f;

struct Theme {
    std::string name;
    rr::json data;
};

std::vector<Theme> LoadThemes() {
    std::vector<Theme> out;
    const fs::path dir = rr::Assets::PathOf("themes");
    if (!fs::is_directory(dir)) return out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        out.push_back({entry.path().stem().string(), rr::json::parse(in, nullptr, false)});
    }
    std::sort(out.begin(), out.end(), [](const Theme& a, const Theme& b) { return a.name < b.name; });
    return out;
}

class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        rr::Assets::Reset();
        themes = LoadThemes();
        // Built-in materials (the skies) count as declared; the rest must have a file, since a
        // missing file would quietly give plain white.
        for (const std::string& name : rr::Assets::Names<Material>()) builtins.insert(name);
    }
    // The material a "mat:NAME" value names, when it is declared.
    std::shared_ptr<Material> DeclaredMaterial(const rr::json& value) {
        if (!value.is_string()) return nullptr;
        const std::string s = value.get<std::string>();
        if (s.rfind("mat:", 0) != 0) return nullptr;
        const std::string name = s.substr(4);
        if (!builtins.count(name) && !fs::exists(rr::Assets::PathOf("materials/" + name + ".json"))) return nullptr;
        return rr::Assets::Find<Material>(name);
    }
    const Theme* Find(const std::string& name) const {
        for (const Theme& t : themes)
            if (t.name == name) return &t;
        return nullptr;
    }

    rrtest::CarriedStateGuard carried;
    World world;
    std::vector<Theme> themes;
    std::set<std::string> builtins;
};

bool IsNumber(const rr::json& j) { return j.is_number(); }
bool IsColour(const rr::json& j) {
    Color c;
    rr::LoadContext ctx;
    rr::ReadValue(j, c, ctx);
    return j.is_string() && ctx.errors.empty();
}
bool IsTriple(const rr::json& j, float lo, float hi) {
    if (!j.is_array() || j.size() != 3) return false;
    for (const auto& v : j)
        if (!v.is_number() || v.get<float>() < lo || v.get<float>() > hi) return false;
    return true;
}

TEST_F(ThemeTest, EveryThemeKeepsToTheSchema) {
    for (const char* name : {"green", "autumn", "winter", "desert"}) EXPECT_TRUE(Find(name)) << name << " is missing";
    const std::set<std::string> keys = {"ground",       "trees", "groves",   "hills",      "light",
                                        "ambientLight", "fog",   "fogColor", "fogDensity", "skybox"};
    for (const Theme& t : themes) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(t.data.is_object()) << "not a JSON object";
        std::set<std::string> seen;
        for (const auto& [key, value] : t.data.items()) {
            EXPECT_TRUE(keys.count(key)) << "unknown key " << key;
            seen.insert(key);
        }
        for (const std::string& key : keys) EXPECT_TRUE(seen.count(key)) << "no " << key;
        if (seen != keys) continue;

        auto ground = DeclaredMaterial(t.data["ground"]);
        ASSERT_TRUE(ground) << "ground: " << t.data["ground"].dump();
        EXPECT_EQ(ground->kind, MaterialKind::Lit);
        // A picture tiled many times over the plane, as the level's ground is.
        EXPECT_TRUE(ground->mainTexture);
        EXPECT_GT(ground->mainTextureScale.x, 10.0f);
        EXPECT_GT(ground->mainTextureScale.y, 10.0f);

        auto sky = DeclaredMaterial(t.data["skybox"]);
        ASSERT_TRUE(sky) << "skybox: " << t.data["skybox"].dump();
        EXPECT_EQ(sky->kind, MaterialKind::Sky);

        const rr::json& light = t.data["light"];
        ASSERT_TRUE(light.is_object());
        EXPECT_EQ(light.size(), 3u);
        ASSERT_TRUE(IsNumber(light["intensity"]));
        EXPECT_GT(light["intensity"].get<float>(), 0.5f);
        EXPECT_LT(light["intensity"].get<float>(), 2.0f);
        EXPECT_TRUE(IsColour(light["color"])) << light["color"].dump();
        // The sun above the horizon, shining down on the line.
        ASSERT_TRUE(IsTriple(light["rotation"], -360, 360)) << light["rotation"].dump();
        EXPECT_GE(light["rotation"][0].get<float>(), 15.0f);
        EXPECT_LE(light["rotation"][0].get<float>(), 75.0f);

        EXPECT_TRUE(IsTriple(t.data["ambientLight"], 0, 1)) << t.data["ambientLight"].dump();
        EXPECT_TRUE(t.data["fog"].is_boolean());
        EXPECT_TRUE(IsColour(t.data["fogColor"])) << t.data["fogColor"].dump();
        ASSERT_TRUE(IsNumber(t.data["fogDensity"]));
        EXPECT_GT(t.data["fogDensity"].get<float>(), 0.0f);
        EXPECT_LT(t.data["fogDensity"].get<float>(), 0.01f) << "the far end of the line would vanish";

        for (const char* list : {"trees", "groves", "hills"}) {
            const rr::json& names = t.data[list];
            ASSERT_TRUE(names.is_array()) << list;
            EXPECT_FALSE(names.empty()) << list;
            std::set<std::string> distinct;
            for (const auto& n : names) {
                ASSERT_TRUE(n.is_string()) << list << ": " << n.dump();
                distinct.insert(n.get<std::string>());
            }
            EXPECT_EQ(distinct.size(), names.size()) << list << " names a prefab twice";
        }
    }
}

// Where a prefab's models reach, standing at the origin: their lowest point and the farthest they
// reach out across the ground.
struct Footprint {
    float lowest = 1e9f, reach = 0;
    int models = 0;
};

TEST_F(ThemeTest, EveryPrefabLoadsWithAMaterialPerSlotStandsOnTheGroundAndKeepsToItsRoom) {
    std::set<std::string> checked;
    for (const Theme& t : themes) {
        for (const char* list : {"trees", "groves", "hills"}) {
            if (!t.data.is_object() || !t.data.contains(list) || !t.data[list].is_array()) continue;
            const bool hill = std::string(list) == "hills";
            for (const auto& n : t.data[list]) {
                if (!n.is_string()) continue;
                const std::string prefab = n.get<std::string>();
                SCOPED_TRACE(t.name + " " + list + " " + prefab);
                ASSERT_TRUE(fs::exists(rr::Assets::PathOf("prefabs/" + prefab + ".json"))) << "no such prefab";
                std::vector<std::string> errors;
                GameObject* g = rr::Instantiate(prefab, nullptr, errors);
                ASSERT_TRUE(g) << (errors.empty() ? "" : errors.front());
                EXPECT_TRUE(errors.empty()) << errors.front();
                Footprint f;
                for (MeshRenderer* r : g->GetComponentsInChildren<MeshRenderer>(true)) {
                    ASSERT_TRUE(r->mesh);
                    ++f.models;
                    ASSERT_EQ(static_cast<int>(r->materials.size()), r->mesh->subMeshCount()) << r->mesh->name;
                    for (const auto& m : r->materials) {
                        ASSERT_TRUE(m);
                        EXPECT_TRUE(builtins.count(m->name) ||
                                    fs::exists(rr::Assets::PathOf("materials/" + m->name + ".json")))
                            << "mat:" << m->name << " is not declared";
                    }
                    const Mat4 toWorld = r->transform()->localToWorldMatrix();
                    for (const Vec3& p : r->mesh->positions) {
                        const Vec3 w = Vec3(toWorld * Vec4(p, 1));
                        f.lowest = std::min(f.lowest, w.y);
                        f.reach = std::max(f.reach, glm::length(Vec2(w.x, w.z)));
                    }
                }
                EXPECT_GT(f.models, 0);
                // Its foot at the ground plane or a little into it: never floating above it.
                EXPECT_LE(f.lowest, kGroundY + 0.02f);
                EXPECT_GE(f.lowest, kGroundY - 0.6f);
                if (hill) {
                    EXPECT_LE(f.reach, kHillReach);
                    EXPECT_GT(f.reach, 20.0f) << "too small to be seen from the line";
                } else {
                    EXPECT_LE(f.reach, kTreeReach);
                    EXPECT_GT(f.reach, 0.5f);
                }
                checked.insert(prefab);
                world.DestroyImmediate(g);
            }
        }
    }
    EXPECT_GE(checked.size(), 12u);
    for (const std::string& l : Debug::Lines()) EXPECT_EQ(l.find("error"), std::string::npos) << l;
}

// The trees and groves of a theme, and the materials its ground and trees wear.
std::set<std::string> Names(const rr::json& theme, std::initializer_list<const char*> lists) {
    std::set<std::string> out;
    for (const char* list : lists)
        if (theme.contains(list) && theme[list].is_array())
            for (const auto& n : theme[list])
                if (n.is_string()) out.insert(n.get<std::string>());
    return out;
}

TEST_F(ThemeTest, TheLooksDifferAtAGlance) {
    ASSERT_GE(themes.size(), 4u);
    std::map<std::string, std::set<const Material*>> treeMaterials;
    for (const Theme& t : themes) {
        for (const std::string& prefab : Names(t.data, {"trees", "groves"})) {
            std::vector<std::string> errors;
            GameObject* g = rr::Instantiate(prefab, nullptr, errors);
            if (!g) continue;
            for (MeshRenderer* r : g->GetComponentsInChildren<MeshRenderer>(true))
                for (const auto& m : r->materials) treeMaterials[t.name].insert(m.get());
            world.DestroyImmediate(g);
        }
    }
    for (size_t a = 0; a < themes.size(); ++a)
        for (size_t b = a + 1; b < themes.size(); ++b) {
            const Theme &x = themes[a], &y = themes[b];
            SCOPED_TRACE(x.name + " vs " + y.name);
            ASSERT_TRUE(x.data.is_object() && y.data.is_object());
            // Its own ground, with its own picture.
            auto gx = DeclaredMaterial(x.data.value("ground", rr::json())),
                 gy = DeclaredMaterial(y.data.value("ground", rr::json()));
            ASSERT_TRUE(gx && gy);
            EXPECT_NE(gx, gy);
            EXPECT_NE(gx->mainTexture, gy->mainTexture);
            // Its own sky.
            EXPECT_NE(x.data.value("skybox", rr::json()), y.data.value("skybox", rr::json()));
            EXPECT_NE(x.data.value("fogColor", rr::json()), y.data.value("fogColor", rr::json()));
            // No tree prefab shared, and trees that do not all wear the same colours.
            std::set<std::string> tx = Names(x.data, {"trees", "groves"}), ty = Names(y.data, {"trees", "groves"});
            for (const std::string& p : tx) EXPECT_FALSE(ty.count(p)) << p << " is in both";
            const auto& mx = treeMaterials[x.name];
            const auto& my = treeMaterials[y.name];
            EXPECT_NE(mx, my);
            size_t own = 0;
            for (const Material* m : mx) own += !my.count(m) && m->name != "tree_trunk";
            EXPECT_GT(own, 0u) << "the trees wear nothing of their own";
        }
}
}  // namespace
