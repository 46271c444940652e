#include "game/level/trainselection.h"

#include <algorithm>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/reflect/reflect.h"
#include "engine/world/world.h"
#include "game/ads/purchase_manager.h"
#include "game/ads/revive_target.h"
#include "game/camera/camera_effect.h"
#include "game/dressing/for_particles.h"
#include "game/level/game_hud_controller.h"
#include "game/level/train_input_controller.h"
#include "game/menu/ui_manager.h"
#include "game/progress/util.h"
#include "platform/splines/spline_follower.h"

namespace {
template <class T>
T& Entry(std::vector<T>& list, int i, const char* what) {
    RR_ASSERT(i >= 0 && i < static_cast<int>(list.size()), std::string(what) + " has no entry " + std::to_string(i));
    return list[static_cast<size_t>(i)];
}

// The track-side volumes replay the chosen train's camera effect, and a rewarded video revives the
// run; both sit below the level and reach the current roster through these.
rr::Registrar handDownToVolumesAndAds([] {
    CameraEffect::lookup = &Trainselection::CameraEffectObject;
    ReviveTarget::revive = [] {
        if (Trainselection* roster = Trainselection::instance.get()) roster->do_revivie();
    };
});
}  // namespace

void Trainselection::OnEnable() {
    instance = this;
    const int t = ChosenTrain(*this);
    Debug::Log("train_index" + std::to_string(t));
    for (auto& train : trainslist)
        if (GameObject* g = train.get()) g->SetActive(false);
    Entry(trainslist, t, "Trainselection.trainslist")->SetActive(true);

    GameObject* wagons = Entry(boggiess, t, "Trainselection.boggiess").get();
    RR_ASSERT(wagons, "Trainselection.boggiess entry of the chosen train is empty");
    Transform* holder = wagons->transform();
    Debug::Log(std::to_string(holder->childCount()));
    for (int i = 0; i < holder->childCount(); ++i) holder->GetChild(i)->gameObject()->SetActive(false);
    PaintWagons();
    ShowWagons(wagons);

    // What a revive goes back to before the start is recorded: the splines and junction flags as
    // the level data has them.
    if (!setUp_) {
        RecordStartSplines();
        RecordJunctions();
        setUp_ = true;
    }
    Invoke("get_positions", 1);
}

int Trainselection::ChosenTrain(const Trainselection& roster) {
    const int t = Util::TrainIndex;
    const size_t trains = std::min(
        {roster.trainslist.size(), roster.trainSplines.size(), roster.CameraList.size(), roster.boggiess.size()});
    if (t >= 0 && static_cast<size_t>(t) < trains) return t;
    // An index the menu carried from a bigger roster, or a bad --set: the level still runs, and the
    // global is put right so the drive controller, the camera effects, a restart and the next
    // level all play the same train.
    Debug::LogError("Util.TrainIndex " + std::to_string(t) + " names no train of the roster '" +
                    rr::PathOf(roster.gameObject()) + "' (" + std::to_string(trains) + " trains): train 0 runs");
    Util::TrainIndex = 0;
    return 0;
}

void Trainselection::PaintWagons() {
    if (!buggy) return;
    const int livery = UIManager::texture_index;
    if (livery < 0 || livery >= static_cast<int>(buggy_texture.size())) {
        Debug::LogError("UIManager.texture_index " + std::to_string(livery) + " names no livery of the roster '" +
                        rr::PathOf(gameObject()) + "' (" + std::to_string(buggy_texture.size()) +
                        " liveries): livery 0 is painted");
        UIManager::texture_index = 0;
        if (buggy_texture.empty()) return;
    }
    buggy->SetTexture(Material::kMainTex, buggy_texture[static_cast<size_t>(UIManager::texture_index)]);
}

void Trainselection::ShowWagons(GameObject* wagons) {
    Transform* holder = wagons->transform();
    const int mode = UIManager::mode_index;
    if (mode < 0 || mode >= holder->childCount()) {
        Debug::LogError("UIManager.mode_index " + std::to_string(mode) + " names no wagon set of '" +
                        rr::PathOf(wagons) + "' (" + std::to_string(holder->childCount()) +
                        " sets): the passenger set runs");
        // Written back, so the level progress this run unlocks is the passenger mode's too.
        UIManager::mode_index = 0;
        if (holder->childCount() == 0) return;
    }
    holder->GetChild(UIManager::mode_index)->gameObject()->SetActive(true);
}

void Trainselection::RecordStartSplines() {
    startSplines_.clear();
    for (auto& f : Entry(trainSplines, ChosenTrain(*this), "Trainselection.trainSplines").splineControllers)
        startSplines_.push_back(f ? f->spline : Ref<SplineComputer>());
}

void Trainselection::RecordJunctions() {
    junctionStarts_.clear();
    for (JunctionControl* j : FindObjectsOfType<JunctionControl>(true)) junctionStarts_.push_back({j, j->junction});
}

void Trainselection::get_positions() {
    TrainSpline& train = Entry(trainSplines, ChosenTrain(*this), "Trainselection.trainSplines");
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
    TrainSpline& train = Entry(trainSplines, ChosenTrain(*this), "Trainselection.trainSplines");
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

void Trainselection::review_() {
    if (purchase_manager* offers = purchase_manager::instance.get()) offers->show_rewarde_video(2);
}

GameObject* Trainselection::CameraEffectObject(std::string* why) {
    auto fail = [why](const std::string& reason) -> GameObject* {
        if (why) *why = reason;
        return nullptr;
    };
    Trainselection* roster = instance.get();
    if (!roster) return fail("Trainselection.instance is not set");
    const int train = ChosenTrain(*roster);
    if (train >= static_cast<int>(roster->CameraList.size()))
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
        .method("do_revivie", &T::do_revivie)
        .method("review_", &T::review_);
}
