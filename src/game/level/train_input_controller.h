#pragma once
// The level's driving controls: the throttle slider sets the speed the train settles at, the held
// brake slows it, and the HUD shows speedometer, speed gauge and throttle gauge while the engine
// sound grows with speed. A dead end stops the train until a revive. The controller also owns the
// chosen train's camera views and keeps the drag surface on the active one.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/camera/camera_drag.h"
#include "platform/splines/spline_follower.h"

class Trainselection;

/// Drives the chosen train's spline followers from the throttle and the brake.
class TrainInputController : public Behaviour {
public:
    Ref<Trainselection> trainselection;                  ///< the level's train roster
    Ref<CameraDrag> camdrag;                             ///< the drag surface, kept on the active view's rig
    Ref<Image> speedFiller;                              ///< fill shows the current speed
    Ref<Image> fillerRace;                               ///< fill shows the throttle setting
    Ref<Slider> raceSlider;                              ///< the throttle; its value is the target speed
    Ref<Slider> BreakSlider;                             ///< the brake button's look: 0 while held, 1 released
    Ref<Text> speed;                                     ///< speedometer digits
    bool isLevelFailed = false;                          ///< from a dead end until a revive
    bool isBreakPressed = false;                         ///< while the brake button is held
    float currentSpeed = 0;                              ///< speed last read back from the followers
    float acceleration = 2;                              ///< throttle rate, speed units per second
    float Deacceleration = 2;                            ///< brake rate, speed units per second
    int cameraindex = 0;                                 ///< active view in cameralist
    Ref<AudioSource> raceSound;                          ///< engine sound
    std::vector<Ref<SplineFollower>> splineControllers;  ///< the chosen train's followers
    std::vector<Ref<GameObject>> cameralist;             ///< the chosen train's camera views

    /// The controller that was enabled last.
    static inline Ref<TrainInputController> instance;

    /// Registers itself, asks for 60 frames per second and binds the chosen train.
    void OnEnable() override;
    /// Listens for dead ends.
    void Start() override;
    /// The drive step.
    void Update() override;
    /// Stops listening for dead ends.
    void OnDestroy() override;

    /// Binds the train at Util::TrainIndex: its object, its camera views and its followers.
    void SelectTrain();
    /// Brake button down.
    void BreakBtnPressed();
    /// Brake button up.
    void BreakBtnUp();
    /// Speeds every follower up by one throttle step.
    void SetSpeed();
    /// Slows every follower down by one throttle step.
    void DecreaseSpeed();
    /// A dead end: the run has failed and the train stands still.
    void TrackSensor_OnDeadEnd();
    /// Steps to the next camera view (wrapping) and points the drag surface at it.
    void CameraSwitch();
    /// Maps value from [from1, to1] onto [from2, to2] (no clamping).
    static float Remap(float value, float from1, float to1, float from2, float to2);

private:
    void BindCameras(int train);
    void PointDragAt(GameObject* view);
};
