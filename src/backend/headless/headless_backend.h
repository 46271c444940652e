#pragma once
// The null backend: no window, no input devices, nothing drawn. Scripts and autoplay inject input.
#include "engine/core/backend.h"

/// A backend that draws nothing and reads no devices.
class HeadlessBackend : public Backend {
public:
    /// Nothing to read: input comes from scripts through the input and UI queues.
    void PollInput() override;
    /// Nothing to draw.
    void Render() override;
    /// Number of frames the world asked to render (for tests of the frame loop).
    long long renderCalls() const { return renderCalls_; }

private:
    long long renderCalls_ = 0;
};
