#pragma once
// The game's pictures, all drawn in code: wagon liveries, ground textures and the HUD icons.
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace art {
/// Number of wagon liveries ("tex:livery0" …).
constexpr int kLiveryCount = 4;
/// Side of a livery picture, texels.
constexpr int kLiverySize = 128;
/// Side of a ground picture (grass, autumn grass, snow, sand, ballast), texels.
constexpr int kGroundSize = 128;
/// Side of a HUD icon, texels.
constexpr int kIconSize = 128;
/// Side of the speedometer dial, texels.
constexpr int kDialSize = 256;
/// The speedometer needle, texels: narrow and tall, pointing up from its hub.
constexpr int kNeedleWidth = 32, kNeedleHeight = 128;

/// Livery `index` (0–3): a body colour with bands and stripes, v running from the skirt (0) to the roofline (1).
Texture MakeLivery(int index);
/// Names of the locomotive paints beside the liveries ("paint_night", "paint_orange").
std::vector<std::string> PaintNames();
/// A locomotive paint by name, laid out like a livery (same size, v from skirt to roofline).
Texture MakePaint(const std::string& name);
/// Tileable grass.
Texture MakeGrass();
/// Tileable late-season grass: dry and brownish, strewn with fallen orange, red and yellow leaves.
Texture MakeAutumnGrass();
/// Tileable snow: soft blue-grey drifts on white, with glints.
Texture MakeSnow();
/// Tileable sand: warm grains in wind ripples.
Texture MakeSand();
/// Tileable ballast stones.
Texture MakeBallast();

/// Names of the icons MakeIcon draws ("icon_pause", …, "coin_icon").
std::vector<std::string> IconNames();
/// A HUD icon by name: white on transparent (tinted by the UI), except the coloured coin.
Texture MakeIcon(const std::string& name);
/// The speedometer dial: 0 to 180 over a 270° sweep, the needle's hub at the centre.
Texture MakeSpeedometerDial();
/// The needle, hub near the bottom (pivot at 0.5, 0.09 of its size).
Texture MakeSpeedometerNeedle();
}  // namespace art
