#pragma once
// The program's one meeting point with engine modules whose full interface is still arriving
// (prefs, data folder, input, UI, application, ads). Each operation here is a single forwarding
// call once its module is in place; until then it does the simplest honest thing, noted per call.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

class GameObject;

namespace rr::glue {
/// Connects the pieces that need a program around them (placeholder prefs access, URL opener).
void Install(bool headless);

// ---- data folder and prefs ----
/// The default data folder: $XDG_DATA_HOME/railrun, else ~/.local/share/railrun.
std::string DefaultDataDir();
/// Opens the prefs store in `dir`; false with a message when it cannot be used.
bool OpenPrefs(const std::string& dir, std::string& error);
/// Every prefs key with its value, for the state dump.
nlohmann::json PrefsSnapshot();
/// Reads a prefs integer.
int PrefsGetInt(const std::string& key, int fallback);
/// Writes a prefs integer.
void PrefsSetInt(const std::string& key, int value);

// ---- input ----
/// True when `name` names a key the input module knows.
bool KnownKey(const std::string& name);
/// Queues a key edge for the next input step; false with a message for an unknown key.
bool QueueKey(const std::string& name, bool down, std::string& error);

// ---- user interface: act on an element as a pointer would ----
/// Press and release over the element: down, up, click.
bool UiClick(GameObject* go, std::string& error);
/// Pointer down on the element (held until UiRelease).
bool UiPress(GameObject* go, std::string& error);
/// Pointer up from the element.
bool UiRelease(GameObject* go, std::string& error);
/// A drag over the element by (dx, dy) canvas pixels, then its end.
bool UiDrag(GameObject* go, Vec2 delta, std::string& error);
/// Sets a slider's value as a drag on it would.
bool UiSetSlider(GameObject* go, float value, std::string& error);

// ---- application ----
/// True once the game asked to quit.
bool AppQuitting();
/// Frame-rate cap for windowed runs (<= 0: none).
int AppTargetFrameRate();

// ---- ads ----
/// The --ads settings file, kept for the ad service.
void SetAdsConfig(const std::string& file);
/// The --ads settings file given on the command line (empty: none).
const std::string& AdsConfig();
}  // namespace rr::glue
