#include "engine/prefs/player_prefs.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/data_dir.h"

static_assert(sizeof(int) == 4, "prefs values are 32-bit integers");

namespace {

struct PrefsState {
    std::map<std::string, int> values;  // sorted, so files and dumps list keys in one order
    std::string dir;
    std::string path;  // empty: memory only
    bool dirty = false;
    bool errorReported = false;
    bool fileTrusted = false;  // the file at `path` was read back whole or written by us
};

PrefsState& S() {
    static PrefsState s;
    return s;
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string ErrnoText(int err) { return std::strerror(err); }

// ---------------------------------------------------------------- file format

std::string Serialize(const std::map<std::string, int>& values) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values) j[k] = v;
    // Replacing bad UTF-8 keeps a stray key from costing the player every other value.
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

/// Reads a prefs document; on failure `why` says what is wrong and `out` is untouched.
bool Parse(const std::string& text, std::map<std::string, int>& out, std::string& why) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        why = "not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    std::map<std::string, int> values;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const nlohmann::json& v = it.value();
        if (!v.is_number_integer()) {
            why = "value of \"" + it.key() + "\" is not an integer";
            return false;
        }
        bool inRange = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                                              : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
        if (!inRange) {
            why = "value of \"" + it.key() + "\" is out of range";
            return false;
        }
        values[it.key()] = static_cast<int>(v.get<int64_t>());
    }
    out.swap(values);
    return true;
}

enum class ReadResult { Missing, Good, Damaged };

ReadResult ReadPrefsFile(const std::string& path, std::map<std::string, int>& out, std::string& why) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        why = "cannot be read: " + ErrnoText(errno);
        return ReadResult::Damaged;
    }
    std::string text;
    char buf[8192];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = "cannot be read: " + ErrnoText(errno);
            close(fd);
            return ReadResult::Damaged;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return Parse(text, out, why) ? ReadResult::Good : ReadResult::Damaged;
}

