#pragma once
// A key that works a UI element on its own object as a pointer would: click a button, hold an
// element down for as long as the key is held, or step a slider (repeating while held).
#include "engine/core/component.h"
#include "engine/input/input.h"

/// Binds a key to the UI element on this object.
class KeyShortcut : public Behaviour {
public:
    /// What the key does to the element.
    enum class Action {
        Click,  ///< a pointer click on key down (Button)
        Hold,   ///< pointer down on key down, pointer up on key up (EventTrigger)
        Step,   ///< moves a Slider by `delta` of its range on key down, repeating while held
    };

    Key key = Key::None;
    Action action = Action::Click;
    float delta = 0.1f;            ///< step size, a fraction of the slider's range (negative steps down)
    float repeatDelay = 0.35f;     ///< real seconds held before a step repeats
    float repeatInterval = 0.08f;  ///< real seconds between repeated steps

    /// True while a Hold shortcut keeps its element pressed.
    bool holding() const { return holding_; }
    /// Reads this frame's key edges and acts (called by the UI system at step 3 of a frame).
    void Poll();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Step();
    bool holding_ = false;
    bool stepping_ = false;
    double nextRepeat_ = 0;
};
