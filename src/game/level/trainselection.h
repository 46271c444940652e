#pragma once
// The level's train roster. Every level holds every train with the wagon sets of all modes; the
// roster switches on the one chosen in the menu with the chosen mode's wagons and livery, records
// where the train starts, and puts it back there for a revive.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "game/level/train_camera.h"
#include "game/level/train_spline.h"
#include "platform/splines/junction_control.h"
#include "platform/splines/spline_computer.h"

/// Per-train lookups, level setup, start recording and revive.
class Trainselection : public Behaviour {
public:
    std::vector<Ref<GameObject>> trainslist;              ///< each train's root object, by train index
    std::vector<TrainSpline> trainSplines;                ///< each train's followers and start positions
    std::vector<TrainCamera> CameraList;                  ///< each train's camera views
    std::vector<Ref<GameObject>> boggiess;                ///< each train's wagon holder (a child per mode)
    std::vector<Ref<GameObject>> all_coins;               ///< coin groups active at the start
    std::shared_ptr<Material> buggy;                      ///< the wagons' shared material (takes the livery)
    std::vector<std::shared_ptr<Texture>> buggy_texture;  ///< livery textures, by livery index

    /// The roster that was enabled last.
    static inline Ref<Trainselection> instance;

    /// Level setup: the chosen train, its mode's wagons and livery; start recording a second later.
    void OnEnable() override;
    /// Records the chosen train's start (each follower's spline and position) and the coin groups.
    void get_positions();
    /// Puts the train back at its start, at rest, and reopens the run.
    void do_revivie();
    /// The revive button: starts the revive offer's rewarded video (nothing without a purchase_manager).
    void review_();

    /// The chosen train's camera effect object: child 1 of child 0 of the first camera rig of
    /// `CameraList[Util.TrainIndex]` of `instance`. nullptr when the level has no roster or the
    /// train no such rig, with the reason in `why` when it is given.
    static GameObject* CameraEffectObject(std::string* why = nullptr);

    /// Util.TrainIndex once it names a train of `roster` (an entry in each of its per-train
    /// arrays). A stale index is logged as an error and written back as 0, so the level and every
    /// later reader play train 0; the result is then 0.
    static int ChosenTrain(const Trainselection& roster);

    /// The spline each follower of the chosen train starts on (recorded with the positions).
    const std::vector<Ref<SplineComputer>>& startSplines() const { return startSplines_; }

private:
    struct JunctionStart {
        Ref<JunctionControl> record;
        bool junction = false;
    };
    void RecordStartSplines();
    void RecordJunctions();
    void ShowWagons(GameObject* holder);
    void PaintWagons();

    std::vector<Ref<SplineComputer>> startSplines_;
    std::vector<JunctionStart> junctionStarts_;
    bool setUp_ = false;
};
