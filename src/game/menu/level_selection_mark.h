#pragma once
// The highlight ring over the selected level. It sits on a level group (the object whose children
// are the level buttons) and, late in each frame, keeps `mark` as the last child of the button of
// the selected level, stretched over it so it draws on top; with no such button the mark hides.
// The mark is never a direct child of the group, where it would shift the buttons' positions (and
// so their level numbers): its place in scene data is under a button, or outside the group.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

/// Keeps a highlight over the selected level's button.
class LevelSelectionMark : public Behaviour {
public:
    Ref<GameObject> mark;  ///< the highlight ring

    /// Moves the mark onto the selected level's button, or hides it.
    void LateUpdate() override;
};
