#include "game/junction/indicator.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/reflect/reflect.h"
#include "engine/render/animator.h"
#include "game/camera/camera_effect.h"
#include "game/junction/switch_controll_button_handler.h"

namespace {
// Level data gives both arrows a parent with an Animator; the load checks it.
Animator* ParentAnimator(const GameObject* arrow) {
    Transform* parent = arrow->transform()->parent();
    return parent ? parent->gameObject()->GetComponent<Animator>() : nullptr;
}

void CheckArrow(const Ref<GameObject>& arrow, const char* field, rr::Validation& v) {
    if (v.Require(arrow, field) && !ParentAnimator(arrow.get()))
        v.Error(std::string(field) + " '" + rr::PathOf(arrow.get()) + "' has no parent with an Animator");
}

// The panel, both arrows with their animated parents, the coins and the caption come from level
// data; without any of them the junction would show a broken panel.
void CheckIndicator(const Indicator& c, rr::Validation& v) {
    v.Require(c.indicator, "indicator");
    CheckArrow(c.right_, "right_", v);
    CheckArrow(c.left_, "left_", v);
    v.Require(c.coins_, "coins_");
    v.Require(c.t, "t");
}
}  // namespace

void Indicator::OnTriggerEnter(Collider* other) {
    if (!other->gameObject()->CompareTag("junction")) return;

    coins_->SetActive(false);
    // Both flags set: the left arrow is applied last and wins.
    if (turn_R) ShowArrow(true);
    if (turn_L) ShowArrow(false);
    SwitchControllButtonHandler::canSwitch = true;
    t->text = turntype;
    indicator->SetActive(true);
    // Every entry schedules its own hide; an earlier one is left to run.
    Invoke("HideIndicator", 2.0f);

    // The roster and the chosen train are the level's and the menu's, not this junction's.
    std::string error;
    if (GameObject* effect = CameraEffect::Find(&error)) {
        effect->SetActive(false);
        effect->SetActive(true);
    } else {
        Debug::LogError(rr::PathOf(gameObject()) + ": Indicator cannot restart the camera effect: " + error);
    }
}

void Indicator::ShowArrow(bool right) {
    const Ref<GameObject>& shown = right ? right_ : left_;
    const Ref<GameObject>& hidden = right ? left_ : right_;
    shown->SetActive(true);
    hidden->SetActive(false);
    ParentAnimator(shown.get())->SetEnabled(true);
    ParentAnimator(hidden.get())->SetEnabled(false);
}

void Indicator::HideIndicator() { indicator->SetActive(false); }

RR_REFLECT(Indicator) {
    rr::Type<Indicator>("Indicator")
        .base<Behaviour>()
        .field("indicator", &Indicator::indicator)
        .field("right_", &Indicator::right_)
        .field("left_", &Indicator::left_)
        .field("turn_R", &Indicator::turn_R)
        .field("turn_L", &Indicator::turn_L)
        .field("turntype", &Indicator::turntype)
        .field("coins_", &Indicator::coins_)
        .field("t", &Indicator::t)
        .method("HideIndicator", &Indicator::HideIndicator)
        .validate(CheckIndicator);
}
