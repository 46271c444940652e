#pragma once
// The level buttons of one mode's group, made from the build list. The first time the group is
// shown (before any button looks at its place), one button per level of the build list is made
// from `prefab`, in level order, named "Level" and its number, with the number and the level's
// title on it, and laid out in rows of `columns` round the grid's centre. The buttons are the
// grid's only children, so a button's place among them is its level less one: scene data puts
// nothing else in a grid. Late in each frame a locked level's title is greyed and a cleared
// level (below the mode's progress) shows its cleared mark.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

class LevelBtn;

/// Fills a level group with one button per level of the build list.
class LevelGrid : public Behaviour {
public:
    std::string prefab = "LevelButton";          ///< the button prefab, with a LevelBtn on its root
    int columns = 6;                             ///< buttons in a full row
    Vec2 pitch{160, 180};                        ///< from one button's centre to the next, canvas pixels
    std::string caption = "Title";               ///< the button's child whose Text shows the title; "" for none
    std::string clearedMark = "Done";            ///< the button's child shown once the level is cleared; "" for none
    Color lockedCaption{0.55f, 0.6f, 0.68f, 1};  ///< title colour of a locked level
    Ref<GameObject> select_;                     ///< every button's LevelBtn.select_
    Ref<GameObject> unlock_;                     ///< every button's LevelBtn.unlock_

    /// Makes the buttons.
    void Awake() override;
    /// Greys the titles of locked levels and marks the cleared ones.
    void LateUpdate() override;

private:
    struct Made {
        Ref<LevelBtn> button;
        Ref<Text> title;
        Ref<GameObject> cleared;
        Color open;  // the title's colour from the prefab
    };
    std::vector<Made> made_;
};
