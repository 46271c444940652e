#include "backend/headless/headless_backend.h"

void HeadlessBackend::PollInput() {}

void HeadlessBackend::Render() { ++renderCalls_; }
