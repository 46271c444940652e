#pragma once
// The null backend: no window, no input devices, nothing drawn. Every frame lasts the same fixed
// time and nothing waits for a clock, so the same inputs always give the same run. Scripts and
// autoplay inject input through the engine's queues instead of devices.
#include "engine/core/backend.h"

/// A backend that draws nothing, reads no devices and never sleeps.
class HeadlessBackend : public Backend {
public:
    /// Frame time used when none is given: 1/60 s.
    static constexpr double kDefaultFrameTime = 1.0 / 60.0;

    /// A backend whose frames each last `frameTime` seconds (values <= 0 mean the default).
    explicit HeadlessBackend(double frameTime = kDefaultFrameTime);
    /// Nothing to read: input comes from scripts and autoplay.
    void PollInput() override;
    /// Nothing to draw; only counted.
    void Render() override;
    /// The fixed time each frame advances the clocks by.
    double frameTime() const { return frameTime_; }
    /// Number of frames the world asked to render.
    long long renderCalls() const { return renderCalls_; }

private:
    double frameTime_;
    long long renderCalls_ = 0;
};
