#include "engine/ui/key_shortcut.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

RR_REFLECT(KeyShortcut) {
    rr::Enum<KeyShortcut::Action>("KeyShortcut.Action", {{"click", 0}, {"hold", 1}, {"step", 2}});
    rr::Type<KeyShortcut>("KeyShortcut")
        .base<Behaviour>()
        .field("key", &KeyShortcut::key)
        .field("action", &KeyShortcut::action)
        .field("delta", &KeyShortcut::delta)
        .field("repeatDelay", &KeyShortcut::repeatDelay)
        .field("repeatInterval", &KeyShortcut::repeatInterval);
}

void KeyShortcut::OnEnable() { UiSystem::AddShortcut(this); }

void KeyShortcut::OnDisable() {
    UiSystem::RemoveShortcut(this);
    // A key released while we were off must not leave the element pressed for good.
    if (holding_) UiSystem::SendToElement(gameObject(), UiSystem::Hook::Up, UiSystem::kKeyPointerId);
    holding_ = false;
    stepping_ = false;
}

void KeyShortcut::Step() {
    Slider* s = GetComponent<Slider>();
    if (!s || !s->isActiveAndEnabled() || !s->interactable) return;
    float d = delta * (s->maxValue - s->minValue);
    // A whole-number slider moves by at least one, or a small step would round away to nothing.
    if (s->wholeNumbers && d != 0) d = std::copysign(std::max(1.0f, std::round(std::fabs(d))), d);
    s->SetValue(s->value() + d);
}

void KeyShortcut::Poll() {
    if (key == Key::None) return;
    bool down = Input::GetKeyDown(key);
    bool up = Input::GetKeyUp(key);
    bool held = Input::GetKey(key);
    Ref<KeyShortcut> self(this);
    switch (action) {
        case Action::Click:
            if (down) UiSystem::SendClickToElement(gameObject(), UiSystem::kKeyPointerId);
            break;
        case Action::Hold:
            // A release and a new press may both fall in one frame: release first.
            if (holding_ && up) {
                holding_ = false;
                UiSystem::SendToElement(gameObject(), UiSystem::Hook::Up, UiSystem::kKeyPointerId);
                if (!self) return;
            }
            if (down && !holding_) {
                holding_ = true;
                UiSystem::SendToElement(gameObject(), UiSystem::Hook::Down, UiSystem::kKeyPointerId);
                if (!self) return;
            }
            if (holding_ && !held) {
                holding_ = false;
                UiSystem::SendToElement(gameObject(), UiSystem::Hook::Up, UiSystem::kKeyPointerId);
            }
            break;
        case Action::Step:
            if (down) {
                Step();
                if (!self) return;
                stepping_ = held;
                nextRepeat_ = Time::unscaledTime + repeatDelay;
            } else if (stepping_ && held) {
                if (repeatInterval <= 0) break;
                while (Time::unscaledTime + 1e-9 >= nextRepeat_) {
                    Step();
                    if (!self) return;
                    nextRepeat_ += repeatInterval;
                }
            }
            if (!held) stepping_ = false;
            break;
    }
}
