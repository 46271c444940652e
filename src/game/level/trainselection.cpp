#include "game/level/trainselection.h"

#include <string>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/reflect.h"
#include "game/level/game_hud_controller.h"
#include "game/level/train_input_controller.h"
#include "game/menu/ui_manager.h"
#include "game/progress/util.h"
#include "game/track/for_particles.h"
#include "platform/splines/spline_follower.h"

namespace {
template <class T>
T& Entry(std::vector<T>& list, int i, const char* what) {
    RR_ASSERT(i >= 0 && i < static_cast<int>(list.size()), std::string(what) + " has no entry " + std::to_string(i));
    return list[static_cast<size_t>(i)];
}
}  // namespace

void Trainselection::OnEnable() {
    instance = this;
    const int t = Util::TrainIndex;
    Debug::Log("train_index" + std::to_string(t));
    for (auto& train : trainslist)
        if (GameObject* g = train.get()) g->SetActive(false);
    Entry(trainslist, t, "Trainselection.trainslist")->SetActive(true);

    GameObject* wagons = Entry(boggiess, t, "Trainselection.boggiess").get();
    RR_ASSERT(wagons, "Trainselection.boggiess entry of the chosen train is empty");
    Transform* holder = wagons->transform();
    Debug::Log(std::to_string(holder->childCount()));
    for (int i = 0; i < holder->childCount(); ++i) holder->GetChild(i)->gameObject()->SetActive(false);
    if (buggy)
        buggy->SetTexture(Material::kMainTex,
                          Entry(buggy_texture, UIManager::texture_index, "Trainselection.buggy_texture"));
    RR_ASSERT(UIManager::mode_index >= 0 && UIManager::mode_index < holder->childCount(),
              "the chosen train's wagon holder has no set for mode " + std::to_string(UIManager::mode_index));
    holder->GetChild(UIManager::mode_index)->gameObject()->SetActive(true);

    // What a revive goes back to before the start is recorded: the splines and junction flags as
    // the level data has them.
    if (!setUp_) {
        RecordStartSplines();
        RecordJunctions();
        setUp_ = true;
    }
    Invoke("get_positions", 1);
}

void Trainselection::RecordStartSplines() {
    startSplines_.clear();
    for (auto& f : Entry(trainSplines, Util::TrainIndex, "Trainselection.trainSplines").splineControllers)
        startSplines_.push_back(f ? f->spline : Ref<SplineComputer>());
}

void Trainselection::RecordJunctions() {
    junctionStarts_.clear();
    for (JunctionControl* j : FindObjectsOfType<JunctionControl>(true)) junctionStarts_.push_back({j, j->junction});
}

void Trainselection::get_positions() {
    TrainSpline& train = Entry(trainSplines, Util::TrainIndex, "Trainselection.trainSplines");
    Debug::Log(std::to_string(train.splineControllers.size()));
    if (train.splinepositions.size() < train.splineControllers.size())
        train.splinepositions.resize(train.splineControllers.size(), 0.0f);
    startSplines_.resize(train.splineControllers.size());
    for (size_t i = 0; i < train.splineControllers.size(); ++i) {
        SplineFollower* f = train.splineControllers[i].get();
        if (!f) continue;
        train.splinepositions[i] = f->GetPosition();
        startSplines_[i] = f->spline;
    }
    all_coins.clear();
    for (GameObject* g : GameObject::FindGameObjectsWithTag("coins")) all_coins.push_back(g);
}

void Trainselection::do_revivie() {
    for (auto& coins : all_coins)
        if (GameObject* g = coins.get()) g->SetActive(true);
    // A level without a particle toggle has nothing to relight.
    if (for_particles* particles = for_particles::instance.get()) particles->child_on();

    if (TrainInputController* drive = TrainInputController::instance.get()) {
        if (drive->raceSlider) drive->raceSlider->SetValue(0);
        drive->currentSpeed = 0;
        drive->isLevelFailed = false;
    }

    // Junction choices made during the run are undone, so the way back from the start is the one
    // the level begins with.
    for (auto& j : junctionStarts_)
        if (JunctionControl* record = j.record.get()) record->junction = j.junction;

    // Every follower goes back onto the spline it started on before its position is applied: a
    // wagon that had already taken a branch would otherwise be put at the start distance of the
    // branch, splitting the train.
    TrainSpline& train = Entry(trainSplines, Util::TrainIndex, "Trainselection.trainSplines");
    for (size_t i = 0; i < train.splineControllers.size(); ++i) {
        SplineFollower* f = train.splineControllers[i].get();
        if (!f) continue;
        f->SetSpeed(0);
        SplineComputer* start = i < startSplines_.size() ? startSplines_[i].get() : nullptr;
        if (start) f->SetSpline(start);
        if (i < train.splinepositions.size()) f->SetPosition(train.splinepositions[i]);
    }

    if (GameHudController* hud = GameHudController::instance.get())
        if (GameObject* panel = hud->levelfailed.get()) panel->SetActive(false);
}

GameObject* Trainselection::CameraEffectObject(std::string* why) {
    auto fail = [why](const std::string& reason) -> GameObject* {
        if (why) *why = reason;
        return nullptr;
    };
    Trainselection* roster = instance.get();
    if (!roster) return fail("Trainselection.instance is not set");
    const int train = Util::TrainIndex;
    if (train < 0 || train >= static_cast<int>(roster->CameraList.size()))
        return fail("the roster's CameraList has no entry " + std::to_string(train));
    const std::vector<Ref<GameObject>>& rigs = roster->CameraList[static_cast<size_t>(train)].TrainCam;
    const std::string rigName = "CameraList[" + std::to_string(train) + "].TrainCam";
    if (rigs.empty()) return fail(rigName + " is empty");
    GameObject* rig = rigs[0].get();
    if (!rig) return fail(rigName + "[0] names no object");
    Transform* first = rig->transform()->childCount() > 0 ? rig->transform()->GetChild(0) : nullptr;
    if (!first || first->childCount() < 2)
        return fail("the camera rig '" + rr::PathOf(rig) + "' has no child 1 under its child 0");
    return first->GetChild(1)->gameObject();
}

RR_REFLECT(Trainselection) {
    using T = Trainselection;
    rr::Type<T>("Trainselection")
        .base<Behaviour>()
        .field("trainslist", &T::trainslist)
        .field("trainSplines", &T::trainSplines)
        .field("CameraList", &T::CameraList)
        .field("boggiess", &T::boggiess)
        .field("all_coins", &T::all_coins)
        .field("buggy", &T::buggy)
        .field("buggy_texture", &T::buggy_texture)
        .staticReadOnly("instance", &T::instance)
        .method("get_positions", &T::get_positions)
        .method("do_revivie", &T::do_revivie);
}
