/*
 * Derives a level button's lock state from the stored progress and the button's place among its
 * siblings. OnEnable computes the state and sets the look, Start hooks up the press, and
 * OnBtnPress acts on the state kept from the last enabling. The chosen level goes into
 * Util::selectedlevel, which the buttons share.
 */
#include "game/menu/level_btn.h"

#include <string>

#include "engine/core/log.h"
#include "engine/reflect/reflect.h"
#include "game/progress/util.h"

RR_REFLECT(LevelBtn) {
    using T = LevelBtn;
    rr::Type<T>("LevelBtn")
        .base<Behaviour>()
        .field("level_number", &T::level_number)
        .field("lockimg", &T::lockimg)
        .field("mainparent", &T::mainparent)
        .field("stairsimg", &T::stairsimg)
        .field("lockedsprite", &T::lockedsprite)
        .field("unlockplayed", &T::unlockplayed)
        .field("unlockedstairs", &T::unlockedstairs)
        .field("lockedstairs", &T::lockedstairs)
        .field("select_", &T::select_)
        .field("unlock_", &T::unlock_)
        .field("locked", &T::locked)
        .method("OnBtnPress", &T::OnBtnPress);
}

namespace {
void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}

template <class G>
void Enable(const Ref<G>& g, bool on) {
    if (G* c = g.get()) c->SetEnabled(on);
}

void Face(const Ref<Image>& image, const std::shared_ptr<Sprite>& sprite) {
    if (Image* i = image.get()) i->sprite = sprite;
}
}  // namespace

void LevelBtn::OnEnable() {
    const int progress = Util::GetLevel();
    const int position = transform()->GetSiblingIndex();
    // The sibling index counts from zero: with progress 2, indices 0 to 2 (levels 1 to 3) are open
    // and index 3 is locked.
    const bool isLocked = progress < position;
    if (isLocked) {
        Enable(lockimg, true);
        Enable(level_number, false);
        Face(mainparent, lockedsprite);
        Face(stairsimg, lockedstairs);
    } else {
        Face(mainparent, unlockplayed);
        Face(stairsimg, unlockedstairs);
        Enable(lockimg, false);
        Enable(level_number, true);
    }
    // The first enabling comes before Start has looked the button up.
    Button* b = button.get();
    if (!b) b = GetComponent<Button>();
    // Locked buttons stay interactable too, because their press has to bring up the notice.
    if (b) b->interactable = true;
    locked = isLocked;
}

void LevelBtn::Start() {
    const int progress = Util::GetLevel();
    Debug::Log(std::to_string(progress));
    // Every button writes the same value here while progress is unchanged, so the order in which
    // they start doesn't matter; a later press on an open level replaces it.
    Util::selectedlevel = progress + 1;
    button = GetComponent<Button>();
    if (Button* b = button.get()) b->AddListener(this, &LevelBtn::OnBtnPress);
}

void LevelBtn::OnBtnPress() {
    if (locked) {
        Debug::Log("its locked");
        Show(unlock_, true);
        Show(select_, false);
        return;
    }
    Show(select_, true);
    Show(unlock_, false);
    Util::selectedlevel = transform()->GetSiblingIndex() + 1;
}
