#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/reflect.h"
#include "engine/world/world.h"

Component::~Component() = default;

Transform* Component::transform() const { return go_ ? go_->transform() : nullptr; }

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    World& w = World::Get();
    if (!destroyed()) w.RefreshBehaviour(this);
}

bool Behaviour::StartCoroutine(Routine&& r) { return World::Get().StartRoutine(this, std::move(r)); }

bool Behaviour::StartCoroutine(const std::string& name) {
    Routine r = rr::MakeRoutine(this, name);
    if (!r.valid()) {
        Debug::LogError("Coroutine '" + name + "' couldn't be started: no such routine");
        return false;
    }
    return StartCoroutine(std::move(r));
}

void Behaviour::StopAllCoroutines() { World::Get().StopRoutines(this); }

void Behaviour::Invoke(const std::string& name, float seconds) { World::Get().AddInvoke(this, name, seconds); }

void Behaviour::CancelInvoke() { World::Get().CancelInvokes(this); }

bool Behaviour::IsInvoking(const std::string& name) const { return World::Get().HasInvoke(this, name); }
