#include "game/junction/indicator.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/reflect/reflect.h"
#include "engine/render/animator.h"
#include "game/camera/camera_effect.h"
#include "game/junction/switch_controll_button_handler.h"

namespace {
Animator* ParentAnimator(GameObject* arrow) {
    Transform* parent = arrow ? arrow->transform()->parent() : nullptr;
    return parent ? parent->gameObject()->GetComponent<Animator>() : nullptr;
}
}  // namespace

void Indicator::OnTriggerEnter(Collider* other) {
    if (!other->gameObject()->CompareTag("junction")) return;

    if (GameObject* c = coins_.get())
        c->SetActive(false);
    else
        MissingData("coins_");
    // Both flags set: the left arrow is applied last and wins.
    if (turn_R) ShowArrow(true);
    if (turn_L) ShowArrow(false);
    SwitchControllButtonHandler::canSwitch = true;
    if (Text* caption = t.get())
        caption->text = turntype;
    else
        MissingData("t");
    if (GameObject* panel = indicator.get())
        panel->SetActive(true);
    else
        MissingData("indicator");
    // Every entry schedules its own hide; an earlier one is left to run.
    Invoke("HideIndicator", 2.0f);

    std::string error;
    if (GameObject* effect = CameraEffect::Find(&error)) {
        effect->SetActive(false);
        effect->SetActive(true);
    } else {
        Debug::LogError(rr::PathOf(gameObject()) + ": Indicator cannot restart the camera effect: " + error);
    }
}

void Indicator::ShowArrow(bool right) {
    const char* shownName = right ? "right_" : "left_";
    const char* hiddenName = right ? "left_" : "right_";
    GameObject* shown = (right ? right_ : left_).get();
    GameObject* hidden = (right ? left_ : right_).get();
    if (shown)
        shown->SetActive(true);
    else
        MissingData(shownName);
    if (hidden)
        hidden->SetActive(false);
    else
        MissingData(hiddenName);
    if (Animator* a = ParentAnimator(shown))
        a->SetEnabled(true);
    else if (shown)
        MissingData(std::string("Animator on the parent of ") + shownName);
    if (Animator* a = ParentAnimator(hidden))
        a->SetEnabled(false);
    else if (hidden)
        MissingData(std::string("Animator on the parent of ") + hiddenName);
}

void Indicator::HideIndicator() {
    if (GameObject* panel = indicator.get()) panel->SetActive(false);
}

void Indicator::MissingData(const std::string& what) const {
    Debug::LogError(rr::PathOf(gameObject()) + ": Indicator has no " + what);
}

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
        .method("HideIndicator", &Indicator::HideIndicator);
}
