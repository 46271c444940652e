/*
 * Drives the chosen train: each frame it steps the followers' speed towards the throttle or brakes
 * them, and shows the speed on the gauge, the text and the engine sound. Enabling the controller
 * picks the train from the roster and copies its follower and camera lists, which the speed steps
 * and camera switches then work on. The speed shown is read back from the followers after each
 * step. A dead end stops the followers and sets a flag that shuts out the throttle and mutes the
 * engine.
 */
#include "game/level/train_input_controller.h"

#include <string>

#include "engine/core/application.h"
#include "engine/core/assert.h"
#include "engine/core/time.h"
#include "engine/reflect/reflect.h"
#include "game/ads/revive_target.h"
#include "game/camera/custom_camera.h"
#include "game/level/track_sensor.h"
#include "game/level/trainselection.h"

namespace {
// Gauges and engine sound share one mapping: 0.1 shows nothing, 20 shows full.
float Display(float v) { return TrainInputController::Remap(v, 0.1f, 20, 0, 1); }

// The result refers into the list itself, so it must not be kept across a change of the list's
// size.
template <class T>
T& Entry(std::vector<T>& list, int i, const char* what) {
    RR_ASSERT(i >= 0 && i < static_cast<int>(list.size()),
              std::string(what) + " has no entry " + std::to_string(i) + " for the chosen train");
    return list[static_cast<size_t>(i)];
}

// One step of the throttle or the brake: every follower's speed changes by `by`, and the train's
// speed is read back from them (a follower clamps what it is given).
void StepSpeed(std::vector<Ref<SplineFollower>>& followers, float by, float& currentSpeed) {
    // Empty entries are skipped. The last live follower decides currentSpeed, and with none it
    // keeps its old value.
    for (auto& r : followers)
        if (SplineFollower* f = r.get()) {
            f->SetSpeed(f->speed() + by);
            currentSpeed = f->speed();
        }
}

// A revive offer silences the engine hum of the train being driven; the ads find it through this.
rr::Registrar handEngineSoundToAds([] {
    // The controller is looked up at each call, so the answer follows the current instance; it is
    // null without a controller or a raceSound.
    ReviveTarget::engineSound = []() -> AudioSource* {
        TrainInputController* drive = TrainInputController::instance.get();
        return drive ? drive->raceSound.get() : nullptr;
    };
});
}  // namespace

// Linear and not clamped, so from1 and to1 must differ: with 0.1..20 mapped to 0..1, 10.05 gives
// 0.5 and 0 gives about -0.005.
float TrainInputController::Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

void TrainInputController::OnEnable() {
    instance = this;
    Application::targetFrameRate = 60;
    SelectTrain();
}

void TrainInputController::Start() { TrackSensor::OnDeadEnd.Add(this, &TrainInputController::TrackSensor_OnDeadEnd); }

// The object and method must match those added in Start, or the process-wide event keeps a
// listener that is gone.
void TrainInputController::OnDestroy() {
    TrackSensor::OnDeadEnd.Remove(this, &TrainInputController::TrackSensor_OnDeadEnd);
}

// One index picks from trainslist, CameraList and trainSplines, so the three must list the trains
// in the same order.
void TrainInputController::SelectTrain() {
    RR_ASSERT(trainselection, "TrainInputController needs its trainselection roster");
    Trainselection& roster = *trainselection;
    // Checked here too: this controller may be enabled before the roster sets the level up.
    const int i = Trainselection::ChosenTrain(roster);
    Entry(roster.trainslist, i, "Trainselection.trainslist")->SetActive(true);
    BindCameras(i);
    splineControllers = Entry(roster.trainSplines, i, "Trainselection.trainSplines").splineControllers;
}

void TrainInputController::BindCameras(int train) {
    cameralist = Entry(trainselection->CameraList, train, "Trainselection.CameraList").TrainCam;
    Entry(cameralist, 0, "TrainCamera.TrainCam")->SetActive(true);
    PointDragAt(Entry(cameralist, cameraindex, "TrainCamera.TrainCam").get());
}

// A missing view, or one without a CustomCamera, clears the drag target, so dragging does not go
// on turning the previous view.
void TrainInputController::PointDragAt(GameObject* view) {
    if (!camdrag) return;
    camdrag->customCamera = view ? view->GetComponent<CustomCamera>() : nullptr;
}