/// Renames a damaged file to a free "<name>.damaged[.N]", so an earlier one is never lost.
/// Returns the new name, or empty when it could not be moved.
std::string MoveAside(const std::string& path) {
    std::string base = path + PlayerPrefs::kDamagedSuffix;
    std::string target = base;
    for (int n = 1; Exists(target); ++n) target = base + "." + std::to_string(n);
    if (rename(path.c_str(), target.c_str()) != 0) return "";
    return target;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

/// Writes text to path and forces it to the disk; errno tells why on failure.
bool WriteFileSynced(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    errno = err;
    return ok;
}

/// Makes the renames inside dir durable.
bool SyncDir(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot sync a folder; the renames are still in order there.
    bool ok = fsync(fd) == 0 || errno == EINVAL;
    int err = errno;
    close(fd);
    errno = err;
    return ok;
}

// ---------------------------------------------------------------- saving

void ReportSaveError(const std::string& what, int err) {
    PrefsState& s = S();
    if (s.errorReported) return;
    s.errorReported = true;
    Debug::LogError("PlayerPrefs: cannot save to " + s.dir + " (" + what + ": " + ErrnoText(err) +
                    "); values are kept in memory only");
}

bool Flush() {
    PrefsState& s = S();
    // A failed save is not retried every frame: the next change tries again.
    s.dirty = false;
    if (s.path.empty()) return true;
    if (!rr::EnsureDir(s.dir)) {
        ReportSaveError("cannot create the folder", errno);
        return false;
    }
    std::string tmp = s.path + ".tmp";
    if (!WriteFileSynced(tmp, Serialize(s.values))) {
        int err = errno;
        unlink(tmp.c_str());
        ReportSaveError("cannot write " + tmp, err);
        return false;
    }
    // Only a file we read back whole or wrote ourselves may become the backup. Between these two
    // renames only the backup exists, and Open falls back to it.
    if (s.fileTrusted && Exists(s.path)) {
        std::string bak = s.path + PlayerPrefs::kBackupSuffix;
        if (rename(s.path.c_str(), bak.c_str()) != 0) {
            int err = errno;
            unlink(tmp.c_str());
            ReportSaveError("cannot keep the backup " + bak, err);
            return false;
        }
    }
    if (rename(tmp.c_str(), s.path.c_str()) != 0) {
        int err = errno;
        unlink(tmp.c_str());
        ReportSaveError("cannot replace " + s.path, err);
        return false;
    }
    if (!SyncDir(s.dir)) {
        ReportSaveError("cannot sync the folder", errno);
        return false;
    }
    s.fileTrusted = true;
    s.errorReported = false;
    return true;
}

// ---------------------------------------------------------------- loading

/// Tries the backup after the main file was missing or damaged; returns what was used.
std::string LoadBackup(std::map<std::string, int>& values) {
    PrefsState& s = S();
    std::string bak = s.path + PlayerPrefs::kBackupSuffix;
    std::string why;
    switch (ReadPrefsFile(bak, values, why)) {
        case ReadResult::Good:
            return "using the backup";
        case ReadResult::Missing:
            return "using defaults";
        case ReadResult::Damaged: {
            std::string aside = MoveAside(bak);
            Debug::LogWarning("PlayerPrefs: backup " + bak + " is damaged too (" + why + ")" +
                              (aside.empty() ? "" : "; moved it to " + aside));
            return "using defaults";
        }
    }
    return "using defaults";
}

void Load() {
    PrefsState& s = S();
    std::map<std::string, int> values;
    std::string why;
    switch (ReadPrefsFile(s.path, values, why)) {
        case ReadResult::Good:
            s.fileTrusted = true;
            break;
        case ReadResult::Missing: {
            // A fresh folder has neither file. A backup alone means a save was cut short.
            if (!Exists(s.path + PlayerPrefs::kBackupSuffix)) break;
            std::string used = LoadBackup(values);
            Debug::LogWarning("PlayerPrefs: " + s.path + " is missing; " + used);
            s.dirty = true;
            break;
        }
        case ReadResult::Damaged: {
            std::string aside = MoveAside(s.path);
            std::string used = LoadBackup(values);
            Debug::LogWarning("PlayerPrefs: " + s.path + " is damaged (" + why + "); " +
                              (aside.empty() ? "could not move it aside" : "moved it to " + aside) + "; " + used);
            s.dirty = true;
            break;
        }
    }
    s.values.swap(values);
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    const auto& v = S().values;
    auto it = v.find(key);
    return it == v.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    PrefsState& s = S();
    auto [it, added] = s.values.try_emplace(key, value);
    if (!added && it->second == value) return;
    it->second = value;
    s.dirty = true;
}

bool PlayerPrefs::HasKey(const std::string& key) { return S().values.count(key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    if (S().values.erase(key)) S().dirty = true;
}

void PlayerPrefs::DeleteAll() {
    PrefsState& s = S();
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

bool PlayerPrefs::Save() { return Flush(); }

std::vector<std::string> PlayerPrefs::Keys() {
    std::vector<std::string> keys;
    keys.reserve(S().values.size());
    for (const auto& kv : S().values) keys.push_back(kv.first);
    return keys;
}

void PlayerPrefs::Open(const std::string& dir) {
    Close();
    PrefsState& s = S();
    s.dir = dir.empty() ? "." : dir;
    s.path = rr::JoinPath(s.dir, kFileName);
    s.errorReported = false;
    if (!rr::EnsureDir(s.dir)) {
        ReportSaveError("cannot create the folder", errno);
        return;
    }
    Load();
}

void PlayerPrefs::Close() {
    PrefsState& s = S();
    if (s.dirty) Flush();
    s.values.clear();
    s.dir.clear();
    s.path.clear();
    s.dirty = false;
    s.errorReported = false;
    s.fileTrusted = false;
}

void PlayerPrefs::Reset() { S() = PrefsState{}; }

std::string PlayerPrefs::Path() { return S().path; }

std::string PlayerPrefs::Dir() { return S().dir; }

void PlayerPrefs::FlushIfDirty() {
    if (S().dirty) Flush();
}
