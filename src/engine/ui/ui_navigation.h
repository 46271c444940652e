#pragma once
// Keyboard use of a menu: the arrow keys move a highlight through the buttons on screen and Enter
// clicks the highlighted one as a pointer would. Buttons are those a pointer at their centre would
// reach, so buttons under a modal panel are passed over. Keys run on real time (the menu is often
// shown with the game paused). A key that a live KeyShortcut uses is left to the shortcut, so
// levels keep their arrow keys; a level's canvas simply has no UiNavigation. The highlight is
// hidden after pointer use until the next arrow key, which only shows it again.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

class GameObject;

/// Moves a selection through the buttons on screen with the arrow keys; Enter clicks it.
class UiNavigation : public Behaviour {
public:
    Ref<GameObject> firstSelected;  ///< button the first arrow press picks when it can (else the top-left one)
    /// Element kept over the selected button and hidden without one (a ring: RectTransform and Image);
    /// optional. It is kept last among its siblings so it draws on top, and its graphics take no pointers.
    Ref<GameObject> highlight;
    float highlightPadding = 12;  ///< canvas pixels the highlight reaches beyond the button on each side
    float repeatDelay = 0.4f;     ///< real seconds an arrow is held before the selection moves again
    float repeatInterval = 0.1f;  ///< real seconds between moves while an arrow stays held

    /// The selected button's object, or empty.
    Ref<GameObject> selected() const { return selected_; }
    /// Selects a button's object (empty clears) and shows the highlight; a button that cannot be
    /// selected is dropped again on the next frame.
    void Select(Ref<GameObject> button);
    /// True while the highlight is shown over the selection (hidden after pointer use).
    bool highlightShown() const { return shown_; }

    /// Whether a button's object can be selected now: a live, interactable button with its centre
    /// on the screen that a pointer at that centre would reach.
    static bool IsCandidate(const GameObject* go);
    /// Every selectable button's object of the live root canvases, in drawing order.
    static std::vector<GameObject*> Candidates();

    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Arrow(Key key);
    void Drop();
    GameObject* Highlight() const;
    void PlaceHighlight();

    Ref<GameObject> selected_;
    bool shown_ = false;
    Key repeatKey_ = Key::None;  // the arrow that repeats while held: the last one pressed
    double nextRepeat_ = 0;
};