// Steps round the list: with three views, 0, 1, 2, then 0 again. The old view goes off before the
// new one comes on, so a list of one ends with its view on.
void TrainInputController::CameraSwitch() {
    if (cameralist.empty()) return;
    if (GameObject* old = cameralist[static_cast<size_t>(cameraindex)].get()) old->SetActive(false);
    cameraindex += 1;
    if (cameraindex >= static_cast<int>(cameralist.size())) cameraindex = 0;
    GameObject* view = cameralist[static_cast<size_t>(cameraindex)].get();
    PointDragAt(view);
    if (view) view->SetActive(true);
}

// Update brakes by the flag, not the slider, so the brake works without a BreakSlider too.
void TrainInputController::BreakBtnPressed() {
    if (BreakSlider) BreakSlider->SetValue(0);
    isBreakPressed = true;
}

void TrainInputController::BreakBtnUp() {
    if (BreakSlider) BreakSlider->SetValue(1);
    isBreakPressed = false;
}

void TrainInputController::SetSpeed() { StepSpeed(splineControllers, acceleration * Time::deltaTime, currentSpeed); }

void TrainInputController::DecreaseSpeed() {
    StepSpeed(splineControllers, -(acceleration * Time::deltaTime), currentSpeed);
}

// Speed drops to zero at once, without the brake's gradual steps; the flag then keeps Update from
// applying the throttle again.
void TrainInputController::TrackSensor_OnDeadEnd() {
    isLevelFailed = true;
    for (auto& r : splineControllers)
        if (SplineFollower* f = r.get()) f->SetSpeed(0);
}

void TrainInputController::Update() {
    if (raceSound) raceSound->SetVolume(isLevelFailed ? 0 : Display(currentSpeed));
    // The fraction is cut before multiplying, so the text moves in steps of 9: 19.9 shows 171 and
    // 20 shows 180.
    if (speed) speed->text = std::to_string(static_cast<int>(currentSpeed) * 9);
    float throttle = raceSlider ? raceSlider->value() : 0;
    if (speedFiller) speedFiller->SetFillAmount(Display(currentSpeed));
    if (fillerRace) fillerRace->SetFillAmount(Display(throttle));

    // A throttle at zero changes nothing here: the speed is left as it is until the brake is
    // pressed.
    if (!isLevelFailed && throttle > 0 && !isBreakPressed) {
        // The second test sees the speed the first has just changed. With throttle 10, speed 9.98
        // and a step of 0.05, it rises to 10.03 and falls back to 9.98. Above a lowered throttle
        // only the second runs.
        if (currentSpeed <= throttle) SetSpeed();
        // A gain that reached the target is taken back at once, so the train settles just under it.
        if (currentSpeed >= throttle) DecreaseSpeed();
    }
    // With a Deacceleration of 2 and a frame of 1/60 s, each frame takes about 0.033 off the
    // speed.
    if (isBreakPressed && currentSpeed > 0) {
        // Below zero the follower keeps the magnitude: the brake never reverses the train.
        StepSpeed(splineControllers, -(Deacceleration * Time::deltaTime), currentSpeed);
    }
}

RR_REFLECT(TrainInputController) {
    using T = TrainInputController;
    rr::Type<T>("TrainInputController")
        .base<Behaviour>()
        .field("trainselection", &T::trainselection)
        .field("camdrag", &T::camdrag)
        .field("speedFiller", &T::speedFiller)
        .field("fillerRace", &T::fillerRace)
        .field("raceSlider", &T::raceSlider)
        .field("BreakSlider", &T::BreakSlider)
        .field("speed", &T::speed)
        .field("isLevelFailed", &T::isLevelFailed)
        .field("isBreakPressed", &T::isBreakPressed)
        .field("currentSpeed", &T::currentSpeed)
        .field("acceleration", &T::acceleration)
        .field("Deacceleration", &T::Deacceleration)
        .field("cameraindex", &T::cameraindex)
        .field("raceSound", &T::raceSound)
        .field("splineControllers", &T::splineControllers)
        .field("cameralist", &T::cameralist)
        .staticReadOnly("instance", &T::instance)
        .method("SelectTrain", &T::SelectTrain)
        .method("BreakBtnPressed", &T::BreakBtnPressed)
        .method("BreakBtnUp", &T::BreakBtnUp)
        .method("CameraSwitch", &T::CameraSwitch)
        .method("SetSpeed", &T::SetSpeed)
        .method("DecreaseSpeed", &T::DecreaseSpeed)
        .method("TrackSensor_OnDeadEnd", &T::TrackSensor_OnDeadEnd);
}
