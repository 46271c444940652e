#pragma once
// What a platform backend does for the world each frame: feed input and draw. The headless
// backend is an equal implementation that draws nothing.

/// A window-and-device layer (or its headless equal).
class Backend {
public:
    virtual ~Backend() = default;
    /// Step 3 of a frame: push this frame's input events into Input.
    virtual void PollInput() = 0;
    /// Step 9 of a frame: draw the world.
    virtual void Render() = 0;
    /// True when the player closed the window.
    virtual bool QuitRequested() const { return false; }
    /// True when this backend draws (headless returns false).
    virtual bool draws() const { return false; }
};
