#pragma once
// The two locomotives beside the diesel: an electric with a cab at each end and a streamlined
// high-speed power car. Both keep the diesel's measures exactly: 16 m over the buffers, origin at
// rail height in the middle, +z forward with the cab (or nose) there, the buffers where every wagon
// meets them, and the same slots: 0 body (livery uvs, see ProjectLivery), 1 frame, bogies and
// fittings, 2 glass and lamps.
#include "engine/render/mesh.h"

namespace art {
/// A boxy electric locomotive: a cab at each end under raked windscreens, roof gear and two pantographs.
Mesh BuildElectricLocomotive();
/// A high-speed power car: a long sloping nose at +z with a wrap-round windscreen, skirts, a flat rear end.
Mesh BuildExpressLocomotive();
}  // namespace art
