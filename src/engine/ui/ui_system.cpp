/*
 * Turns raw pointer events into hook calls on behaviours, and keeps the registry of canvases and
 * key shortcuts this needs. Input flows from Dispatch to HandlePointer, which hit-tests with
 * Raycast, finds the handling object with ReceiverOf and calls it through Send. The state sits in
 * one file-level object, where a pointer has an entry only between its press and its release.
 * Handlers run in the middle of these steps and may call back in, so the code updates the state
 * before sending, works on copies and looks things up again afterwards. The helpers at the end
 * feed made-up pointers through the same HandlePointer path.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <map>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/slider.h"
#include "engine/world/world.h"

namespace {
struct PointerState {
    Ref<GameObject> pressed;  // takes down, up and click; empty when nothing under the press does
    Ref<GameObject> dragged;  // takes drag and end drag; empty when nothing under the press does
    Vec2 start{0, 0};         // screen position of the press
    Vec2 last{0, 0};          // screen position of the previous event
    float scale = 1;          // screen pixels per canvas pixel of the pressed element's canvas
    bool moved = false;       // a drag event has been sent
};

constexpr unsigned kPressHooks = kHookPointerDown | kHookPointerUp | kHookPointerClick;
constexpr unsigned kDragHooks = kHookDrag | kHookEndDrag;

// A pointer put down by Press and not yet released; the stored position is where Release lets go
// when the element is no longer usable.
struct HelperPress {
    int id;
    Vec2 at;
};

struct State {
    std::vector<Ref<Canvas>> canvases;
    std::vector<Ref<KeyShortcut>> shortcuts;
    std::map<int, PointerState> pointers;
    std::map<uint32_t, HelperPress> helperPresses;  // by object handle index
    int nextHelperId = UiSystem::kFirstScriptPointerId;
};
State g;

// Besides p, this sweeps out entries whose object is gone, so the lists do not pile up empty
// references.
template <class T>
void RemoveRef(std::vector<Ref<T>>& list, T* p) {
    list.erase(std::remove_if(list.begin(), list.end(), [p](const Ref<T>& r) { return r == p || !r; }), list.end());
}

// Sibling indices from the scene root down: orders objects as the hierarchy does.
std::vector<int> HierarchyKey(const GameObject* go) {
    // Keys compare lexicographically: the third child of the second root object gets {1, 2}, which
    // sorts after its parent's {1} and before the next root's {2}.
    std::vector<int> key;
    for (const Transform* t = go->transform(); t; t = t->parent()) key.push_back(t->GetSiblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}

// An object's own graphics come before its children's, so children draw on top. An inactive object
// cuts off its whole subtree, while a disabled graphic leaves out only itself. RaycastUnder walks
// the exact reverse of this order; change both together, or clicks will land on something other
// than what is seen on top.
void CollectGraphics(GameObject* go, std::vector<Graphic*>& out) {
    if (!go->activeSelf() || go->destroyed()) return;
    for (Graphic* gr : go->GetComponents<Graphic>())
        if (gr->isActiveAndEnabled()) out.push_back(gr);
    for (Transform* c : go->transform()->children()) CollectGraphics(c->gameObject(), out);
}

// Topmost first: children in reverse order, then the object's own graphics in reverse.
Graphic* RaycastUnder(GameObject* go, Vec2 p) {
    if (!go->activeSelf() || go->destroyed()) return nullptr;
    // Children are tried without first testing the parent's rectangle, so a child that sticks out
    // of its parent can still be hit.
    const auto& kids = go->transform()->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Graphic* hit = RaycastUnder((*it)->gameObject(), p)) return hit;
    auto own = go->GetComponents<Graphic>();
    for (auto it = own.rbegin(); it != own.rend(); ++it) {
        Graphic* gr = *it;
        if (gr->raycastTarget && gr->isActiveAndEnabled() && gr->screenRect().Contains(p)) return gr;
    }
    return nullptr;
}

// One matching bit is enough: a behaviour that overrides only the click hook still makes its
// object the receiver for the whole press group.
bool Handles(const GameObject* go, unsigned hooks) {
    for (auto& c : go->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            if (!b->destroyed() && b->isActiveAndEnabled() && (b->hookMask() & hooks)) return true;
    return false;
}

unsigned BitOf(UiSystem::Hook hook) {
    switch (hook) {
        case UiSystem::Hook::Down:
            return kHookPointerDown;
        case UiSystem::Hook::Up:
            return kHookPointerUp;
        case UiSystem::Hook::Click:
            return kHookPointerClick;
        case UiSystem::Hook::Drag:
            return kHookDrag;
        case UiSystem::Hook::EndDrag:
            return kHookEndDrag;
    }
    return 0;
}

bool IsSelfOrDescendant(const GameObject* go, const GameObject* of) {
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject() == of) return true;
    return false;
}

// Whether an event at p reaches go, as the helpers report it: the pointer lands on go, on something
// inside it, or on the element go sits on (a label that lets pointers through to its button).
// Anything else there covers go.
bool Reaches(GameObject* go, Vec2 p) {
    Graphic* hit = UiSystem::Raycast(p);
    if (!hit) return false;
    return IsSelfOrDescendant(hit->gameObject(), go) || IsSelfOrDescendant(go, hit->gameObject()) ||
           UiSystem::ReceiverOf(hit, kPressHooks) == go || UiSystem::ReceiverOf(hit, kDragHooks) == go;
}

// Converts the position from screen to canvas pixels, but passes delta through, so callers must
// have scaled it already. With scale 2, screen (300, 200) becomes (150, 100).
PointerEventData EventAt(int id, Vec2 screen, float scale, Vec2 delta = Vec2(0, 0)) {
    PointerEventData e;
    e.pointerId = id;
    e.position = screen / scale;
    e.delta = delta;
    return e;
}

bool Usable(GameObject* go) { return go && !go->destroyed() && go->activeInHierarchy(); }
}  // namespace

// Held pointers are dropped without an up or end-drag event, and helper ids start over.
void UiSystem::Reset() { g = State{}; }

void UiSystem::AddCanvas(Canvas* c) {
    // Removing first means that adding a canvas twice leaves one entry.
    RemoveRef(g.canvases, c);
    g.canvases.emplace_back(c);
}

void UiSystem::RemoveCanvas(Canvas* c) { RemoveRef(g.canvases, c); }

void UiSystem::AddShortcut(KeyShortcut* k) {
    RemoveRef(g.shortcuts, k);
    g.shortcuts.emplace_back(k);
}

void UiSystem::RemoveShortcut(KeyShortcut* k) { RemoveRef(g.shortcuts, k); }

std::vector<Canvas*> UiSystem::Canvases() {
    std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
    for (auto& r : g.canvases)
        if (Canvas* c = r.get())
            if (c->isActiveAndEnabled() && c->isRootCanvas()) keyed.emplace_back(HierarchyKey(c->gameObject()), c);
    // The sorting order decides first; hierarchy position only breaks ties between canvases with
    // the same order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
        return a.first < b.first;
    });
    std::vector<Canvas*> out;
    for (auto& k : keyed) out.push_back(k.second);
    return out;
}

std::vector<Graphic*> UiSystem::DrawOrder() {
    std::vector<Graphic*> out;
    for (Canvas* c : Canvases()) CollectGraphics(c->gameObject(), out);
    return out;
}

Graphic* UiSystem::Raycast(Vec2 screenPos) {
    auto cs = Canvases();
    for (auto it = cs.rbegin(); it != cs.rend(); ++it)
        if (Graphic* hit = RaycastUnder((*it)->gameObject(), screenPos)) return hit;
    return nullptr;
}

GameObject* UiSystem::ReceiverOf(const Graphic* hit, unsigned hooks) {
    if (!hit) return nullptr;
    const Canvas* root = Canvas::RootOf(hit->gameObject());
    for (Transform* t = hit->transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        // Tested before the root check below, so the root canvas's own object can still be the
        // receiver; the walk stops after it.
        if (Handles(go, hooks)) return go;
        if (root && go == root->gameObject()) break;
    }
    return nullptr;
}

GameObject* UiSystem::PressedBy(int pointerId) {
    auto it = g.pointers.find(pointerId);
    return it == g.pointers.end() ? nullptr : it->second.pressed.get();
}

void UiSystem::Send(GameObject* receiver, Hook hook, const PointerEventData& e) {
    if (!receiver || receiver->destroyed()) return;
    // Snapshot: a handler may add or remove components, or deactivate the object.
    const unsigned bit = BitOf(hook);
    std::vector<Ref<Behaviour>> targets;
    // Only the hook mask is checked here. Whether a behaviour is live is checked just before its
    // call, so one that an earlier handler destroyed or disabled is skipped, and one added
    // meanwhile is not called.
    for (auto& c : receiver->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            if (b->hookMask() & bit) targets.emplace_back(b);
    for (auto& r : targets) {
        Behaviour* b = r.get();
        if (!b || b->destroyed() || !b->isActiveAndEnabled()) continue;
        switch (hook) {
            case Hook::Down:
                b->OnPointerDown(e);
                break;
            case Hook::Up:
                b->OnPointerUp(e);
                break;
            case Hook::Click:
                b->OnPointerClick(e);
                break;
            case Hook::Drag:
                b->OnDrag(e);
                break;
            case Hook::EndDrag:
                b->OnEndDrag(e);
                break;
        }
    }
}

void UiSystem::HandlePointer(int id, PointerPhase phase, Vec2 screenPos) {
    switch (phase) {
        case PointerPhase::Down: {
            // A second press without a release (a lost event): finish the first one.
            if (g.pointers.count(id)) HandlePointer(id, PointerPhase::Up, screenPos);
            Graphic* hit = Raycast(screenPos);
            PointerState s;
            s.start = s.last = screenPos;
            // The scale is fixed here for the whole gesture. A press on empty space is recorded
            // too, with the default scale and no receivers.
            s.scale = hit ? RectTransform::ScaleOf(hit->gameObject()) : Canvas::DefaultScaleFactor();
            // Press and drag receivers are looked up separately, so a button can take the press
            // while the panel around it takes the drag.
            s.pressed = ReceiverOf(hit, kPressHooks);
            s.dragged = ReceiverOf(hit, kDragHooks);
            // Stored before the down event is sent, so a handler that asks PressedBy or releases
            // this pointer finds it.
            g.pointers[id] = s;
            if (GameObject* p = s.pressed.get()) Send(p, Hook::Down, EventAt(id, screenPos, s.scale));
            break;
        }
        case PointerPhase::Move: {
            auto it = g.pointers.find(id);
            if (it == g.pointers.end()) return;  // hovering
            // Movement since the previous event, in canvas pixels: from x 100 to 130 at scale 2
            // gives 15.
            Vec2 delta = (screenPos - it->second.last) / it->second.scale;
            if (delta == Vec2(0, 0)) return;
            it->second.last = screenPos;
            PointerState s = it->second;  // handlers may press or release pointers meanwhile
            GameObject* pressed = s.pressed.get();
            GameObject* dragged = s.dragged.get();
            // Dragging a panel that holds a button: once the finger has clearly moved, the gesture
            // belongs to the panel and the button must not click on release.
            if (pressed && dragged && pressed != dragged &&
                glm::length(screenPos - s.start) / s.scale > kDragCancelDistance) {
                // Cleared before the up event goes out, so the later release sends neither a
                // second up nor a click. The distance is the straight line from the press: at
                // scale 2, 20 screen pixels make exactly 10 and do not cancel yet, 21 make 10.5
                // and do.
                it->second.pressed = nullptr;
                Send(pressed, Hook::Up, EventAt(id, screenPos, s.scale));
            }
            // Read again because the up handler just called may have destroyed the drag receiver.
            dragged = s.dragged.get();
            if (!dragged) return;
            // The up handler may also have released this pointer, which would leave the old
            // iterator dangling, hence the new lookup. The flag is set before the drag is sent, so
            // a release from inside the drag handler still ends the drag.
            if (auto again = g.pointers.find(id); again != g.pointers.end()) again->second.moved = true;
            Send(dragged, Hook::Drag, EventAt(id, screenPos, s.scale, delta));
            break;
        }
        case PointerPhase::Up: {
            auto it = g.pointers.find(id);
            if (it == g.pointers.end()) return;
            // A release away from the last position moved there first.
            if (screenPos != it->second.last) {
                // The drag receiver thus sees the final position before the drag ends, and a quick
                // long swipe still cancels the click. Handlers may release the pointer during this
                // move, so it must be found again.
                HandlePointer(id, PointerPhase::Move, screenPos);
                it = g.pointers.find(id);
                if (it == g.pointers.end()) return;
            }
            PointerState s = it->second;
            // Erased before any handler runs: a nested release of this pointer then finds nothing,
            // and a nested press starts afresh.
            g.pointers.erase(it);
            PointerEventData e = EventAt(id, screenPos, s.scale);
            if (GameObject* pressed = s.pressed.get()) {
                Send(pressed, Hook::Up, e);
                pressed = s.pressed.get();
                // The hit test runs after the up handler, so the click depends on the layout that
                // handler leaves behind; a panel it opens over the button stops the click.
                if (pressed && ReceiverOf(Raycast(screenPos), kPressHooks) == pressed) Send(pressed, Hook::Click, e);
            }
            // A press that never sent a drag gets no end drag. When both occur, the end drag
            // follows the click.
            if (GameObject* dragged = s.dragged.get(); dragged && s.moved) Send(dragged, Hook::EndDrag, e);
            break;
        }
    }
}

void UiSystem::Dispatch() {
    for (const PointerEvent& e : Input::pointerEvents()) HandlePointer(e.id, e.phase, e.position);
    // Copied because a shortcut's poll may add or remove shortcuts while the loop runs.
    std::vector<Ref<KeyShortcut>> shortcuts = g.shortcuts;
    for (auto& r : shortcuts)
        if (KeyShortcut* k = r.get())
            if (k->isActiveAndEnabled()) k->Poll();
}

void UiSystem::SendToElement(GameObject* go, Hook hook, int pointerId) {
    if (!go || go->destroyed()) return;
    // No pointer entry is made, so PressedBy does not report events sent this way.
    float scale = RectTransform::ScaleOf(go);
    Send(go, hook, EventAt(pointerId, RectTransform::ScreenRectOf(go).center(), scale));
}

void UiSystem::SendClickToElement(GameObject* go, int pointerId) {
    // If a handler destroys the element, the reference comes back empty and the remaining events
    // are dropped.
    Ref<GameObject> keep(go);
    SendToElement(keep.get(), Hook::Down, pointerId);
    SendToElement(keep.get(), Hook::Up, pointerId);
    SendToElement(keep.get(), Hook::Click, pointerId);
}

bool UiSystem::Click(GameObject* go) {
    if (!Usable(go)) return false;
    Vec2 p = RectTransform::ScreenRectOf(go).center();
    // Judged before the events go out, since handlers may hide or move the element. The events are
    // sent even when this is false, and then go to whatever is on top.
    bool ok = Reaches(go, p);
    int id = g.nextHelperId++;
    HandlePointer(id, PointerPhase::Down, p);
    HandlePointer(id, PointerPhase::Up, p);
    return ok;
}

bool UiSystem::Press(GameObject* go) {
    if (!Usable(go)) return false;
    Vec2 p = RectTransform::ScreenRectOf(go).center();
    bool ok = Reaches(go, p);
    if (g.helperPresses.count(go->handle().index)) return ok;  // already held down
    int id = g.nextHelperId++;
    // Recorded before the down event, so a handler can already call Release on this element.
    g.helperPresses[go->handle().index] = HelperPress{id, p};
    HandlePointer(id, PointerPhase::Down, p);
    return ok;
}

bool UiSystem::Release(GameObject* go) {
    if (!go) return false;
    auto it = g.helperPresses.find(go->handle().index);
    if (it == g.helperPresses.end()) return false;
    HelperPress hp = it->second;
    g.helperPresses.erase(it);
    // The pointer follows an element that has moved since Press; HandlePointer turns the
    // difference into a move before the release.
    Vec2 p = Usable(go) ? RectTransform::ScreenRectOf(go).center() : hp.at;
    HandlePointer(hp.id, PointerPhase::Up, p);
    return true;
}

bool UiSystem::Drag(GameObject* go, Vec2 delta) {
    if (!Usable(go)) return false;
    Vec2 p = RectTransform::ScreenRectOf(go).center();
    bool ok = Reaches(go, p);
    // Canvas pixels to screen pixels: a delta of (20, 0) at scale 1.5 moves the pointer 30 pixels
    // right.
    Vec2 to = p + delta * RectTransform::ScaleOf(go);
    int id = g.nextHelperId++;
    HandlePointer(id, PointerPhase::Down, p);
    HandlePointer(id, PointerPhase::Move, to);
    HandlePointer(id, PointerPhase::Up, to);
    return ok;
}

bool UiSystem::SetSlider(GameObject* go, float value) {
    if (!Usable(go)) return false;
    Slider* s = go->GetComponent<Slider>();
    if (!s) return false;
    // The value is not written here; the slider gets an ordinary press and release at the matching
    // point, so something covering that point takes them instead.
    Vec2 p = s->ScreenPointOf(value);
    bool ok = Reaches(go, p);
    int id = g.nextHelperId++;
    HandlePointer(id, PointerPhase::Down, p);
    HandlePointer(id, PointerPhase::Up, p);
    return ok;
}
