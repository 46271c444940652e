#pragma once
// The level select's card about the selected level (`Util.selectedlevel`): its number, title and
// description from the level's plan, and how many levels of the current mode are cleared, kept up
// to date late in each frame. The plans are read when the card is first shown.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/menu/level_catalog.h"

/// Shows the selected level's title and description.
class LevelDetails : public Behaviour {
public:
    Ref<Text> heading;      ///< "LEVEL" and the number (optional)
    Ref<Text> title;        ///< the level's title (optional)
    Ref<Text> description;  ///< the level's description (optional)
    Ref<Text> progress;     ///< levels cleared of all the levels, "3 / 24" (optional)

    /// Reads the plans and the build list.
    void Awake() override;
    /// Shows the selected level.
    void LateUpdate() override;

private:
    LevelCatalog catalog_;
    int levels_ = 0;
};
