#pragma once
// The level's heads-up display and referee: it owns the time scale while a level runs, shows the
// pause, level-complete and level-failed panels after their delays, pays the win reward, shows the
// pending turn as an arrow, and handles restart, next level and main menu. It also steps the
// level through its seven weather looks.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "engine/ui/text.h"
#include "game/station/parking_referee.h"

/// Level flow (win, fail, pause, restart, next, menu) and the weather cycle.
class GameHudController : public Behaviour, public ParkingReferee {
public:
    Ref<GameObject> levelfailed;     ///< the level-failed panel
    Ref<GameObject> levelCompleted;  ///< the level-complete panel
    Ref<GameObject> pause;           ///< the pause panel
    Ref<GameObject> Controlls;       ///< the driving controls, hidden on a win
    Ref<GameObject> parking;         ///< the parking gauge
    Ref<GameObject> confetti;        ///< the win celebration
    Ref<Text> cashlevelComplete;     ///< the reward shown on the level-complete panel
    Ref<GameObject> left;            ///< arrow for a pending left turn
    Ref<GameObject> right;           ///< arrow for a pending right turn

    Ref<GameObject> direction_light;   ///< the sun: on by day, off by night
    std::shared_ptr<Material> night;   ///< sky of the night looks
    std::shared_ptr<Material> my_sky;  ///< sky of the clear day (the level's own)
    std::shared_ptr<Material> cloudy;  ///< sky of the overcast day looks
    int counter = 0;                   ///< the weather step the next change performs

    /// It rains (kept across level loads).
    static inline bool for_rain = false;
    /// It snows (kept across level loads).
    static inline bool for_snow = false;
    /// The controller that was enabled last.
    static inline Ref<GameHudController> instance;

    /// Registers itself.
    void OnEnable() override;
    /// Starts the level running and listens for dead ends.
    void Start() override;
    /// Shows the pending turn as an arrow.
    void Update() override;
    /// Stops listening for dead ends.
    void OnDestroy() override;

    /// Freezes the level and shows the pause panel shortly after.
    void pauseBtnHandler();
    /// Unfreezes the level and hides the pause panel.
    void resumeBtnHandler();
    /// The train parked: reward, freeze, confetti and the level-complete panel.
    void TrackSensor_OnTrainParking() override;
    /// The parking gauge (`parking`) the station's zone fills.
    GameObject* ParkingGauge() override;
    /// A dead end: the fail panel follows after two seconds of play.
    void TrackSensor_OnDeadEnd();
    /// Shows the level-failed panel shortly after.
    void show_fail();
    /// Plays the current level again.
    void RestartBtn();
    /// Goes on to the next level.
    void nextBtnHandler();
    /// Back to the menu, on the level selection.
    void mainMenu();
    /// Steps to the next weather look.
    void change_weather();

    /// Shows the pause panel after 0.15 s of real time.
    Routine XC();
    /// Passes the banner refresh point after 1 s of real time.
    Routine banner();
    /// Shows the level-complete panel after 4 s of real time.
    Routine delayLevelComplete();
    /// Shows the confetti after 1 s of real time.
    Routine ShowConfetti();
    /// Shows the level-failed panel after 0.25 s of real time.
    Routine ON();

private:
    void BannerRefreshPoint();
    void BannerHidePoint();
    void SetDay(bool day, float intensity, bool setIntensity);
};
