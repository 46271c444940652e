/*
 * Works out how a canvas scales to the screen and which canvas governs an object. Scale and size
 * are computed from Input::screenSize on each call, so nothing has to be refreshed after a resize.
 * Enabling and disabling enter the canvas in UiSystem and take it out again.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/ui_system.h"

RR_REFLECT(Canvas) {
    rr::Type<Canvas>("Canvas")
        .base<Behaviour>()
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortingOrder", &Canvas::sortingOrder);
}

namespace {
float ScaleFor(Vec2 reference, float match) {
    Vec2 screen = Input::screenSize;
    // Keeps zero or negative sizes out of the logarithms and divisions below.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    // Blend in log space so that halving one axis and doubling the other cancel out.
    float lw = std::log2(screen.x / reference.x);
    float lh = std::log2(screen.y / reference.y);
    // For a 1920x1080 reference on a 960x1080 screen, lw is -1 and lh is 0: match 0 gives 0.5,
    // match 1 gives 1, match 0.5 about 0.71.
    return std::exp2(lw + (lh - lw) * rr::Clamp01(match));
}
}  // namespace

float Canvas::scaleFactor() const { return ScaleFor(referenceResolution, matchWidthOrHeight); }

float Canvas::DefaultScaleFactor() { return ScaleFor(Vec2(1920, 1080), 1); }

Vec2 Canvas::size() const { return Input::screenSize / scaleFactor(); }

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootOf(const GameObject* go) {
    Canvas* found = nullptr;
    // No early exit: the last canvas met on the way up is the outermost. The object itself counts
    // too.
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

void Canvas::OnEnable() { UiSystem::AddCanvas(this); }

void Canvas::OnDisable() { UiSystem::RemoveCanvas(this); }
