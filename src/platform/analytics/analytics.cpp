#include "platform/analytics/analytics.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/time.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/player_prefs.h"

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& what, int err) {
    throw std::runtime_error("Analytics: cannot write " + path + " (" + what + ": " + std::strerror(err) + ")");
}

}  // namespace

std::string Analytics::FilePath() {
    // The prefs store is opened on the data folder at start-up, so it is the one that knows it.
    std::string dir = PlayerPrefs::Dir();
    return dir.empty() ? std::string() : rr::JoinPath(dir, kFileName);
}

void Analytics::LogEvent(const std::string& name) {
    std::string path = FilePath();
    // Without a data folder (a store in memory only) nothing of the run is kept, events included.
    if (path.empty()) return;

    nlohmann::json event = {{"event", name}, {"frame", Time::frameCount}, {"time", Time::unscaledTime}};
    // A name that is not valid UTF-8 still gets its line rather than losing the event.
    std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    // The folder may have been removed while the game ran; prefs recreate it too.
    if (!rr::EnsureDir(PlayerPrefs::Dir())) Fail(path, "cannot create its folder", errno);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) Fail(path, "open failed", errno);
    // One write of the whole line keeps lines whole even if another process appends too. Once
    // write returns the line is the kernel's, so killing the game cannot lose it; no fsync, which
    // would stall a frame for every event.
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            close(fd);
            Fail(path, "write failed", err);
        }
        done += static_cast<size_t>(n);
    }
    if (close(fd) != 0) Fail(path, "close failed", errno);
}
