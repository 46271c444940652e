#pragma once
// Screenshots as PNG files.
#include <cstdint>
#include <string>
#include <vector>

namespace rr::sdl {
/// Writes RGBA pixels (bottom row first, as OpenGL reads them) to a PNG file; false with a message.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp,
              std::string& error);
/// A file name in `dir` for a new screenshot, from the local time ("railrun-20250101-120000.png"),
/// numbered when that name is taken.
std::string NewScreenshotPath(const std::string& dir);
}  // namespace rr::sdl
