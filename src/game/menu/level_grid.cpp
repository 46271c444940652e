/*
 * Builds the level buttons once in Awake and keeps references to their parts in made_, which
 * LateUpdate walks each frame to follow locks and progress. Both halves rest on creation order:
 * buttons are made in level order under this object, so a sibling index stands for a level.
 * CheckLevelGrid guards that rule by rejecting scene data that puts other children in the grid.
 */
#include "game/menu/level_grid.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/rect_transform.h"
#include "game/menu/level_btn.h"
#include "game/menu/level_catalog.h"
#include "game/progress/util.h"

namespace {
void CheckLevelGrid(const LevelGrid& g, rr::Validation& v) {
    if (g.columns < 1) v.Error("columns is " + std::to_string(g.columns) + "; a row holds at least one button");
    // With an error_code the file test answers false on a failed lookup instead of throwing, so a
    // bad prefab name ends as a validation message.
    std::error_code ec;
    if (g.prefab.empty() || !std::filesystem::is_regular_file(rr::AssetDir() + "/prefabs/" + g.prefab + ".json", ec))
        v.Error("prefab '" + g.prefab + "' is not a prefab of the assets folder");
    if (g.transform()->childCount() > 0)
        v.Error(
            "the grid holds objects of its own; its level buttons are made from the build list, and anything "
            "else in it would shift their level numbers");
}

// An empty name is answered with null before any search, which is how a grid says its prefab has
// no such part.
GameObject* Child(GameObject* button, const std::string& name) {
    Transform* t = name.empty() ? nullptr : button->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

RR_REFLECT(LevelGrid) {
    using T = LevelGrid;
    rr::Type<T>("LevelGrid")
        .base<Behaviour>()
        .field("prefab", &T::prefab)
        .field("columns", &T::columns)
        .field("pitch", &T::pitch)
        .field("caption", &T::caption)
        .field("clearedMark", &T::clearedMark)
        .field("lockedCaption", &T::lockedCaption)
        .field("select_", &T::select_)
        .field("unlock_", &T::unlock_)
        .validate(CheckLevelGrid);
}

void LevelGrid::Awake() {
    const int levels = LevelCatalog::LevelCount();
    // Leaving here also keeps the clamp below valid, since its upper bound must not be less than
    // 1.
    if (levels == 0) {
        Debug::LogError("the build list has no level scenes to put in the level select");
        return;
    }
    const LevelCatalog catalog = LevelCatalog::Read();
    // A row wider than the level count would sit off centre, so 4 levels with columns at 6 are
    // laid out in 4 columns.
    const int cols = std::clamp(columns, 1, levels);
    // Rounds up so that a part-filled last row counts: 14 levels in 6 columns give (14 + 5) / 6 =
    // 3 rows.
    const int rows = (levels + cols - 1) / cols;
    for (int i = 0; i < levels; ++i) {
        std::vector<std::string> errors;
        GameObject* go = rr::Instantiate(prefab, transform(), errors);
        if (!go) {
            Debug::LogError("the level select cannot make its buttons: " + (errors.empty() ? prefab : errors[0]));
            return;
        }
        const int level = i + 1;
        go->name = "Level" + std::to_string(level);
        if (RectTransform* rect = go->GetComponent<RectTransform>()) {
            const int col = i % cols, row = i / cols;
            rect->SetAnchors(Vec2(0.5f), Vec2(0.5f));
            // Offsets are measured from the grid's centre. With 6 columns and a pitch of 160,
            // column 0 sits at -400 and column 5 at 400; with 3 rows and a pitch of 180, row 0
            // sits at 180 and row 2 at -180. Level 1 is therefore top left, and a short last row
            // fills from the left.
            rect->anchoredPosition = Vec2((static_cast<float>(col) - 0.5f * static_cast<float>(cols - 1)) * pitch.x,
                                          (0.5f * static_cast<float>(rows - 1) - static_cast<float>(row)) * pitch.y);
        }
        LevelBtn* button = go->GetComponent<LevelBtn>();
        // The object stays in the grid, so later buttons keep their positions; it only misses its
        // wiring and its entry in made_.
        if (!button) {
            Debug::LogError("level button prefab '" + prefab + "' has no LevelBtn on its root");
            continue;
        }
        button->select_ = select_;
        button->unlock_ = unlock_;
        if (Text* number = button->level_number.get()) number->text = std::to_string(level);
        GameObject* named = Child(go, caption);
        Text* title = named ? named->GetComponent<Text>() : nullptr;
        if (title) title->text = catalog.Of(level).title;
        // The title's colour is taken now, before LateUpdate can grey it, so that an unlocked
        // level can get it back.
        made_.push_back({button, title, Child(go, clearedMark), title ? title->color : Color{}});
    }
}

void LevelGrid::LateUpdate() {
    const int progress = Util::GetLevel();
    for (const Made& m : made_) {
        LevelBtn* button = m.button.get();
        if (!button) continue;
        if (Text* title = m.title.get()) title->color = button->locked ? lockedCaption : m.open;
        if (GameObject* done = m.cleared.get()) {
            // The index is the level less one: at progress 3, indexes 0 to 2 (levels 1 to 3) are
            // cleared and index 3 is not.
            const bool cleared = button->transform()->GetSiblingIndex() < progress;
            if (done->activeSelf() != cleared) done->SetActive(cleared);
        }
    }
}
