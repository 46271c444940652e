#pragma once
// Pointer-event dispatch to UI elements. Each pointer event is hit-tested against the live
// graphics of every live root canvas (later siblings and children are on top); the event goes to
// the nearest object from the hit element upwards that handles it (so a button's label passes its
// clicks to the button, and a drag on a button inside a draggable panel moves the panel). A pointer
// remembers what it pressed: drags and the release go there even after the pointer has left it. A
// click is a release over the element that took the press.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/input.h"

class Canvas;
class Graphic;
class KeyShortcut;
class GameObject;

/// The user-interface event system.
class UiSystem {
public:
    /// Pointer id of the events key shortcuts send.
    static constexpr int kKeyPointerId = -1;
    /// Pointer ids of the events Click/Press/Drag/SetSlider make up start here.
    static constexpr int kFirstScriptPointerId = 1000;

    /// The pointer hooks of a behaviour.
    enum class Hook { Down, Up, Click, Drag, EndDrag };

    /// Forgets all state (a new world).
    static void Reset();
    /// Step 3 of a frame: sends this frame's pointer events to the topmost hit elements, then lets
    /// key shortcuts read this frame's keys.
    static void Dispatch();
    /// Handles one pointer event (screen pixels, origin bottom-left) at once.
    static void HandlePointer(int id, PointerPhase phase, Vec2 screenPos);

    /// The topmost graphic that pointers can hit at a screen point, or nullptr.
    static Graphic* Raycast(Vec2 screenPos);
    /// Pointer movement (canvas pixels) after which a press that a drag handler elsewhere takes
    /// over is cancelled: no click, the pressed element gets its pointer up at once.
    static constexpr float kDragCancelDistance = 10;

    /// The object that handles the given hooks (kHook… bits) for a hit graphic: the graphic's own
    /// object or its nearest ancestor inside the canvas with a live behaviour overriding one of
    /// them; nullptr when none does.
    static GameObject* ReceiverOf(const Graphic* hit, unsigned hooks = kHookPointer);
    /// Live root canvases, bottom first.
    static std::vector<Canvas*> Canvases();
    /// Every live graphic of the live root canvases in drawing order (bottom first).
    static std::vector<Graphic*> DrawOrder();
    /// The object a pointer pressed and still holds, or nullptr.
    static GameObject* PressedBy(int pointerId);

    /// Sends one pointer hook to the live behaviours of an object that override it.
    static void Send(GameObject* receiver, Hook hook, const PointerEventData& e);
    /// Sends a hook to an element directly (no hit test), at its centre: key shortcuts use this.
    static void SendToElement(GameObject* go, Hook hook, int pointerId);
    /// Sends down, up and click to an element directly, at its centre.
    static void SendClickToElement(GameObject* go, int pointerId);

    // Made-up pointer events at an element (tests and the script runner). Each goes through the
    // hit test like a real pointer, so an element on top takes the event instead. They return true
    // when the event reached `go`: it landed on go, on a child of go, on the element go sits on
    // (a label that lets pointers through), or on something whose events go receives.
    /// Presses and releases at the element's centre.
    static bool Click(GameObject* go);
    /// Presses at the element's centre and keeps the pointer down until Release.
    static bool Press(GameObject* go);
    /// Releases the pointer that Press put down on this element; false when there is none.
    static bool Release(GameObject* go);
    /// Presses at the centre, moves by delta (canvas pixels) and releases there.
    static bool Drag(GameObject* go, Vec2 delta);
    /// Presses and releases on a Slider at the point of this value along it.
    static bool SetSlider(GameObject* go, float value);

    // Registration, by the components themselves.
    /// A canvas became live.
    static void AddCanvas(Canvas* c);
    /// A canvas stopped being live.
    static void RemoveCanvas(Canvas* c);
    /// A key shortcut became live.
    static void AddShortcut(KeyShortcut* k);
    /// A key shortcut stopped being live.
    static void RemoveShortcut(KeyShortcut* k);
};
