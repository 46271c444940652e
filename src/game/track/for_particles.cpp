/*
 * Keeps one chosen child of its object active, and on contact with a "junction" collider switches
 * all children off and restarts an effect object on the chosen train's camera. That object is
 * looked up at each contact, through reflection and the JSON form of the roster's fields, so this
 * code needs no header of the roster type. The static instance refers to the component enabled
 * last.
 */
#include "game/track/for_particles.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/path_resolver.h"
#include "game/progress/util.h"

Ref<for_particles> for_particles::instance;
// The lookup uses this name for both the type and its "instance" static, so a different roster
// must be registered with both.
std::string for_particles::rosterType = "Trainselection";

RR_REFLECT(for_particles) {
    rr::Type<for_particles>("for_particles")
        .base<Behaviour>()
        .field("child_active", &for_particles::child_active)
        .method("child_on", &for_particles::child_on)
        .method("child_off", &for_particles::child_off)
        .staticReadOnly("instance", &for_particles::instance);
}

void for_particles::OnEnable() {
    instance = this;
    child_on();
}

void for_particles::child_on() {
    // Everything goes off first, so at most the chosen child is switched on; an index out of range
    // leaves them all off and logs an error.
    child_off();
    Transform* t = transform();
    if (child_active >= 0 && child_active < t->childCount())
        t->GetChild(child_active)->gameObject()->SetActive(true);
    else
        Debug::LogError("for_particles: child_active " + std::to_string(child_active) + " is not a child of '" +
                        gameObject()->name + "'");
}

void for_particles::child_off() {
    // Snapshot first: a child's own hooks may reorder or remove siblings.
    std::vector<Ref<GameObject>> kids;
    for (Transform* c : transform()->children()) kids.push_back(c->gameObject());
    // The references are checked again here, since a hook run by an earlier SetActive may have
    // destroyed a later child.
    for (auto& k : kids)
        if (GameObject* g = k.get()) g->SetActive(false);
}

void for_particles::OnTriggerEnter(Collider* other) {
    if (!other || !other->gameObject()->CompareTag("junction")) return;
    Debug::Log("1");
    child_off();
    if (GameObject* fx = CameraEffectObject()) {
        // Off and then on, so that an effect object that is already active still goes through a
        // fresh activation.
        fx->SetActive(false);
        fx->SetActive(true);
    } else {
        Debug::LogError("for_particles: the chosen train has no camera effect object");
    }
}

namespace {
// Reads a path written by a reference field's dump and finds the object it names.
GameObject* ObjectAt(const rr::json& path) {
    if (!path.is_string()) return nullptr;
    std::string err;
    return rr::ResolvePath(path.get<std::string>(), nullptr, nullptr, err);
}
}  // namespace

GameObject* for_particles::CameraEffectObject() {
    // The roster lives in the level code and is reached by name: its `instance` static and its
    // CameraList field as they are registered for scene data.
    const rr::StaticInfo* st = rr::FindStatic(rosterType + ".instance");
    const rr::TypeInfo* type = rr::FindType(rosterType);
    if (!st || !type || !st->get) return nullptr;
    GameObject* host = ObjectAt(st->get());
    if (!host) return nullptr;
    Component* roster = nullptr;
    for (auto& c : host->components())
        if (!c->destroyed() && c->type() && c->type()->IsA(type)) {
            // The first live component of the roster type, or of one derived from it, is taken.
            roster = c.get();
            break;
        }
    const rr::TypeInfo* owner = nullptr;
    const rr::FieldInfo* field = type->FindField("CameraList", &owner);
    if (!roster || !field) return nullptr;
    // The field is read through the type that FindField reported as its owner, so the roster is
    // converted to that type first.
    const rr::json list = field->write(rr::AsType(roster, owner));
    const int t = Util::TrainIndex;
    if (!list.is_array() || t < 0 || t >= static_cast<int>(list.size())) return nullptr;
    const rr::json& entry = list[static_cast<size_t>(t)];
    if (!entry.is_object() || !entry.contains("TrainCam")) return nullptr;
    const rr::json& cams = entry["TrainCam"];
    if (!cams.is_array() || cams.empty()) return nullptr;
    GameObject* rig = ObjectAt(cams[0]);
    if (!rig || rig->transform()->childCount() < 1) return nullptr;
    // With TrainIndex 2 the path is CameraList[2], the first entry of its TrainCam, that object's
    // first child, and then the second child of that. A missing step gives nullptr, which the
    // caller logs.
    Transform* first = rig->transform()->GetChild(0);
    if (first->childCount() < 2) return nullptr;
    return first->GetChild(1)->gameObject();
}
