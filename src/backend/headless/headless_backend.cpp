/*
 * Supplies a fixed, positive frame time and counts render calls.
 */
#include "backend/headless/headless_backend.h"

HeadlessBackend::HeadlessBackend(double frameTime) : frameTime_(frameTime > 0 ? frameTime : kDefaultFrameTime) {}

void HeadlessBackend::PollInput() {}

void HeadlessBackend::Render() { ++renderCalls_; }
