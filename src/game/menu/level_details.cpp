/*
 * Fills the level card from two sources: the catalog and level count, read once in Awake, and the
 * selection and progress in Util, polled on each late pass. Nothing has to signal a change, so a
 * new selection reaches the card the next time LateUpdate runs.
 */
#include "game/menu/level_details.h"

#include <algorithm>
#include <string>

#include "engine/reflect/reflect.h"
#include "game/progress/util.h"

RR_REFLECT(LevelDetails) {
    using T = LevelDetails;
    rr::Type<T>("LevelDetails")
        .base<Behaviour>()
        .field("heading", &T::heading)
        .field("title", &T::title)
        .field("description", &T::description)
        .field("progress", &T::progress);
}

namespace {
// An unset reference is skipped, so a card can leave out texts it does not use.
void Say(const Ref<Text>& text, const std::string& words) {
    if (Text* t = text.get()) t->text = words;
}
}  // namespace

void LevelDetails::Awake() {
    catalog_ = LevelCatalog::Read();
    levels_ = LevelCatalog::LevelCount();
}

void LevelDetails::LateUpdate() {
    const int level = Util::selectedlevel;
    const LevelWords words = catalog_.Of(level);
    Say(heading, "LEVEL " + std::to_string(level));
    Say(title, words.title);
    Say(description, words.description);
    // Progress can run past the last level (every level won); the card counts levels, not wins.
    const int cleared = std::clamp(Util::GetLevel(), 0, levels_);
    // With 24 levels, a progress of 30 is clamped and reads "24 / 24".
    Say(progress, std::to_string(cleared) + " / " + std::to_string(levels_));
}
