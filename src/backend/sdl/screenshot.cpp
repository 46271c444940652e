/*
 * Saves pixel buffers as PNG files and picks unused, time-stamped names for them. The two
 * functions share no state: a path from NewScreenshotPath can be passed to WritePng, which reports
 * failure through its error text.
 */
#include "backend/sdl/screenshot.h"

// Compiled here, private to this file, so no other copy of stb in the program can clash.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace rr::sdl {
namespace {
bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}
}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    const size_t row = static_cast<size_t>(width) * 4;
    // Extra bytes are accepted, too few are refused. The size checks come first, so a negative
    // width never reaches the row arithmetic.
    if (width <= 0 || height <= 0 || rgba.size() < row * static_cast<size_t>(height)) {
        error = "no picture to save";
        return false;
    }
    std::vector<uint8_t> flipped(row * static_cast<size_t>(height));
    // PNG stores the top row first: with height 3, output row 0 is input row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * row], &rgba[static_cast<size_t>(height - 1 - y) * row], row);
    // Cleared so that an old error is not reported as the reason.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    return true;
}

std::string NewScreenshotPath(const std::string& dir) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = (dir.empty() ? std::string(".") : dir) + "/railrun-" + stamp;
    std::string path = base + ".png";
    // The first clash gets "-2", the next "-3".
    for (int n = 2; Exists(path); ++n) path = base + "-" + std::to_string(n) + ".png";
    return path;
}
}  // namespace rr::sdl
