#pragma once
// What a script does with the game's controls, as a player's hands would: key edges queued to the
// engine's input like a keyboard's, and presses, clicks, drags and slider values on UI elements.
#include <string>

#include "engine/core/math.h"

class GameObject;

namespace rr::player {
// ---- keys ----
/// True when `name` names a key ("A", "7", "Space", "Escape", "Up", "F12", ...; any case).
bool KnownKey(const std::string& name);
/// Queues a key edge for the next input step, as a keyboard's would be; false with a message for
/// an unknown key.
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
}  // namespace rr::player
