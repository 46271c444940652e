#include "app/player_actions.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/reflect/load_context.h"
#include "engine/reflect/type_info.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

namespace rr::player {
namespace {
// An object's path in quotes, for messages (built by appending: GCC 12 misreads "'" + temporary).
std::string Quoted(const GameObject* go) {
    std::string s = "'";
    s += PathOf(go);
    s += "'";
    return s;
}

// Snapshot of the live behaviours: a handler may add or remove components.
std::vector<Handle> LiveBehaviours(GameObject* go) {
    std::vector<Handle> out;
    for (auto& c : go->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            if (b->isActiveAndEnabled()) out.push_back(b->handle());
    return out;
}

PointerEventData EventAt(GameObject* go) {
    PointerEventData e;
    Vec3 p = go->transform()->position();
    e.position = Vec2(p.x, p.y);
    return e;
}

// The element must be live and have something that can take pointer events.
bool Reachable(GameObject* go, std::string& error) {
    if (!go->activeInHierarchy()) {
        error = Quoted(go) + " is not active";
        return false;
    }
    if (LiveBehaviours(go).empty()) {
        error = Quoted(go) + " has no enabled component to take pointer events";
        return false;
    }
    return true;
}

void Send(GameObject* go, void (Behaviour::*handler)(const PointerEventData&), const PointerEventData& e) {
    for (Handle h : LiveBehaviours(go))
        if (auto* b = static_cast<Behaviour*>(Object::Resolve(h)))
            if (b->isActiveAndEnabled()) (b->*handler)(e);
}

// An element of a live canvas takes made-up pointer events through the UI system's hit test, as a
// finger would; anything else gets the events sent straight to its behaviours.
bool OnCanvas(GameObject* go) {
    Canvas* c = go->GetComponentInParent<Canvas>();
    return c && c->isActiveAndEnabled();
}

// Why a made-up pointer event at the element's centre did not reach it.
std::string Missed(GameObject* go) {
    if (!go->activeInHierarchy()) return Quoted(go) + " is not active";
    Graphic* hit = UiSystem::Raycast(RectTransform::ScreenRectOf(go).center());
    if (!hit) return "nothing that takes pointers lies at the centre of " + Quoted(go);
    return Quoted(go) + " is covered: the pointer landed on " + Quoted(hit->gameObject());
}

std::string NumberText(float v) {
    std::ostringstream o;
    o.precision(9);
    o << v;
    return o.str();
}
}  // namespace

bool KnownKey(const std::string& name) { return Input::KeyFromName(name) != Key::None; }

bool QueueKey(const std::string& name, bool down, std::string& error) {
    if (!KnownKey(name)) {
        error = "unknown key '" + name + "'";
        return false;
    }
    // Queued like a backend's key event: the frame's input step sees it, so key shortcuts and
    // anything reading keys react as to a real keyboard.
    Input::QueueKey(Input::KeyFromName(name), down);
    return true;
}

bool UiClick(GameObject* go, std::string& error) {
    if (OnCanvas(go)) {
        if (UiSystem::Click(go)) return true;
        error = Missed(go);
        return false;
    }
    if (!Reachable(go, error)) return false;
    PointerEventData e = EventAt(go);
    Send(go, &Behaviour::OnPointerDown, e);
    Send(go, &Behaviour::OnPointerUp, e);
    Send(go, &Behaviour::OnPointerClick, e);
    return true;
}

bool UiPress(GameObject* go, std::string& error) {
    if (OnCanvas(go)) {
        if (UiSystem::Press(go)) return true;
        error = Missed(go);
        return false;
    }
    if (!Reachable(go, error)) return false;
    Send(go, &Behaviour::OnPointerDown, EventAt(go));
    return true;
}

bool UiRelease(GameObject* go, std::string& error) {
    if (OnCanvas(go)) {
        if (UiSystem::Release(go)) return true;
        error = Quoted(go) + " is not held down by an earlier press";
        return false;
    }
    if (!Reachable(go, error)) return false;
    Send(go, &Behaviour::OnPointerUp, EventAt(go));
    return true;
}

bool UiDrag(GameObject* go, Vec2 delta, std::string& error) {
    if (OnCanvas(go)) {
        if (UiSystem::Drag(go, delta)) return true;
        error = Missed(go);
        return false;
    }
    if (!Reachable(go, error)) return false;
    PointerEventData e = EventAt(go);
    Send(go, &Behaviour::OnPointerDown, e);
    e.delta = delta;
    e.position += delta;
    Send(go, &Behaviour::OnDrag, e);
    Send(go, &Behaviour::OnEndDrag, e);
    e.delta = Vec2(0, 0);
    Send(go, &Behaviour::OnPointerUp, e);
    return true;
}

bool UiSetValue(GameObject* go, float value, std::string& error) {
    if (!go->activeInHierarchy()) {
        error = Quoted(go) + " is not active";
        return false;
    }
    if (OnCanvas(go) && go->GetComponent<Slider>()) {
        // A finger presses the bar at the value's place; the slider picks the value from there.
        if (UiSystem::SetSlider(go, value)) return true;
        error = Missed(go);
        return false;
    }
    for (auto& c : go->components()) {
        if (c->destroyed() || !c->type()) continue;
        const MethodInfo* m = c->type()->FindMethod("SetValue");
        if (!m || (m->arg != ArgKind::Float && m->arg != ArgKind::Int)) continue;
        if (m->arg == ArgKind::Int && value != std::floor(value)) {
            error = c->type()->name + ".SetValue takes a whole number, not " + NumberText(value);
            return false;
        }
        std::string text = m->arg == ArgKind::Int ? std::to_string(static_cast<int>(value)) : NumberText(value);
        return CallMethodText(c.get(), "SetValue", text, error);
    }
    for (auto& c : go->components()) {
        if (c->destroyed() || !c->type()) continue;
        const TypeInfo* owner = nullptr;
        const FieldInfo* f = c->type()->FindField("value", &owner);
        if (!f) continue;
        LoadContext ctx;
        ctx.file = "slider " + PathOf(go);
        ctx.pointer = {c->type()->name, "value"};
        f->read(AsType(c.get(), owner), nlohmann::json(value), ctx);
        if (!ctx.errors.empty()) {
            error = ctx.errors.front();
            return false;
        }
        return true;
    }
    error = Quoted(go) + " has no component with SetValue or a value field";
    return false;
}

}  // namespace rr::player
