#pragma once
// A bare train roster for tests of the track-side components that reach the chosen train's camera
// views through it.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/level/trainselection.h"

namespace rostertest {
/// The level's train roster with entry t of `views` as train t's camera rigs. Each train also gets
/// the bare root and the wagon holder (a set for every mode) the roster sets the level up with.
inline Trainselection* Roster(const std::vector<std::vector<GameObject*>>& views) {
    GameObject* go = GameObject::Create("Roster");
    go->SetActive(false);  // filled in before it sets the level up
    auto* roster = go->AddComponent<Trainselection>();
    for (size_t t = 0; t < views.size(); ++t) {
        GameObject* train = GameObject::Create("Train" + std::to_string(t), go->transform());
        GameObject* wagons = GameObject::Create("Wagons", train->transform());
        for (int mode = 0; mode < 4; ++mode) GameObject::Create("Set" + std::to_string(mode), wagons->transform());
        roster->trainslist.push_back(train);
        roster->boggiess.push_back(wagons);
        roster->trainSplines.emplace_back();
        roster->CameraList.push_back({std::vector<Ref<GameObject>>(views[t].begin(), views[t].end())});
    }
    go->SetActive(true);
    return roster;
}
}  // namespace rostertest
