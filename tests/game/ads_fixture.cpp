/*
 * Builds small ad scenes from JSON in memory and steps the world until the real ad service reaches
 * the state a test asks for. StartAds composes the ad object, hands it to the scene loader and
 * runs frames until the first video is ready. The waits stop after 600 frames, so a load that
 * never finishes cannot hang the run. Settings and log outlive a single scene, which is why NewRun
 * empties the world and resets them before applying the quick settings again.
 */
#include "ads_fixture.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_loader.h"

RR_REFLECT(ShownProbe) {
    using T = adstest::ShownProbe;
    // Scene data refers to the probe by this registered name, not by the C++ class name.
    rr::Type<T>("AdsTestShownProbe").base<Behaviour>().field("label", &T::label).method("Pressed", &T::Pressed);
}

namespace adstest {
void ShownProbe::OnEnable() {
    ++enables;
    Debug::Log("probe: " + label + " on (policy " + std::to_string(PlayerPrefs::GetInt("policy", 0)) + ")");
}
void ShownProbe::OnDisable() { Debug::Log("probe: " + label + " off"); }
void ShownProbe::Pressed() { Debug::Log("probe: " + label + " pressed"); }

json Obj(const std::string& name, json extra) {
    json o = {{"name", name}};
    // Extra keys are written last, so a "name" among them would replace the first argument.
    for (auto it = extra.begin(); it != extra.end(); ++it) o[it.key()] = it.value();
    return o;
}

json Comp(const std::string& type, json fields) {
    fields["type"] = type;
    return fields;
}

json AdsObject(json facade, json showAds) {
    json comps = {Comp("AdServiceHost"), Comp("Pelk_Ads", std::move(facade))};
    // The default argument is an empty object, not null, so ShowAds is added unless a caller
    // passes null explicitly.
    if (!showAds.is_null()) comps.push_back(Comp("ShowAds", std::move(showAds)));
    return Obj("Ads", {{"components", comps}});
}

AdSettings QuickSettings() {
    AdSettings s;
    s.initDelay = 0.1;
    s.loadDelay = 0.1;
    s.closeDelay = 0.1;
    s.videoSeconds = 0.5;
    return s;
}

void AdsTest::SetUp() { AdService::Configure(QuickSettings()); }

void AdsTest::NewRun() {
    // A copy, because destroying objects changes the world's own list during the loop.
    std::vector<GameObject*> roots = world.roots();
    for (GameObject* g : roots)
        if (Object::Resolve(g->handle())) world.DestroyImmediate(g);
    // The world is empty, so the reset may run while it exists.
    rr::ResetCarriedState();
    SetUp();
}

void AdsTest::Load(const json& scene) {
    std::vector<std::string> errors;
    bool ok = rr::LoadSceneJson(scene, "ads_test.json", errors);
    std::string all;
    for (auto& e : errors) all += e + "\n";
    // A fatal assert leaves only this function. The calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(ok) << all;
}

Pelk_Ads* AdsTest::StartAds(json facade, json showAds) {
    LoadObjects({AdsObject(std::move(facade), std::move(showAds))});
    // At 1/60 s a frame this is at most 10 s of world time. Only the initialisation is checked
    // afterwards, so a video that never came shows up later, in the test itself.
    for (int i = 0; i < 600 && !(AdService::initialized() && AdService::IsRewardedVideoAvailable(13)); ++i) Frames(1);
    EXPECT_TRUE(AdService::initialized());
    return Pelk_Ads::Instance();
}

GameObject* AdsTest::Find(const std::string& path) {
    std::string err;
    GameObject* g = rr::ResolvePath(path, nullptr, nullptr, err);
    RR_ASSERT(g, "test scene has no " + path + ": " + err);
    return g;
}

void AdsTest::LoadInterstitial(int placement) {
    AdService::LoadInterstitial(placement);
    for (int i = 0; i < 600 && !AdService::IsInterstitialReady(placement); ++i) Frames(1);
    ASSERT_TRUE(AdService::IsInterstitialReady(placement)) << placement;
}

void AdsTest::WaitForVideo() {
    for (int i = 0; i < 600 && !AdService::IsRewardedVideoAvailable(13); ++i) Frames(1);
    ASSERT_TRUE(AdService::IsRewardedVideoAvailable(13));
}

void AdsTest::CompleteAd() {
    std::string err;
    ASSERT_TRUE(AdService::Complete(err)) << err;
    Frames(1);
}

bool AdsTest::BannerShown(const BannerView& v) {
    auto ids = AdService::screen().banners;
    return std::find(ids.begin(), ids.end(), v.id) != ids.end();
}

std::vector<std::string> AdsTest::LinesSince(size_t from) {
    const auto& all = Debug::Lines();
    // Guards the range below: a `from` past the end, as after the log was emptied, gives no lines.
    if (from >= all.size()) return {};
    return std::vector<std::string>(all.begin() + static_cast<long>(from), all.end());
}

int AdsTest::Count(const std::string& line) {
    const auto& all = Debug::Lines();
    return static_cast<int>(std::count(all.begin(), all.end(), line));
}

int AdsTest::IndexOf(const std::string& line, size_t from) {
    const auto& all = Debug::Lines();
    for (size_t i = from; i < all.size(); ++i)
        if (all[i] == line) return static_cast<int>(i);
    return -1;
}

int AdsTest::ErrorCount() {
    const auto& all = Debug::Lines();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [](const std::string& l) { return l.rfind("[error] ", 0) == 0; }));
}
}  // namespace adstest
