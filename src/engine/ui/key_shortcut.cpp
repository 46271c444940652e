#include "engine/ui/key_shortcut.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

RR_REFLECT(KeyShortcut) {
    rr::Enum<KeyShortcut::Action>("KeyShortcut.Action", {{"Auto", 0}, {"Click", 1}, {"Hold", 2}, {"Step", 3}});
    rr::Type<KeyShortcut>("KeyShortcut")
        .base<Behaviour>()
        .field("key", &KeyShortcut::key)
        .field("action", &KeyShortcut::action)
        .field("target", &KeyShortcut::target)
        .field("delta", &KeyShortcut::delta)
        .field("repeatDelay", &KeyShortcut::repeatDelay)
        .field("repeatInterval", &KeyShortcut::repeatInterval);
}

GameObject* KeyShortcut::element() const {
    if (GameObject* t = target.get()) return t;
    return gameObject();
}

KeyShortcut::Action KeyShortcut::EffectiveAction() const {
    if (action != Action::Auto) return action;
    GameObject* el = element();
    if (el && el->GetComponent<Slider>()) return Action::Step;
    if (el && el->GetComponent<EventTrigger>()) return Action::Hold;
    return Action::Click;
}

void KeyShortcut::OnEnable() { UiSystem::AddShortcut(this); }

void KeyShortcut::OnDisable() {
    UiSystem::RemoveShortcut(this);
    // A key released while we were off must not leave the element pressed for good.
    Release();
    stepping_ = false;
}

void KeyShortcut::Release() {
    if (!holding_) return;
    holding_ = false;
    GameObject* el = held_.get();
    held_ = nullptr;
    if (el) UiSystem::SendToElement(el, UiSystem::Hook::Up, UiSystem::kKeyPointerId);
}

void KeyShortcut::Step() {
    GameObject* el = element();
    Slider* s = el ? el->GetComponent<Slider>() : nullptr;
    if (!s || !s->isActiveAndEnabled() || !s->interactable) return;
    float d = delta * (s->maxValue - s->minValue);
    // A whole-number slider moves by at least one, or a small step would round away to nothing.
    if (s->wholeNumbers && d != 0) d = std::copysign(std::max(1.0f, std::round(std::fabs(d))), d);
    s->SetValue(s->value() + d);
}

bool KeyShortcut::Reachable(const GameObject* el) {
    const Graphic* hit = UiSystem::Raycast(RectTransform::ScreenRectOf(el).center());
    // Nothing there to take a pointer (an element without a picture of its own): nothing covers it.
    if (!hit) return true;
    for (const Transform* t = hit->gameObject()->transform(); t; t = t->parent())
        if (t->gameObject() == el) return true;
    return UiSystem::ReceiverOf(hit) == el;
}

void KeyShortcut::Poll() {
    if (key == Key::None) return;
    const bool down = Input::GetKeyDown(key);
    const bool up = Input::GetKeyUp(key);
    const bool held = Input::GetKey(key);
    GameObject* el = element();
    // An element that is switched off, or covered by a panel on top of it, takes no key, as it would
    // take no pointer. Only a press asks (the hit test is not for every frame).
    const bool usable = down && el && !el->destroyed() && el->activeInHierarchy() && Reachable(el);
    Ref<KeyShortcut> self(this);
    switch (EffectiveAction()) {
        case Action::Auto:
        case Action::Click:
            if (down && usable) UiSystem::SendClickToElement(el, UiSystem::kKeyPointerId);
            break;
        case Action::Hold:
            // A release and a new press may both fall in one frame: release first.
            if (holding_ && up) {
                Release();
                if (!self) return;
            }
            if (down && !holding_ && usable) {
                holding_ = true;
                held_ = el;
                UiSystem::SendToElement(el, UiSystem::Hook::Down, UiSystem::kKeyPointerId);
                if (!self) return;
            }
            // A tap (down and up in one frame) still presses and releases.
            if (holding_ && !held) Release();
            break;
        case Action::Step:
            if (down) {
                Step();
                if (!self) return;
                stepping_ = held;
                nextRepeat_ = Time::unscaledTime + repeatDelay;
            } else if (stepping_ && held && repeatInterval > 0) {
                // The times are floats from scene data (0.4 is a hair above 0.4): a repeat due on a
                // frame's very time happens in that frame.
                while (Time::unscaledTime + 1e-5 >= nextRepeat_) {
                    Step();
                    if (!self) return;
                    nextRepeat_ += repeatInterval;
                }
            }
            if (!held) stepping_ = false;
            break;
    }
}
