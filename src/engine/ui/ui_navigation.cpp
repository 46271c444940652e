#include "engine/ui/ui_navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world/world.h"

RR_REFLECT(UiNavigation) {
    rr::Type<UiNavigation>("UiNavigation")
        .base<Behaviour>()
        .field("firstSelected", &UiNavigation::firstSelected)
        .field("highlight", &UiNavigation::highlight)
        .field("highlightPadding", &UiNavigation::highlightPadding)
        .field("repeatDelay", &UiNavigation::repeatDelay)
        .field("repeatInterval", &UiNavigation::repeatInterval);
    // The selection is the keys' business: listed in dumps, refused in scene data.
    rr::FieldInfo selected;
    selected.name = "selected";
    selected.read = [](void*, const rr::json&, rr::LoadContext& ctx) {
        ctx.Error("'selected' follows the arrow keys and cannot be set; use 'firstSelected'");
    };
    selected.write = [](const void* obj) { return rr::WriteValue(static_cast<const UiNavigation*>(obj)->selected()); };
    rr::TypeEntry(typeid(UiNavigation), "UiNavigation").fields.push_back(std::move(selected));
}

namespace {
constexpr unsigned kPressHooks = kHookPointerDown | kHookPointerUp | kHookPointerClick;
constexpr Key kArrows[] = {Key::Up, Key::Down, Key::Left, Key::Right};

Vec2 DirectionOf(Key arrow) {
    switch (arrow) {
        case Key::Up:
            return Vec2(0, 1);  // screen y grows upwards
        case Key::Down:
            return Vec2(0, -1);
        case Key::Left:
            return Vec2(-1, 0);
        default:
            return Vec2(1, 0);
    }
}

Vec2 CentreOf(const GameObject* go) { return RectTransform::ScreenRectOf(go).center(); }

// The candidate the arrow reaches from `from`. Distance along the arrow plus twice the distance
// across it is kept smallest, so a button straight ahead beats a nearer one off to the side.
// A button less than a pixel ahead is level with the selection, not ahead of it.
GameObject* Neighbour(const std::vector<GameObject*>& candidates, const GameObject* from, Vec2 dir) {
    const Vec2 origin = CentreOf(from);
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (GameObject* c : candidates) {
        if (c == from) continue;
        Vec2 v = CentreOf(c) - origin;
        float along = glm::dot(v, dir);
        if (along <= 1) continue;
        float across = std::abs(v.x * dir.y - v.y * dir.x);
        float score = along + 2 * across;
        if (score < bestScore) best = c, bestScore = score;
    }
    return best;
}

// Screen pixels per local unit of an element's own frame, following RectTransform's layout: a root
// canvas starts at its scale factor, and only elements with a RectTransform add their local scale.
Vec2 FrameScale(const GameObject* go) {
    if (const Canvas* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) return Vec2(c->scaleFactor());
    const Transform* parent = go->transform()->parent();
    Vec2 s = parent ? FrameScale(parent->gameObject()) : Vec2(Canvas::DefaultScaleFactor());
    if (!go->GetComponent<RectTransform>()) return s;
    Vec3 ls = go->transform()->localScale;
    return s * Vec2(ls.x, ls.y);
}

bool IsSelfOrAncestorOf(const GameObject* maybeAncestor, const GameObject* go) {
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject() == maybeAncestor) return true;
    return false;
}

// True when a live key shortcut has this key: the press is the shortcut's.
bool UsedByShortcut(Key key) {
    for (KeyShortcut* k : FindObjectsOfType<KeyShortcut>())
        if (k->key == key && !k->destroyed() && k->isActiveAndEnabled()) return true;
    return false;
}

bool PointerWentDown() {
    for (const PointerEvent& e : Input::pointerEvents())
        if (e.phase == PointerPhase::Down) return true;
    return false;
}
}  // namespace

bool UiNavigation::IsCandidate(const GameObject* go) {
    if (!go || go->destroyed() || !go->activeInHierarchy()) return false;
    bool usable = false;
    for (Button* b : go->GetComponents<Button>())
        if (!b->destroyed() && b->isActiveAndEnabled() && b->interactable) usable = true;
    if (!usable) return false;
    const Canvas* root = Canvas::RootOf(go);
    if (!root || !root->isActiveAndEnabled()) return false;
    const Vec2 c = CentreOf(go);
    if (c.x < 0 || c.y < 0 || c.x > Input::screenSize.x || c.y > Input::screenSize.y) return false;
    // What a pointer there would press: a panel on top, or a button above this one, takes it.
    return UiSystem::ReceiverOf(UiSystem::Raycast(c), kPressHooks) == go;
}

std::vector<GameObject*> UiNavigation::Candidates() {
    std::vector<GameObject*> out;
    for (Canvas* canvas : UiSystem::Canvases())
        for (Button* b : canvas->gameObject()->GetComponentsInChildren<Button>()) {
            GameObject* go = b->gameObject();
            if (std::find(out.begin(), out.end(), go) == out.end() && IsCandidate(go)) out.push_back(go);
        }
    return out;
}

