/*
 * Reads the stored "policy" number at start and either shows the notice and waits, or swaps it for
 * the loading panel, clears the banners and loads the menu. Accepting stores 1 and takes that same
 * path, while LoadScene touches neither the panels nor the stored answer.
 */
#include "game/ads/privacy_policy.h"

#include "engine/core/application.h"
#include "engine/prefs/player_prefs.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/show_ads.h"

RR_REFLECT(PrivacyPolicy) {
    using T = PrivacyPolicy;
    rr::Type<T>("PrivacyPolicy")
        .base<Behaviour>()
        .field("FakeLoading", &T::FakeLoading)
        .field("policy", &T::policy)
        .field("policyUrl", &T::policyUrl)
        .method("AcceptBtnHandler", &T::AcceptBtnHandler)
        .method("LoadScene", &T::LoadScene)
        .method("hidebanner", &T::hidebanner)
        .method("OpenPolicy", &T::OpenPolicy);
}

namespace {
constexpr int kMenuScene = 1;

// Does nothing when the reference yields no object, so a panel left unset is simply skipped.
void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}
}  // namespace

void PrivacyPolicy::Start() {
    // Only 0 (or nothing stored) means the notice was never accepted; any other value lets the
    // player through.
    if (PlayerPrefs::GetInt("policy", 0) == 0) {
        // Nothing below runs in this case: the scene stays until AcceptBtnHandler or LoadScene is
        // called.
        Show(policy, true);
        return;
    }
    Show(FakeLoading, true);
    Show(policy, false);
    hidebanner();
    SceneManager::LoadScene(kMenuScene);
}

void PrivacyPolicy::AcceptBtnHandler() {
    // Stored before the scene changes, so the next Start reads 1 and skips the notice.
    PlayerPrefs::SetInt("policy", 1);
    Show(FakeLoading, true);
    Show(policy, false);
    hidebanner();
    SceneManager::LoadScene(kMenuScene);
}

void PrivacyPolicy::LoadScene() {
    hidebanner();
    SceneManager::LoadScene(kMenuScene);
}

void PrivacyPolicy::hidebanner() { ShowAds::HideBanners(); }

void PrivacyPolicy::OpenPolicy() { Application::OpenURL(policyUrl); }
