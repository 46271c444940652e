#include "game/level/game_hud_controller.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/reflect/reflect.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/show_ads.h"
#include "game/camera/camera_weather.h"
#include "game/junction/switch_controll_button_handler.h"
#include "game/level/track_sensor.h"
#include "game/menu/ui_manager.h"
#include "game/progress/util.h"

namespace {
std::string LevelScene(int level) { return "Railway Track" + std::to_string(level); }

void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}

// The station's parking zones and the cameras sit below the level: they reach the HUD and its
// weather switches through what is handed down here, always the current `instance` and flags.
rr::Registrar handDownToStationAndCameras([] {
    ParkingReferee::current = []() -> ParkingReferee* { return GameHudController::instance.get(); };
    CameraWeather::rain = &GameHudController::for_rain;
    CameraWeather::snow = &GameHudController::for_snow;
});
}  // namespace

void GameHudController::OnEnable() { instance = this; }

void GameHudController::Start() {
    Time::timeScale = 1;
    TrackSensor::OnDeadEnd.Add(this, &GameHudController::TrackSensor_OnDeadEnd);
    StartCoroutine(banner());
}

void GameHudController::OnDestroy() { TrackSensor::OnDeadEnd.Remove(this, &GameHudController::TrackSensor_OnDeadEnd); }

void GameHudController::Update() {
    switch (SwitchControllButtonHandler::turnType) {
        case Turn::left:
            Show(left, true);
            Show(right, false);
            break;
        case Turn::right:
            Show(left, false);
            Show(right, true);
            break;
        case Turn::none:
            break;  // the arrows keep whatever they show
    }
}

void GameHudController::pauseBtnHandler() {
    Time::timeScale = 0;
    BannerHidePoint();
    StartCoroutine(XC());
}

void GameHudController::resumeBtnHandler() {
    Time::timeScale = 1;
    Show(pause, false);
    StartCoroutine(banner());
}

void GameHudController::TrackSensor_OnTrainParking() {
    if (cashlevelComplete) cashlevelComplete->text = "100";
    Util::AddCoins(100);
    Show(Controlls, false);
    // Frozen from here until the next scene: physics stops, so the parking zone cannot fire again.
    Time::timeScale = 0;
    BannerHidePoint();
    StartCoroutine(delayLevelComplete());
    StartCoroutine(ShowConfetti());
}

GameObject* GameHudController::ParkingGauge() { return parking.get(); }

void GameHudController::TrackSensor_OnDeadEnd() { Invoke("show_fail", 2); }

void GameHudController::show_fail() {
    BannerHidePoint();
    StartCoroutine(ON());
}

void GameHudController::RestartBtn() { SceneManager::LoadScene(LevelScene(Util::selectedlevel)); }

void GameHudController::nextBtnHandler() {
    Util::selectedlevel += 1;
    // Past the last level there is no scene of that name; the scene manager then opens the menu.
    SceneManager::LoadScene(LevelScene(Util::selectedlevel));
}

void GameHudController::mainMenu() {
    UIManager::level_selection_on = true;
    SceneManager::LoadScene(1);
}

Routine GameHudController::XC() {
    co_await WaitForSecondsRealtime(0.15);
    Show(pause, true);
}

Routine GameHudController::banner() {
    co_await WaitForSecondsRealtime(1);
    BannerRefreshPoint();
}

Routine GameHudController::delayLevelComplete() {
    co_await WaitForSecondsRealtime(4);
    Show(levelCompleted, true);
}

Routine GameHudController::ShowConfetti() {
    co_await WaitForSecondsRealtime(1);
    Show(confetti, true);
}

Routine GameHudController::ON() {
    co_await WaitForSecondsRealtime(0.25);
    Show(levelfailed, true);
}

// The level screen's banner points: the places where the banner is refreshed and hidden. Without a
// ShowAds in the scene (or without the facade) they pass without an ad call.
void GameHudController::BannerRefreshPoint() { ShowAds::RefreshBanners(); }
void GameHudController::BannerHidePoint() { ShowAds::HideSmallBanner(); }

