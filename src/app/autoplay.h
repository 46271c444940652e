#pragma once
// The autoplay driver: plays a level from what a player sees. It keeps its place in the frame loop
// (stepped once before each frame); its driving lives with the game's level code.

namespace rr {
/// Drives the game when --autoplay is given.
class Autoplay {
public:
    explicit Autoplay(bool enabled) : enabled_(enabled) {}
    /// True when --autoplay was given.
    bool enabled() const { return enabled_; }
    /// Looks at the scene and acts for this frame; called before World::Frame. This is where the
    /// driving goes: until it is written, --autoplay leaves the game to the script or to itself.
    void Step() {}

private:
    bool enabled_ = false;
};
}  // namespace rr
