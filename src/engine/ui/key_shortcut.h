#pragma once
// A key that works a UI element as a pointer would: click a button, hold an element down for as
// long as the key is held (the brake), or step a slider by a fraction of its range, repeating while
// the key stays down. Key shortcuts run on real time, so they work while the game is paused.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

class GameObject;

/// Binds a key to a UI element (its own object unless `target` names another).
class KeyShortcut : public Behaviour {
public:
    /// What the key does to the element.
    enum class Action {
        Auto,   ///< Step for a Slider, Hold for an EventTrigger, otherwise Click
        Click,  ///< a pointer click on key down (Button)
        Hold,   ///< pointer down on key down, pointer up on key up (EventTrigger)
        Step,   ///< moves a Slider by `delta` of its range on key down, repeating while held
    };

    Key key = Key::None;           ///< the key, named in scene data ("W", "Up", "Space")
    Action action = Action::Auto;  ///< what the key does; Auto picks it from the element
    Ref<GameObject> target;        ///< the element worked; empty: this object
    float delta = 0.1f;            ///< step size, a fraction of the slider's range (negative steps down)
    float repeatDelay = 0.4f;      ///< real seconds held before a step repeats
    float repeatInterval = 0.1f;   ///< real seconds between repeated steps

    /// The element the key works (target, else this object).
    GameObject* element() const;
    /// The action after Auto is worked out from the element's components.
    Action EffectiveAction() const;
    /// True while a Hold shortcut keeps its element pressed.
    bool holding() const { return holding_; }
    /// Reads this frame's key edges and acts (called by the UI system at step 3 of a frame).
    void Poll();

    void OnEnable() override;
    void OnDisable() override;
    /// True when a pointer at the element's centre would reach it (no panel on top covers it).
    static bool Reachable(const GameObject* el);

private:
    void Step();
    void Release();
    bool holding_ = false;
    Ref<GameObject> held_;  // the element a Hold pressed, released even if `target` changes
    bool stepping_ = false;
    double nextRepeat_ = 0;
};
