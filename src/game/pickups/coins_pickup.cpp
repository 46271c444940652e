#include "game/pickups/coins_pickup.h"

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/prefs/player_prefs.h"
#include "engine/reflect/reflect.h"
#include "engine/world/world.h"
#include "game/progress/util.h"

RR_REFLECT(Coins_pickup) {
    rr::Type<Coins_pickup>("Coins_pickup")
        .base<Behaviour>()
        .field("amount_", &Coins_pickup::amount_)
        .field("paricles_", &Coins_pickup::paricles_);
}

void Coins_pickup::OnTriggerEnter(Collider* other) {
    if (!other) return;
    const std::string& tag = other->gameObject()->tag;
    Debug::Log(tag);
    if (tag != "Player") return;
    // The volume stays for the moment before the coin goes; a second touch in that time (another
    // collector collider, or the same one leaving and coming back) must not pay again.
    if (collected_) return;
    collected_ = true;
    // The coin writes the saved key itself; a balance at the top holds there instead of wrapping.
    PlayerPrefs::SetInt("coins", Util::SaturatedSum(PlayerPrefs::GetInt("coins", 0), amount_));
    Debug::Log("coins utha ");
    Debug::Log(gameObject()->name);
    if (GameObject* fx = paricles_.get()) {
        fx->SetActive(false);
        fx->SetActive(true);
    }
    Destroy(gameObject(), 0.1f);
}

namespace {
// The object's audio source, also while the object is being torn down (when GetComponent no
// longer lists the components already switched off).
AudioSource* SourceOn(GameObject* go) {
    for (auto& c : go->components())
        if (auto* s = dynamic_cast<AudioSource*>(c.get())) return s;
    return nullptr;
}
}  // namespace

void Coins_pickup::OnDisable() {
    AudioSource* src = SourceOn(gameObject());
    if (!src) return;
    if (!collected_) {
        // A coin group hidden or unloaded: the source goes dark with it, so this stays silent.
        if (src->isActiveAndEnabled()) src->Play();
        return;
    }
    // A collected coin is being removed with its source. The sound is fired off as a one-shot so it
    // outlives the coin. A source switched off on purpose (sound off) stays quiet.
    if (!src->enabled() || !src->clip || (src->destroyed() && !gameObject()->destroyed())) return;
    if (src->isActiveAndEnabled()) {
        src->PlayOneShot(src->clip);
        return;
    }
    // The source sits before this component on the object and was switched off first.
    AudioVoice v;
    v.clip = src->clip;
    v.volume = src->volume();
    v.pitch = src->pitch;
    v.oneShot = true;
    v.muted = src->mute;
    v.spatialBlend = src->spatialBlend;
    v.position = transform()->position();
    v.source = src->handle();
    AudioMixer::Play(std::move(v));
}
