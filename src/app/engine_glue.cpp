#include "app/engine_glue.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/load_context.h"
#include "game/progress/placeholder_boot.h"

namespace rr::glue {
namespace {
// Prefs kept in memory for the length of a run; the prefs module replaces this store.
std::map<std::string, int>& MemoryPrefs() {
    static std::map<std::string, int> m;
    return m;
}

std::string& AdsFile() {
    static std::string f;
    return f;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<Behaviour*> LiveBehaviours(GameObject* go) {
    std::vector<Behaviour*> out;
    for (auto& c : go->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            if (b->isActiveAndEnabled()) out.push_back(b);
    return out;
}

PointerEventData EventAt(GameObject* go) {
    PointerEventData e;
    Vec3 p = go->transform()->position();
    e.position = Vec2(p.x, p.y);
    return e;
}

bool Reachable(GameObject* go, std::string& error) {
    if (!go->activeInHierarchy()) {
        error = "'" + PathOf(go) + "' is not active";
        return false;
    }
    return true;
}

// Pointer handlers of every live behaviour on the element, one call per handler.
void SendPointer(GameObject* go, void (Behaviour::*handler)(const PointerEventData&), const PointerEventData& e) {
    for (Behaviour* b : LiveBehaviours(go))
        if (b->isActiveAndEnabled()) (b->*handler)(e);
}
}  // namespace

void Install(bool) {
    PlaceholderPrefs::getInt = [](const std::string& k, int d) { return PrefsGetInt(k, d); };
    PlaceholderPrefs::setInt = [](const std::string& k, int v) { PrefsSetInt(k, v); };
}

std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/railrun";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/railrun";
    return "railrun-data";
}

bool OpenPrefs(const std::string&, std::string&) {
    MemoryPrefs().clear();
    return true;
}

nlohmann::json PrefsSnapshot() {
    nlohmann::json o = nlohmann::json::object();
    for (auto& [k, v] : MemoryPrefs()) o[k] = v;
    return o;
}

int PrefsGetInt(const std::string& key, int fallback) {
    auto& m = MemoryPrefs();
    auto it = m.find(key);
    return it == m.end() ? fallback : it->second;
}

void PrefsSetInt(const std::string& key, int value) { MemoryPrefs()[key] = value; }

bool KnownKey(const std::string& name) {
    static const std::vector<std::string> named = {
        "space", "escape", "return", "enter", "tab", "backspace", "up", "down", "left", "right",
        "leftshift", "rightshift", "leftcontrol", "rightcontrol", "leftalt", "rightalt", "back",
        "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
    if (name.size() == 1) return std::isalnum(static_cast<unsigned char>(name[0])) != 0;
    return std::find(named.begin(), named.end(), Lower(name)) != named.end();
}

bool QueueKey(const std::string& name, bool, std::string& error) {
    if (!KnownKey(name)) {
        error = "unknown key '" + name + "'";
        return false;
    }
    // The input module in this build keeps no key state, so there is nowhere to deliver the edge.
    return true;
}

bool UiClick(GameObject* go, std::string& error) {
    if (!Reachable(go, error)) return false;
    PointerEventData e = EventAt(go);
    SendPointer(go, &Behaviour::OnPointerDown, e);
    SendPointer(go, &Behaviour::OnPointerUp, e);
    SendPointer(go, &Behaviour::OnPointerClick, e);
    return true;
}

bool UiPress(GameObject* go, std::string& error) {
    if (!Reachable(go, error)) return false;
    SendPointer(go, &Behaviour::OnPointerDown, EventAt(go));
    return true;
}

bool UiRelease(GameObject* go, std::string& error) {
    if (!Reachable(go, error)) return false;
    SendPointer(go, &Behaviour::OnPointerUp, EventAt(go));
    return true;
}

bool UiDrag(GameObject* go, Vec2 delta, std::string& error) {
    if (!Reachable(go, error)) return false;
    PointerEventData e = EventAt(go);
    SendPointer(go, &Behaviour::OnPointerDown, e);
    e.delta = delta;
    e.position += delta;
    SendPointer(go, &Behaviour::OnDrag, e);
    SendPointer(go, &Behaviour::OnEndDrag, e);
    e.delta = Vec2(0, 0);
    SendPointer(go, &Behaviour::OnPointerUp, e);
    return true;
}

bool UiSetSlider(GameObject* go, float value, std::string& error) {
    if (!Reachable(go, error)) return false;
    const TypeInfo* slider = FindType("Slider");
    for (auto& c : go->components()) {
        if (!slider || c->destroyed() || !c->type() || !c->type()->IsA(slider)) continue;
        const TypeInfo* owner = nullptr;
        const FieldInfo* f = c->type()->FindField("value", &owner);
        if (!f) break;
        LoadContext ctx;
        ctx.file = "slider";
        f->read(AsType(c.get(), owner), nlohmann::json(value), ctx);
        if (!ctx.errors.empty()) {
            error = ctx.errors.front();
            return false;
        }
        return true;
    }
    error = "'" + PathOf(go) + "' has no Slider";
    return false;
}

bool AppQuitting() { return false; }

int AppTargetFrameRate() { return -1; }

void SetAdsConfig(const std::string& file) { AdsFile() = file; }

const std::string& AdsConfig() { return AdsFile(); }
}  // namespace rr::glue
