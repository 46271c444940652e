#pragma once
// The chase and orbit rig on each of a train's camera views. Late in each frame it sits behind (or
// ahead of) the followed train at a damped rotation, looks at it, and adds the orbit offset that
// the player steers by dragging over the level's drag surface. Each frame it eases the field of
// view and shows the rain, snow and lens-drop visuals of the current weather.
//
// Object layout the rig expects (one entry of a train's camera list; child order matters):
//
//   Rig                       CustomCamera; the camera button activates and deactivates this object
//   ├─ [0] Pivot              usually what `pivot` names (ResetCamera zeroes its local pose)
//   │   ├─ [0] Camera         Camera + WaterDropEffect (the lens drops, switched on while it rains);
//   │   │                     the first Camera below the rig, so `thisCam` finds it
//   │   └─ [1] Effect         the camera effect object that junction indicators and pickups restart
//   ├─ Rain                   `Rain_`: rain visuals, active while it rains
//   └─ Snow                   `snow_`: snow visuals, active while it snows
//
// Only the first two levels are fixed: the lens drops on child 0 of child 0, the camera effect
// object at child 1 of child 0. Rain and snow may sit anywhere (under the rig they travel with the
// view); they must not come before the pivot.
//
// The weather comes from the level's carried flags, read through `CameraWeather` (camera_weather.h).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class Camera;

/// One point where two colliders touched.
struct ContactPoint {
    Vec3 point{0, 0, 0};   ///< world position of the contact
    Vec3 normal{0, 0, 0};  ///< contact normal
};

/// What a physical contact reports: how fast the two sides met and where they touched.
struct ContactReport {
    Vec3 relativeVelocity{0, 0, 0};      ///< metres per second
    std::vector<ContactPoint> contacts;  ///< the first one is used for the response
};

/// Chase and orbit camera rig.
class CustomCamera : public Behaviour {
public:
    // Fields in their declaration order; the private ones are the rig's own working state.
    bool cam_rotate_arround = false;  ///< kept for scene data; nothing reads it
    bool isRendering = true;          ///< keeps the camera's object active
    bool isOrbital = false;           ///< the orbit offset follows the drags
    Ref<GameObject> playerCar;        ///< the followed train
    Ref<Camera> thisCam;              ///< first camera on the rig or below it (found on Awake)
    Ref<GameObject> pivot;            ///< object whose local pose ResetCamera restores
    bool useOcclusion = true;         ///< pulls the rig in front of solid obstacles between it and the train
    int occlusionLayerMask = -1;      ///< layers the occlusion cast tests

private:
    Vec3 targetPosition{0, 0, 0};  // chase position of this frame

public:
    int direction = -1;            ///< 1: ahead of the train looking back; else behind it
    float TPSDistance = 6;         ///< metres from the train along the view
    float TPSHeight = 2;           ///< metres above the train along world up
    float TPSHeightDamping = 10;   ///< kept for scene data; nothing reads it
    float TPSRotationDamping = 5;  ///< per second: how fast the rotation catches up
    float TPSTiltMaximum = 15;     ///< degrees: limit of the tilt part of the roll
    float TPSTiltMultiplier = 2;   ///< kept for scene data; nothing reads it

private:
    float TPSTiltAngle = 0;  // tilt part of the roll; only ResetCamera writes it

public:
    float TPSYawAngle = 0;         ///< degrees of roll about the view axis
    float TPSPitchAngle = 7;       ///< degrees of extra downward pitch
    float TPSOffsetX = 0;          ///< metres sideways after looking at the train
    float TPSOffsetY = 0.5f;       ///< metres up after looking at the train
    bool TPSAutoFocus = true;      ///< kept for scene data; nothing reads it
    float targetFieldOfView = 60;  ///< degrees the camera eases toward (working state, not scene data)
    float normalFOV = 50;          ///< field of view of ResetCamera and SetSprintFOV(false)
    float SprintFOV = 80;          ///< field of view of SetSprintFOV(true)

private:
    [[maybe_unused]] Vec3 collisionVector{0, 0, 0};
    Vec3 collisionPos{0, 0, 0};     // impact offset of the pivot
    Quat collisionRot{1, 0, 0, 0};  // impact turn of the pivot
    [[maybe_unused]] float index = 0;
    Quat orbitRotation{1, 0, 0, 0};  // eased orbit offset on top of the chase rotation

public:
    float orbitX = 0;        ///< orbit yaw, degrees, from drags (working state, not scene data)
    float orbitY = 0;        ///< orbit pitch, degrees, from drags (working state, not scene data)
    float minOrbitY = -20;   ///< lowest orbit pitch
    float maxOrbitY = 80;    ///< highest orbit pitch
    float orbitXSpeed = 50;  ///< yaw degrees per 1000 px of sideways drag
    float orbitYSpeed = 50;  ///< pitch degrees per 1000 px of upward drag
    float orbitSmooth = 10;  ///< rate the orbit offset eases toward the orbit angles
    float resetSmooth = 5;   ///< kept for scene data; nothing reads it

private:
    [[maybe_unused]] float orbitResetTimer = 0;
    [[maybe_unused]] float oldOrbitX = 0;

public:
    float oldOrbitY = 0;  ///< kept for scene data; nothing reads it

private:
    Quat currentRotation{1, 0, 0, 0};  // damped chase rotation
    Quat wantedRotation{1, 0, 0, 0};   // chase rotation the damping moves toward
    [[maybe_unused]] float currentHeight = 0;
    [[maybe_unused]] float wantedHeight = 0;

public:
    Ref<GameObject> junction_obj;  ///< the train's sensor object (tag "junction"), found on Awake
    bool rain_active = false;      ///< this frame's rain flag
    bool snow_active = false;      ///< this frame's snow flag
    Ref<GameObject> Rain_;         ///< rain visuals
    Ref<GameObject> snow_;         ///< snow visuals

    /// Finds the camera below the rig and the train's sensor object.
    void Awake() override;
    /// Weather visuals, camera on or off, field-of-view easing.
    void Update() override;
    /// Places the rig (chase, occlusion, orbit).
    void LateUpdate() override;

    /// Widens the view for a sprint, or back to normal.
    void SetSprintFOV(bool sprint);
    /// Puts the rig to rest when it has a train to follow.
    void GetTarget();
    /// Puts the rig to rest: no tilt or impact offset, camera and pivot at their origins, orbit angles
    /// zero, perspective, normal field of view.
    void ResetCamera();
    /// Lets go of the train and of the rig's parent (the rig stays where it is).
    void RemoveTarget();
    /// The chase step: behind or ahead of the train, looking at it.
    void TPS();
    /// The orbit step: clamps and wraps the orbit angles and eases the orbit offset toward them.
    void ORBIT();
    /// Orbit input from one drag movement (pixels since the previous event).
    void OnDrag(const PointerEventData& data) override;
    /// A hard enough knock narrows the view.
    void Collision(const ContactReport& report);
    /// Shows or hides the camera from the next frame on.
    void ToggleCamera(bool state);
    /// Pulls the rig in front of the nearest solid obstacle between `targetFollow` and the rig.
    void OccludeRay(const Vec3& targetFollow);
};
