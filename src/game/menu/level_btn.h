#pragma once
// A level button of the level selection. Its level is its position among its siblings plus one;
// levels up to the mode's progress plus one are playable. Each time the group is shown the button
// looks locked or playable; a press on a playable level selects it, a press on a locked one only
// shows the locked-level notice.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

/// One level button: its lock look and its selection.
class LevelBtn : public Behaviour {
private:
    Ref<Button> button;  // the button on the same object, looked up before the first frame

public:
    Ref<Text> level_number;                  ///< the level number, shown while playable
    Ref<Image> lockimg;                      ///< padlock, shown while locked
    Ref<Image> mainparent;                   ///< button face
    Ref<Image> stairsimg;                    ///< second decoration
    std::shared_ptr<Sprite> lockedsprite;    ///< face while locked
    std::shared_ptr<Sprite> unlockplayed;    ///< face while playable
    std::shared_ptr<Sprite> unlockedstairs;  ///< decoration while playable
    std::shared_ptr<Sprite> lockedstairs;    ///< decoration while locked
    Ref<GameObject> select_;                 ///< shown when a playable level is pressed
    Ref<GameObject> unlock_;                 ///< shown when a locked level is pressed
    bool locked = false;                     ///< the lock state as of the last enabling

    /// Looks locked or playable for the mode's progress.
    void OnEnable() override;
    /// Makes the newest playable level the selection and listens to the button.
    void Start() override;
    /// Selects this level, or shows the locked-level notice.
    void OnBtnPress();
};
