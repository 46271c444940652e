#include "game/level/track_sensor.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/scene_manager.h"
#include "platform/shake/camera_shaker.h"

void TrackSensor::OnTriggerEnter(Collider* other) {
    GameObject* hit = other->gameObject();
    if (!hit->CompareTag("deadend")) return;
    Debug::Log(hit->name);
    CameraShaker::Shake3D(2, 25, 5);
    // The crash effect is the dead end's next sibling; switching it off and on again replays it
    // from the start even when it is still showing from an earlier crash.
    Transform* t = hit->transform();
    if (Transform* parent = t->parent()) {
        int next = t->GetSiblingIndex() + 1;
        if (next < parent->childCount()) {
            GameObject* effect = parent->GetChild(next)->gameObject();
            effect->SetActive(false);
            effect->SetActive(true);
        }
    }
    OnDeadEndMet.Raise(hit);
    OnDeadEnd.Raise();
}

void TrackSensor::restart() { SceneManager::LoadScene(0); }

RR_REFLECT(TrackSensor) {
    rr::Type<TrackSensor>("TrackSensor").base<Behaviour>().method("restart", &TrackSensor::restart);
}