void GameHudController::SetDay(bool day, float intensity, bool setIntensity) {
    GameObject* sun = direction_light.get();
    if (!sun) return;
    sun->SetActive(day);
    if (!setIntensity) return;
    Light* light = sun->GetComponent<Light>();
    if (!light) light = sun->GetComponentInChildren<Light>(true);
    if (light) light->intensity = intensity;
}

namespace {
// One weather look: the sun, the sky and what falls from it.
struct WeatherLook {
    bool day;                                           // the sun is on
    float intensity;                                    // the sun's intensity, when setIntensity
    bool setIntensity;                                  // false: the sun keeps what it had
    std::shared_ptr<Material> GameHudController::*sky;  // which of the controller's skies
    bool rain, snow;
};

// The ring, in step order: three overcast days, three nights, then clear day. Clear day leaves the
// sun at the intensity the last day look gave it.
constexpr WeatherLook kWeatherRing[] = {
    {true, 0.5f, true, &GameHudController::cloudy, false, false},
    {true, 0.2f, true, &GameHudController::cloudy, true, false},
    {true, 0.5f, true, &GameHudController::cloudy, false, true},
    {false, 0, false, &GameHudController::night, false, false},
    {false, 0, false, &GameHudController::night, true, false},
    {false, 0, false, &GameHudController::night, false, true},
    {true, 0, false, &GameHudController::my_sky, false, false},
};
constexpr int kWeatherLooks = static_cast<int>(std::size(kWeatherRing));
}  // namespace

void GameHudController::change_weather() {
    // A counter outside the ring (a scene may carry any number) gives the last look, clear day.
    const int step = counter >= 0 && counter < kWeatherLooks ? counter : kWeatherLooks - 1;
    const WeatherLook& look = kWeatherRing[step];
    SetDay(look.day, look.intensity, look.setIntensity);
    RenderSettings::skybox = this->*look.sky;
    for_rain = look.rain;
    for_snow = look.snow;
    counter = (step + 1) % kWeatherLooks;
    Debug::Log(std::to_string(counter));
}

RR_REFLECT(GameHudController) {
    using T = GameHudController;
    rr::Type<T>("GameHudController")
        .base<Behaviour>()
        .field("levelfailed", &T::levelfailed)
        .field("levelCompleted", &T::levelCompleted)
        .field("pause", &T::pause)
        .field("Controlls", &T::Controlls)
        .field("parking", &T::parking)
        .field("confetti", &T::confetti)
        .field("cashlevelComplete", &T::cashlevelComplete)
        .field("left", &T::left)
        .field("right", &T::right)
        .field("direction_light", &T::direction_light)
        .field("night", &T::night)
        .field("my_sky", &T::my_sky)
        .field("cloudy", &T::cloudy)
        .field("counter", &T::counter)
        .staticField("for_rain", &T::for_rain)
        .staticField("for_snow", &T::for_snow)
        .staticReadOnly("instance", &T::instance)
        .method("pauseBtnHandler", &T::pauseBtnHandler)
        .method("resumeBtnHandler", &T::resumeBtnHandler)
        .method("TrackSensor_OnTrainParking", &T::TrackSensor_OnTrainParking)
        .method("TrackSensor_OnDeadEnd", &T::TrackSensor_OnDeadEnd)
        .method("show_fail", &T::show_fail)
        .method("RestartBtn", &T::RestartBtn)
        .method("nextBtnHandler", &T::nextBtnHandler)
        .method("mainMenu", &T::mainMenu)
        .method("change_weather", &T::change_weather)
        .routine("XC", &T::XC)
        .routine("banner", &T::banner)
        .routine("delayLevelComplete", &T::delayLevelComplete)
        .routine("ShowConfetti", &T::ShowConfetti)
        .routine("ON", &T::ON);
}
