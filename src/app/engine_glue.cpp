/*
 * Keeps the hooks that other modules install and turns script steps into calls on the engine.
 * Setters store a hook or the ads file in one shared Hooks object, and the matching readers ask it
 * later, falling back to a plain answer while no hook is set. The UI functions check that an
 * element can be reached, then call the pointer handlers of its enabled behaviours directly.
 * UiSetValue goes through reflection instead, so it needs no enabled behaviour.
 */
#include "app/engine_glue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/reflect/load_context.h"
#include "engine/reflect/type_info.h"

namespace rr::glue {
namespace {
// An empty function means "not installed". Readers must test for that first, since calling an
// empty std::function throws.
struct Hooks {
    KeyHook key;
    QuitQuery quit;
    FrameRateQuery frameRate;
    std::string adsFile;
};
// A function-local static is built on first use, so a hook can be installed even during static
// initialisation of another source file.
Hooks& H() {
    static Hooks h;
    return h;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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

// Only x and y of the world position are used; the delta keeps its default until UiDrag sets it.
PointerEventData EventAt(GameObject* go) {
    PointerEventData e;
    Vec3 p = go->transform()->position();
    e.position = Vec2(p.x, p.y);
    return e;
}

// The element must be live and have something that can take pointer events.
bool Reachable(GameObject* go, std::string& error) {
    if (!go->activeInHierarchy()) {
        error = "'" + PathOf(go) + "' is not active";
        return false;
    }
    if (LiveBehaviours(go).empty()) {
        error = "'" + PathOf(go) + "' has no enabled component to take pointer events";
        return false;
    }
    return true;
}

// Each handle is resolved and checked again just before its call, because an earlier handler may
// have destroyed or disabled that behaviour. Behaviours added by a handler are not in the snapshot
// and wait for the next Send.
void Send(GameObject* go, void (Behaviour::*handler)(const PointerEventData&), const PointerEventData& e) {
    for (Handle h : LiveBehaviours(go))
        if (auto* b = static_cast<Behaviour*>(Object::Resolve(h)))
            if (b->isActiveAndEnabled()) (b->*handler)(e);
}

// Nine significant digits are enough to read the same float back: 0.1f becomes "0.100000001".
std::string NumberText(float v) {
    std::ostringstream o;
    o.precision(9);
    o << v;
    return o.str();
}
}  // namespace

bool KnownKey(const std::string& name) {
    static const std::vector<std::string> named = {
        "space", "escape", "return",    "enter",      "tab",         "backspace",    "delete",  "up",       "down",
        "left",  "right",  "leftshift", "rightshift", "leftcontrol", "rightcontrol", "leftalt", "rightalt", "back",
        "home",  "end",    "pageup",    "pagedown",   "f1",          "f2",           "f3",      "f4",       "f5",
        "f6",    "f7",     "f8",        "f9",         "f10",         "f11",          "f12"};
    // A single character must be a letter or digit, so "a" and "7" pass and "-" fails. Longer
    // names are compared in lower case, so "F12" matches "f12"; an empty name matches nothing.
    if (name.size() == 1) return std::isalnum(static_cast<unsigned char>(name[0])) != 0;
    return std::find(named.begin(), named.end(), Lower(name)) != named.end();
}

void SetKeyHook(KeyHook hook) { H().key = std::move(hook); }

bool QueueKey(const std::string& name, bool down, std::string& error) {
    if (!KnownKey(name)) {
        error = "unknown key '" + name + "'";
        return false;
    }
    // The hook gets the name as the script spelled it, not lowered, and its result and error go
    // straight to the caller.
    if (H().key) return H().key(name, down, error);
    Debug::Log("script: key " + name + (down ? " down" : " up") + " (no keyboard input to deliver it to)");
    return true;
}

bool UiClick(GameObject* go, std::string& error) {
    if (!Reachable(go, error)) return false;
    // The event is built once, so down, up and click share one position even if a handler moves
    // the element.
    PointerEventData e = EventAt(go);
    Send(go, &Behaviour::OnPointerDown, e);
    Send(go, &Behaviour::OnPointerUp, e);
    Send(go, &Behaviour::OnPointerClick, e);
    return true;
}

bool UiPress(GameObject* go, std::string& error) {
    if (!Reachable(go, error)) return false;
    Send(go, &Behaviour::OnPointerDown, EventAt(go));
    return true;
}

bool UiRelease(GameObject* go, std::string& error) {
    if (!Reachable(go, error)) return false;
    Send(go, &Behaviour::OnPointerUp, EventAt(go));
    return true;
}

// An element at (100, 50) dragged by (30, 0) gets down at (100, 50), then one drag and its end at
// (130, 50) with delta (30, 0), then up at (130, 50) with delta zero.
bool UiDrag(GameObject* go, Vec2 delta, std::string& error) {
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
        error = "'" + PathOf(go) + "' is not active";
        return false;
    }
    // This pass covers the whole element before fields are tried, so a SetValue on the last
    // component wins over a "value" field on the first.
    for (auto& c : go->components()) {
        if (c->destroyed() || !c->type()) continue;
        const MethodInfo* m = c->type()->FindMethod("SetValue");
        if (!m || (m->arg != ArgKind::Float && m->arg != ArgKind::Int)) continue;
        // For an Int argument 3.0 is passed as "3", while 2.5 ends the call with an error; later
        // components are not tried.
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
        // The field reader returns nothing, so failure shows only as entries in ctx.errors, and
        // the first becomes the message.
        if (!ctx.errors.empty()) {
            error = ctx.errors.front();
            return false;
        }
        return true;
    }
    error = "'" + PathOf(go) + "' has no component with SetValue or a value field";
    return false;
}

void SetQuitQuery(QuitQuery query) { H().quit = std::move(query); }
bool AppQuitting() { return H().quit && H().quit(); }
void SetFrameRateQuery(FrameRateQuery query) { H().frameRate = std::move(query); }
int AppTargetFrameRate() { return H().frameRate ? H().frameRate() : 0; }
void SetAdsConfig(const std::string& file) { H().adsFile = file; }
// The reference is to the stored string itself, so a later SetAdsConfig changes what the holder
// sees.
const std::string& AdsConfig() { return H().adsFile; }
}  // namespace rr::glue
