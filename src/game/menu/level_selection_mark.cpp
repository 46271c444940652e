/*
 * Works from Util::selectedlevel alone and stores nothing: each late pass finds the button anew by
 * its place in the group.
 */
#include "game/menu/level_selection_mark.h"

#include "engine/reflect/reflect.h"
#include "engine/ui/rect_transform.h"
#include "game/progress/util.h"

RR_REFLECT(LevelSelectionMark) {
    rr::Type<LevelSelectionMark>("LevelSelectionMark").base<Behaviour>().field("mark", &LevelSelectionMark::mark);
}

void LevelSelectionMark::LateUpdate() {
    GameObject* ring = mark.get();
    if (!ring) return;
    Transform* group = transform();
    const int position = Util::selectedlevel - 1;
    // Level 1 is child 0. A selection of 0 gives -1, which like a number past the last button ends
    // with the ring hidden.
    Transform* button = position >= 0 && position < group->childCount() ? group->GetChild(position) : nullptr;
    // The ring cannot become its own parent.
    if (!button || button == ring->transform()) {
        ring->SetActive(false);
        return;
    }
    Transform* t = ring->transform();
    if (t->parent() != button) t->SetParent(button, false);
    // Last among the button's children, so it draws over the face, the number and the padlock.
    if (t->GetSiblingIndex() != button->childCount() - 1) t->SetAsLastSibling();
    if (RectTransform* rect = ring->GetComponent<RectTransform>()) {
        // Corner anchors with no size delta fit the ring to a button of whatever size.
        rect->SetAnchors(Vec2(0, 0), Vec2(1, 1));
        rect->anchoredPosition = Vec2(0, 0);
        rect->sizeDelta = Vec2(0, 0);
    }
    ring->SetActive(true);
}