void UiNavigation::Select(Ref<GameObject> button) {
    selected_ = button;
    shown_ = static_cast<bool>(button);
}

void UiNavigation::Drop() {
    selected_ = nullptr;
    shown_ = false;
}

void UiNavigation::OnEnable() {
    // A highlight left switched on in scene data must not sit over a button before anything is
    // selected.
    PlaceHighlight();
}

void UiNavigation::OnDisable() {
    Drop();
    repeatKey_ = Key::None;
    PlaceHighlight();
}

void UiNavigation::Arrow(Key key) {
    GameObject* current = selected_.get();
    if (!current) {
        GameObject* first = firstSelected.get();
        if (!IsCandidate(first)) {
            // The one nearest the screen's top-left corner: where reading starts.
            first = nullptr;
            const Vec2 corner(0, Input::screenSize.y);
            float bestDist = std::numeric_limits<float>::max();
            for (GameObject* c : Candidates()) {
                Vec2 d = CentreOf(c) - corner;
                float dist = glm::dot(d, d);
                if (dist < bestDist) first = c, bestDist = dist;
            }
        }
        if (first) Select(first);
        return;
    }
    // After pointer use the first arrow only shows where the selection is.
    if (!shown_) {
        shown_ = true;
        return;
    }
    if (GameObject* next = Neighbour(Candidates(), current, DirectionOf(key))) selected_ = next;
}

void UiNavigation::Update() {
    if (PointerWentDown()) shown_ = false;
    if (selected_ && !IsCandidate(selected_.get())) Drop();

    bool pressed = false;
    for (Key k : kArrows) {
        if (!Input::GetKeyDown(k) || UsedByShortcut(k)) continue;
        Arrow(k);
        pressed = true;
        repeatKey_ = k;
        nextRepeat_ = Time::unscaledTime + repeatDelay;
    }
    if (repeatKey_ != Key::None && !Input::GetKey(repeatKey_)) {
        repeatKey_ = Key::None;
    } else if (repeatKey_ != Key::None && !pressed && repeatInterval > 0) {
        // Repeats run on real time like key shortcuts; a repeat due on a frame's very time happens
        // in that frame (the delays are floats from scene data).
        while (Time::unscaledTime + 1e-5 >= nextRepeat_) {
            if (UsedByShortcut(repeatKey_)) {
                repeatKey_ = Key::None;
                break;
            }
            Arrow(repeatKey_);
            nextRepeat_ += repeatInterval;
        }
    }

    // An Enter with nothing shown would click a button the player cannot see.
    GameObject* target = selected_.get();
    if (Input::GetKeyDown(Key::Return) && target && shown_ && !UsedByShortcut(Key::Return))
        UiSystem::SendClickToElement(target, UiSystem::kKeyPointerId);
}

void UiNavigation::LateUpdate() {
    // The click, or anything else this frame, may have closed the selection's panel.
    if (selected_ && !IsCandidate(selected_.get())) Drop();
    PlaceHighlight();
}

GameObject* UiNavigation::Highlight() const {
    GameObject* h = highlight.get();
    if (!h || h->destroyed()) return nullptr;
    // Hiding our own object (or a parent of it) would switch the navigation off with it.
    if (IsSelfOrAncestorOf(h, gameObject())) return nullptr;
    return h;
}

void UiNavigation::PlaceHighlight() {
    GameObject* h = Highlight();
    if (!h) return;
    GameObject* target = isActiveAndEnabled() && shown_ ? selected_.get() : nullptr;
    RectTransform* rt = h->GetComponent<RectTransform>();
    if (!target || !rt) {
        if (h->activeSelf()) h->SetActive(false);
        return;
    }
    // The highlight only shows: it must never take the pointers meant for the button under it.
    for (Graphic* g : h->GetComponentsInChildren<Graphic>(true)) g->raycastTarget = false;
    Transform* parent = h->transform()->parent();
    if (parent && h->transform()->GetSiblingIndex() != parent->childCount() - 1) h->transform()->SetAsLastSibling();

    Rect want = RectTransform::ScreenRectOf(target);
    const float pad = highlightPadding * RectTransform::ScaleOf(h);
    want.min -= Vec2(pad);
    want.max += Vec2(pad);
    // Anchored at the parent's lower-left corner, the highlight's pivot sits at the parent's corner
    // plus anchoredPosition in the parent's units, and its size is sizeDelta in its own units.
    const Vec2 parentScale = parent ? FrameScale(parent->gameObject()) : Vec2(Canvas::DefaultScaleFactor());
    const Vec3 ls = h->transform()->localScale;
    const Vec2 ownScale = parentScale * Vec2(ls.x, ls.y);
    if (std::abs(ownScale.x) < 1e-6f || std::abs(ownScale.y) < 1e-6f) return;
    const Vec2 parentMin = parent ? RectTransform::ScreenRectOf(parent->gameObject()).min : Vec2(0);
    rt->SetAnchors(Vec2(0), Vec2(0));
    rt->sizeDelta = want.size() / ownScale;
    rt->anchoredPosition = (want.min + rt->pivot * want.size() - parentMin) / parentScale;
    if (!h->activeSelf()) h->SetActive(true);
}
