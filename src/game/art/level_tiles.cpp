#include "game/art/level_tiles.h"

#include <cmath>

#include "game/art/sdf_painter.h"

namespace art {
namespace {
Color Rgb(int r, int g, int b, float a = 1) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, a}; }

struct TileColours {
    Color lip, face, top, rim;
};

// A raised tile: the darker lip shows below the face, the face is one plain colour through the
// middle, and its top edge catches the light. Every change of colour up the tile happens inside
// the border, so a nine-slice stretch keeps it crisp.
Texture Tile(const TileColours& c) {
    Painter p(kLevelTileSize, kLevelTileSize);
    const float edge = 0.97f, radius = 0.36f, lip = 0.16f;
    const float band = 1.0f - 2.0f * static_cast<float>(kLevelTileBorder) / kLevelTileSize;  // top of the plain middle
    p.Paint([=](Vec2 q) { return RoundBox(q, {0, 0}, {edge, edge}, radius); }, c.lip);
    p.Paint(
        [=](Vec2 q) {
            return RoundBox(q, {0, lip * 0.5f}, {edge, edge - lip * 0.5f}, radius);
        },
        [=](Vec2 q) {
            const float t = std::clamp((q.y - band - 0.05f) / 0.2f, 0.0f, 1.0f);
            return Color{c.face.r + (c.top.r - c.face.r) * t, c.face.g + (c.top.g - c.face.g) * t,
                         c.face.b + (c.top.b - c.face.b) * t, 1};
        });
    // A thin light rim just inside the top edge.
    p.Paint(
        [=](Vec2 q) {
            const float outer = RoundBox(q, {0, lip * 0.5f}, {edge, edge - lip * 0.5f}, radius);
            return std::max({outer + 0.02f, -(outer + 0.07f), 0.72f - q.y});
        },
        c.rim);
    return p.Finish();
}

// Track seen from above: sleepers across, two rails along, rounded off at both ends.
Texture Rail(const Color& sleeper, const Color& sleeperEdge, const Color& rail, const Color& railEdge) {
    Painter p(kLevelRailWidth, kLevelRailHeight);
    const float half = p.halfWidth() - 0.12f;
    for (float x = -half + 0.3f; x <= half - 0.25f; x += 0.78f) {
        p.Paint([=](Vec2 q) { return RoundBox(q, {x, 0}, {0.2f, 0.86f}, 0.08f); }, sleeperEdge);
        p.Paint([=](Vec2 q) { return RoundBox(q, {x, 0.03f}, {0.15f, 0.8f}, 0.06f); }, sleeper);
    }
    for (float y : {-0.42f, 0.42f}) {
        p.Paint([=](Vec2 q) { return RoundBox(q, {0, y}, {half, 0.13f}, 0.13f); }, railEdge);
        p.Paint([=](Vec2 q) { return RoundBox(q, {0, y + 0.02f}, {half - 0.03f, 0.08f}, 0.08f); }, rail);
    }
    return p.Finish();
}

Texture Open() { return Tile({Rgb(14, 122, 128), Rgb(30, 186, 178), Rgb(92, 222, 206), Rgb(196, 250, 240)}); }
Texture Locked() { return Tile({Rgb(104, 110, 120), Rgb(162, 168, 178), Rgb(190, 196, 204), Rgb(226, 230, 236)}); }
Texture RailOpen() { return Rail(Rgb(168, 112, 64), Rgb(104, 66, 38), Rgb(228, 234, 242), Rgb(110, 118, 130)); }
Texture RailLocked() { return Rail(Rgb(150, 152, 158), Rgb(104, 106, 112), Rgb(204, 206, 210), Rgb(120, 122, 128)); }

struct LevelTile {
    const char* name;
    Texture (*make)();
};
const LevelTile kTiles[] = {{"level_open", &Open},
                            {"level_locked", &Locked},
                            {"level_rail_open", &RailOpen},
                            {"level_rail_locked", &RailLocked}};
}  // namespace

std::vector<std::string> LevelTileNames() {
    std::vector<std::string> out;
    for (const LevelTile& t : kTiles) out.push_back(t.name);
    return out;
}

Texture MakeLevelTile(const std::string& name) {
    for (const LevelTile& t : kTiles)
        if (name == t.name) return t.make();
    return Texture(kLevelTileSize, kLevelTileSize, Color{1, 1, 1, 0});
}
}  // namespace art
