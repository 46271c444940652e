#pragma once
// A local stand-in for an ad-mediation service, behaving like one: it is initialised once with the
// player's consent and reports success after a short delay; it loads and shows interstitials and
// rewarded videos per placement, shows and hides banners per banner view, shows native ads and
// destroys icon ads, and hands out its rate-us and more-games links. It opens no network
// connection: every ad is a house ad for the game itself, drawn on an overlay canvas of its own
// that survives scene loads. Its notifications are queued and delivered on the main thread at step
// 2 of a frame. Settings (delays, which placements have an ad, which calls fail) come from a JSON
// file (--ads FILE); a call set to fail throws AdError, as a real service's binding raises.
//
// Loads and shows do not wait for initialisation. A placement with no fill never gets an ad (the
// load is logged and nothing follows). A show while a card or video is up is logged and refused,
// and the placement keeps its ad. Every wait (initDelay, loadDelay, closeDelay, the video) is real
// time, so ads run while the game is paused; an ad becomes ready at step 2 of the first frame
// after its delay, never inside the load call.
//
// Placement codes are the service's own enumeration (1 MainMenu, 4 OnSuccess, 5 OnFailure,
// 6 OnPause, 8 Gameplay, 9 MidScene1, 12 AppExit, 13 LoadingScene1, 14 LoadingScene2; others may
// be passed and are treated alike).
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class GameObject;

/// An error raised by the ad service (a failure set in its settings, or a call it refuses).
class AdError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One banner slot: its size and where it sits on screen. Placement components own theirs (scene
/// data sets size and position); the service tells slots apart by their id.
struct BannerView {
    /// How big the banner is.
    enum class Size { Small, Large };
    /// Which screen edge it sits on, centred along it.
    enum class Position { Top, Bottom };
    Size size = Size::Small;            ///< small strip or large rectangle
    Position position = Position::Top;  ///< screen edge
    int id = 0;                         ///< given by the service when the slot is made (0: none yet)

    /// A new slot with a fresh id.
    static BannerView Make(Size size = Size::Small, Position position = Position::Top);
};

/// What the stand-in does, from --ads FILE. Every field has a default that behaves like a
/// well-filled live service.
struct AdSettings {
    double initDelay = 0.5;     ///< real seconds from Initialize to its success notification
    double loadDelay = 0.5;     ///< real seconds from a load request to the ad being ready
    double closeDelay = 2.0;    ///< real seconds before an interstitial's close button shows
    double videoSeconds = 5.0;  ///< length of a rewarded video, real seconds
    std::vector<int> noFill;    ///< placements for which no ad ever loads
    bool failInit = false;      ///< Initialize throws
    bool failLoad = false;      ///< every load call throws
    bool failShow = false;      ///< every show call throws
    std::string rateUsLink = "https://railrun.example/rate";      ///< RateUsLink()
    std::string moreGamesLink = "https://railrun.example/games";  ///< MoreGamesLink()

    /// Reads settings from a JSON file; false with a message naming the file and the bad value.
    static bool Load(const std::string& path, AdSettings& out, std::string& error);
};

/// What is on screen now, for tests, the dump and the automation steps.
struct AdScreen {
    bool interstitial = false;  ///< an interstitial card is up
    bool video = false;         ///< a rewarded video is playing
    double videoLeft = 0;       ///< seconds of the video still to watch
    int placement = 0;          ///< placement of the card or video on screen
    std::vector<int> banners;   ///< ids of the banner views shown
    bool closeButton = false;   ///< the interstitial's close button shows (closeDelay has passed)
    bool native = false;        ///< a native ad shows inside a panel
};

/// The ad service. All calls on the main thread.
class AdService {
public:
    /// Forgets everything (a new process): settings back to defaults, nothing initialised or shown,
    /// every subscription dropped, the overlay removed.
    static void Reset();
    /// Uses these settings from now on.
    static void Configure(const AdSettings& settings);
    /// The settings in use.
    static const AdSettings& settings();

    /// Starts the service; success is notified after initDelay. Throws AdError when set to fail.
    static void Initialize(bool consent);
    /// True once the success notification has been delivered.
    static bool initialized();
    /// The consent flag the last Initialize was given.
    static bool consent();

    /// Subscribes to the success of Initialize.
    static void OnInitialized(std::function<void()> fn);
    /// Subscribes to "an interstitial was shown" (with its placement).
    static void OnInterstitialShown(std::function<void(int placement)> fn);
    /// Subscribes to "a rewarded video was watched to the end" (with its placement).
    static void OnRewardedVideoCompleted(std::function<void(int placement)> fn);

    /// Loads an interstitial for a placement (ready after loadDelay, unless the placement has no fill).
    static void LoadInterstitial(int placement);
    /// Shows the loaded interstitial of a placement (nothing when none is ready); its card closes
    /// with its close button, and the shown notification follows.
    static void ShowInterstitial(int placement);
    /// True when an interstitial is ready for the placement.
    static bool IsInterstitialReady(int placement);
    /// Loads a rewarded video for a placement.
    static void LoadRewardedVideo(int placement);
    /// True when a rewarded video is ready for the placement.
    static bool IsRewardedVideoAvailable(int placement);
    /// Plays the loaded rewarded video (nothing when none is ready): a card with a countdown; the
    /// completed notification follows only when it is watched to the end.
    static void ShowRewardedVideo(int placement);
    /// Shows a banner in a slot (replacing what the slot showed).
    static void ShowBanner(const BannerView& view, int placement);
    /// Hides a slot's banner (nothing when it shows none).
    static void HideBanner(const BannerView& view);
    /// Shows a native ad inside a panel object.
    static void ShowNativeAd(GameObject* panel, int placement);
    /// Hides the native ad shown.
    static void HideNativeAd();
    /// Destroys any icon ad attached to an object.
    static void DestroyIconAd(GameObject* icon);
    /// The rate-us link of the service's configuration.
    static std::string RateUsLink();
    /// The more-games link of the service's configuration.
    static std::string MoreGamesLink();

    /// What is on screen.
    static AdScreen screen();
    /// Finishes the rewarded video on screen as if watched to the end, or closes the interstitial
    /// card; false (with a message) when nothing is showing. The script step `ad complete`.
    static bool Complete(std::string& error);
    /// Closes the card or video on screen early (a video closed early grants nothing); false when
    /// nothing is showing. The script step `ad skip`.
    static bool Skip(std::string& error);
};
