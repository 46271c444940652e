/*
 * Reacts when an object tagged "junction" enters the trigger: it hides the coins, shows an arrow,
 * allows switching, fills in the caption, opens a panel for two seconds and restarts a camera
 * effect. The steps are independent, so a missing reference is logged through MissingData and the
 * rest still run. CameraEffectObject finds the effect through LevelLinks by registered names and
 * hands any failure back as text, which OnTriggerEnter logs.
 */
#include "game/track/indicator.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/reflect/reflect.h"
#include "engine/render/animator.h"
#include "game/progress/util.h"
#include "game/track/level_links.h"
#include "game/track/switch_controll_button_handler.h"

namespace {
// Null for a missing arrow, an arrow at the scene root, or a parent without an Animator; ShowArrow
// tests the arrow itself to tell these cases apart.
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
    // A static flag, shared by the whole handler class; HideIndicator does not clear it, so it
    // outlasts the panel.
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
    if (GameObject* effect = CameraEffectObject(error)) {
        // Off and then on, because activating an effect that is already active would not restart
        // it.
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
    // A missing arrow was already reported above, so the Animator is reported only when the arrow
    // exists.
    if (Animator* a = ParentAnimator(shown))
        a->SetEnabled(true);
    else if (shown)
        MissingData(std::string("Animator on the parent of ") + shownName);
    // Runs after the shown arrow's Animator is enabled, so the arrows need separate parents: with
    // a shared one this would switch off the Animator just turned on.
    if (Animator* a = ParentAnimator(hidden))
        a->SetEnabled(false);
    else if (hidden)
        MissingData(std::string("Animator on the parent of ") + hiddenName);
}

void Indicator::HideIndicator() {
    // Silent when the panel is missing, since OnTriggerEnter has already logged that.
    if (GameObject* panel = indicator.get()) panel->SetActive(false);
}

GameObject* Indicator::CameraEffectObject(std::string& error) {
    Component* roster = LevelLinks::Instance(rosterInstance, error);
    if (!roster) return nullptr;
    const rr::json cameras = LevelLinks::Field(roster, "CameraList");
    const int train = Util::TrainIndex;
    // An unknown field reads as null and fails the array test. The range is checked before the
    // cast, as a negative index would become a huge size_t; with 6 entries, 0 to 5 pass.
    if (!cameras.is_array() || train < 0 || train >= static_cast<int>(cameras.size())) {
        error = "the roster's CameraList has no entry " + std::to_string(train);
        return nullptr;
    }
    const rr::json& entry = cameras[static_cast<size_t>(train)];
    // A malformed entry or an absent key becomes null here, so both end in the same error below.
    const rr::json rigs = entry.is_object() && entry.contains("TrainCam") ? entry["TrainCam"] : rr::json();
    if (!rigs.is_array() || rigs.empty()) {
        error = "CameraList[" + std::to_string(train) + "].TrainCam is empty";
        return nullptr;
    }
    GameObject* rig = LevelLinks::Object(rigs[0], error);
    if (!rig) return nullptr;
    // The effect sits at rig, child 0, child 1, so child 0 must have at least two children;
    // reordering the rig's children changes which object is restarted.
    Transform* first = rig->transform()->childCount() > 0 ? rig->transform()->GetChild(0) : nullptr;
    if (!first || first->childCount() < 2) {
        error = "the camera rig '" + rr::PathOf(rig) + "' has no child 1 under its child 0";
        return nullptr;
    }
    return first->GetChild(1)->gameObject();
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
