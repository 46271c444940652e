#pragma once
// Cameras: where the world is seen from. The backend draws every live camera, lowest depth first,
// each over the previous one; the main camera is the one game code asks for.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/registry.h"

/// What a camera draws behind everything else.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

/// A view of the world.
class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60;                                  ///< vertical, degrees (perspective)
    float nearClipPlane = 0.3f;                              ///< metres
    float farClipPlane = 1000;                               ///< metres (the quality draw distance may cut it shorter)
    bool orthographic = false;                               ///< parallel projection instead of perspective
    float orthographicSize = 5;                              ///< half the view height in metres (orthographic)
    float depth = 0;                                         ///< draw order: higher draws later, on top
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;  ///< what fills the background
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};            ///< background for SolidColor
    Vec4 rect{0, 0, 1, 1};  ///< viewport: x, y, width, height as fractions of the window
    int cullingMask = -1;   ///< layers drawn (bit per layer)

    /// World-to-camera matrix (left-handed: the camera looks down its +z).
    Mat4 ViewMatrix() const;
    /// Camera-to-clip matrix for a window of this width/height ratio; `far` is the far plane to use.
    Mat4 ProjectionMatrix(float aspect, float far) const;
    /// The same with farClipPlane.
    Mat4 ProjectionMatrix(float aspect) const { return ProjectionMatrix(aspect, farClipPlane); }
    /// A world point in viewport coordinates: x, y in 0–1 from the bottom left, z metres in front.
    Vec3 WorldToViewportPoint(const Vec3& world, float aspect) const;
    /// The world point at viewport x, y (0–1) and z metres in front of the camera.
    Vec3 ViewportToWorldPoint(const Vec3& viewport, float aspect) const;

    /// The camera game code means: the highest-depth live camera tagged "MainCamera", else the
    /// highest-depth live camera; null when none is live.
    static Camera* main();
    /// Live cameras in draw order (lowest depth first; equal depths in creation order).
    static std::vector<Camera*> allCameras();

private:
    friend class rr::Registry<Camera>;
    static rr::Registry<Camera>& registry();
    size_t registrySlot_ = 0;
    unsigned long long serial_ = 0;
};
