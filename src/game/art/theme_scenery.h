#pragma once
// The countryside beyond the green hills: snowy and bare trees for winter, cacti, dry shrubs and
// boulders for the desert, and the skylines of both (dunes, table mountains, snow-capped peaks).
// Metres, y up; each model stands at its origin with its foot a little below y = 0, so it never
// shows a gap where it meets the ground.
#include "engine/render/mesh.h"

namespace art {
/// A conifer under snow, four tiers: slots 0 trunk, 1 needles, 2 the snow lying on each tier.
Mesh BuildSnowTree();
/// A leafless broad-leaved tree, a trunk forking into limbs and twigs: slot 0 bark.
Mesh BuildBareTree();
/// A tall ribbed cactus with two upturned arms: slot 0.
Mesh BuildCactus();
/// A low dry bush of a few lumpy clumps with twigs poking out: slot 0 (clumps shaded by vertex colour).
Mesh BuildShrub();
/// A boulder with a smaller one against it, faceted, sunk a little into the ground: slot 0.
Mesh BuildRock();
/// A sand dune 60 m across: a long windward slope up to a crest that curves round, a steep lee
/// behind it; uvs in metres / 8, like the hill.
Mesh BuildDune();
/// A table mountain of layered rock, 60 m across and 18 m high: a flat top, cliffs, a scree
/// apron; slot 0 (the strata in vertex colours).
Mesh BuildMesa();
/// A faceted mountain peak 60 m across and 24 m high: slots 0 rock, 1 snow above a ragged
/// snowline; uvs in metres / 8.
Mesh BuildPeak();
}  // namespace art
