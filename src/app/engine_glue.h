#pragma once
// The program's meeting point with the engine for scripts and the frame loop: script keys (queued
// to the engine's input like a keyboard's, unless a key delivery is installed), the game's quit
// request, frame-rate cap and the ad service settings (hooks the modules install). The UI actions
// of scripts live here too: they act on an element as a pointer would.
#include <functional>
#include <string>

#include "engine/core/math.h"

class GameObject;

namespace rr::glue {
// ---- keys ----
/// True when `name` names a key ("A", "7", "Space", "Escape", "Up", "F12", ...; any case).
bool KnownKey(const std::string& name);
/// Delivers a key edge to the input module: (key name, down, error) -> handled.
using KeyHook = std::function<bool(const std::string& key, bool down, std::string& error)>;
/// Installs (or, with an empty function, removes) the key delivery.
void SetKeyHook(KeyHook hook);
/// Queues a key edge for the next input step; false with a message for an unknown key. Without
/// a key delivery installed the edge goes to the engine's input queue, as a keyboard's would.
bool QueueKey(const std::string& name, bool down, std::string& error);

// ---- user interface: act on an element as a pointer would ----
// An element of a live canvas gets the UI system's made-up pointer events, hit test included, so
// an element on top takes them instead (an error: the step missed). Objects outside a canvas get
// the pointer hooks of their behaviours called directly.
/// Press and release over the element: down, up, click.
bool UiClick(GameObject* go, std::string& error);
/// Pointer down on the element (held until UiRelease).
bool UiPress(GameObject* go, std::string& error);
/// Pointer up from the element.
bool UiRelease(GameObject* go, std::string& error);
/// Down, a drag by (dx, dy) canvas pixels, end of drag, up.
bool UiDrag(GameObject* go, Vec2 delta, std::string& error);
/// Sets a value on the element: its first component with an operation "SetValue" taking a number,
/// else its first component with a field "value".
bool UiSetValue(GameObject* go, float value, std::string& error);

// ---- application ----
/// Asks whether the game wants to quit.
using QuitQuery = std::function<bool()>;
/// Installs (or removes) the quit query.
void SetQuitQuery(QuitQuery query);
/// True once the game asked to quit.
bool AppQuitting();
/// Reads the game's frame-rate cap for windowed runs (<= 0: none).
using FrameRateQuery = std::function<int()>;
/// Installs (or removes) the frame-rate query.
void SetFrameRateQuery(FrameRateQuery query);
/// The frame-rate cap for windowed runs (<= 0: none).
int AppTargetFrameRate();

// ---- ads ----
/// Keeps the --ads settings file for the ad service.
void SetAdsConfig(const std::string& file);
/// The --ads settings file given on the command line (empty: none).
const std::string& AdsConfig();
}  // namespace rr::glue
