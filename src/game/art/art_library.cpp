/*
 * Binds asset names to the functions that generate them. Makers is the one table of models:
 * MeshList copies its names and slot counts, and RegisterArt hands its functions to the engine.
 * Pictures have no such table, so TextureList and RegisterArt each walk the same name lists and
 * must be kept in step. A static object runs RegisterArt at start-up.
 */
#include "game/art/art_library.h"

#include <functional>

#include "engine/audio/audio_clip.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "game/art/art_textures.h"
#include "game/art/level_tiles.h"
#include "game/art/locomotives.h"
#include "game/art/menu_icons.h"
#include "game/art/menu_stage.h"
#include "game/art/mode_pictures.h"
#include "game/art/rolling_stock.h"
#include "game/art/scenery.h"
#include "game/art/sound_bank.h"
#include "game/art/theme_scenery.h"

namespace art {
namespace {
// Keeps the slot count beside the function, so it can be listed without building the mesh; it has
// to match the number of index ranges the function produces.
struct MeshMaker {
    MeshInfo info;
    std::function<Mesh()> make;
};

// The table is a function-local static, built on the first call. That makes it ready for
// g_registrar during static initialisation, whatever was constructed before.
const std::vector<MeshMaker>& Makers() {
    static const std::vector<MeshMaker> makers = {
        {{"locomotive", 3}, &BuildLocomotive},
        {{"locomotive_electric", 3}, &BuildElectricLocomotive},
        {{"locomotive_express", 3}, &BuildExpressLocomotive},
        {{"coach", 2}, &BuildCoach},
        {{"boxcar", 2}, &BuildBoxcar},
        {{"coil_wagon", 3}, &BuildCoilWagon},
        {{"tanker", 2}, &BuildTanker},
        {{"station", 3}, &BuildStation},
        {{"display_stand", 2}, &BuildDisplayStand},
        {{"depot_hall", 4}, &BuildDepotHall},
        {{"buffer_stop", 2}, &BuildBufferStop},
        {{"signal", 2}, &BuildSignal},
        {{"tree", 2}, &BuildTree},
        {{"tree_round", 2}, &BuildRoundTree},
        {{"tree_snow", 3}, &BuildSnowTree},
        {{"tree_bare", 1}, &BuildBareTree},
        {{"cactus", 1}, &BuildCactus},
        {{"shrub", 1}, &BuildShrub},
        {{"rock", 1}, &BuildRock},
        {{"coin", 1}, &BuildCoin},
        {{"hill", 1}, &BuildHill},
        {{"dune", 1}, &BuildDune},
        {{"mesa", 1}, &BuildMesa},
        {{"peak", 2}, &BuildPeak},
        {{"arrow", 1}, [] { return BuildArrow(true); }},
        {{"arrow_left", 1}, [] { return BuildArrow(false); }},
        {{"sleeper", 1}, &BuildSleeper},
        {{"rail", 1}, &BuildRail},
    };
    return makers;
}

// Constructing g_registrar does the registration as a side effect. This happens during static
// initialisation, so RegisterArt must not rely on globals of other source files that may not be
// constructed yet.
struct Registrar {
    Registrar() { RegisterArt(); }
} g_registrar;
}  // namespace

const std::vector<MeshInfo>& MeshList() {
    // Filled once from Makers in table order; the returned reference stays valid for later calls.
    static const std::vector<MeshInfo> list = [] {
        std::vector<MeshInfo> out;
        for (const MeshMaker& m : Makers()) out.push_back(m.info);
        return out;
    }();
    return list;
}

// Builds a fresh list on each call. Livery numbers start at 0, so the last one is kLiveryCount -
// 1.
std::vector<std::string> TextureList() {
    std::vector<std::string> out;
    for (int i = 0; i < kLiveryCount; ++i) out.push_back("livery" + std::to_string(i));
    for (const std::string& paint : PaintNames()) out.push_back(paint);
    // These names are written out again in RegisterArt. A name added only here would be listed
    // without a generator, and one added only there would work but be missing from the list.
    out.insert(out.end(), {"grass", "grass_autumn", "snow", "sand", "ballast", "speedometer", "speedometer_needle"});
    for (const std::string& icon : IconNames()) out.push_back(icon);
    for (const std::string& icon : MenuIconNames()) out.push_back(icon);
    for (const std::string& picture : ModePictureNames()) out.push_back(picture);
    for (const std::string& tile : LevelTileNames()) out.push_back(tile);
    return out;
}

void RegisterArt() {
    // Names are registered without their "mesh:" prefix, just as MeshList reports them.
    for (const MeshMaker& m : Makers()) rr::RegisterMeshGenerator(m.info.name, m.make);

    // The index is captured by value because the generator runs later, on first use, when the loop
    // variable no longer exists.
    for (int i = 0; i < kLiveryCount; ++i)
        rr::RegisterTextureGenerator("livery" + std::to_string(i), [i] { return MakeLivery(i); });
    // The name is copied into the generator: PaintNames returns a temporary list that is destroyed
    // when the loop ends, so a captured reference would dangle. The name loops below copy for the
    // same reason.
    for (const std::string& paint : PaintNames())
        rr::RegisterTextureGenerator(paint, [paint] { return MakePaint(paint); });
    rr::RegisterTextureGenerator("grass", &MakeGrass);
    rr::RegisterTextureGenerator("grass_autumn", &MakeAutumnGrass);
    rr::RegisterTextureGenerator("snow", &MakeSnow);
    rr::RegisterTextureGenerator("sand", &MakeSand);
    rr::RegisterTextureGenerator("ballast", &MakeBallast);
    rr::RegisterTextureGenerator("speedometer", &MakeSpeedometerDial);
    rr::RegisterTextureGenerator("speedometer_needle", &MakeSpeedometerNeedle);
    for (const std::string& icon : IconNames()) rr::RegisterTextureGenerator(icon, [icon] { return MakeIcon(icon); });
    for (const std::string& icon : MenuIconNames())
        rr::RegisterTextureGenerator(icon, [icon] { return MakeMenuIcon(icon); });
    for (const std::string& picture : ModePictureNames())
        rr::RegisterTextureGenerator(picture, [picture] { return MakeModePicture(picture); });
    for (const std::string& tile : LevelTileNames())
        rr::RegisterTextureGenerator(tile, [tile] { return MakeLevelTile(tile); });

    // Sounds appear in neither MeshList nor TextureList; their names are given only here.
    rr::RegisterClipGenerator("engine", &MakeEngineHum);
    rr::RegisterClipGenerator("horn", &MakeHorn);
    rr::RegisterClipGenerator("coin", &MakeCoinChime);
    rr::RegisterClipGenerator("crash", &MakeCrash);
    rr::RegisterClipGenerator("chime", &MakeChime);
    rr::RegisterClipGenerator("rain", &MakeRain);
}
}  // namespace art
