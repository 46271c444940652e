#include "platform/ads/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/game_object.h"
#include "engine/reflect/reflect.h"
#include "engine/render/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world/world.h"

RR_REFLECT(AdOverlay) { rr::Type<AdOverlay>("AdOverlay").base<Behaviour>(); }

namespace {
Ref<AdOverlay> g_overlay;
Ref<GameObject> g_native;       // the native ad placed inside a scene panel
Ref<GameObject> g_nativePanel;  // the panel it sits in

// The game's HUD colours.
constexpr Color kSlate{0.173f, 0.243f, 0.314f, 1};       // #2c3e50
constexpr Color kSlateLight{0.204f, 0.286f, 0.369f, 1};  // #34495e
constexpr Color kSlateDeep{0.122f, 0.176f, 0.227f, 1};   // picture wells and bar backs
constexpr Color kYellow{0.945f, 0.769f, 0.059f, 1};      // #f1c40f
constexpr Color kGreen{0.153f, 0.682f, 0.376f, 1};       // #27ae60
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSoftWhite{1, 1, 1, 0.85f};
constexpr Color kBackdrop{0.02f, 0.04f, 0.07f, 0.9f};

const Vec2 kCentre{0.5f, 0.5f};

// One house ad: what the game shows of itself on an interstitial card.
struct HouseAd {
    const char* sprite;
    const char* title;
    const char* body;
    bool paints;  // the picture sits above a row of the showroom's paints
};
const HouseAd kHouseAds[] = {
    {"icon_train", "SIX TRAINS TO DRIVE", "Buy the express in the showroom\nand take it down the line", false},
    {"mode_cargo", "THE CARGO LINE", "Long trains, new junctions:\ncan you stop it in the station?", false},
    {"icon_palette", "FRESH PAINT", "A new livery for your engine,\nwaiting in the showroom", true},
};

// A UI element under `parent`: anchors, pivot, position and size in canvas pixels. Every name
// starts with "Ad", so a scene's own names stay unique while the overlay is up (scripts and tests
// find objects by bare name).
GameObject* Ui(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
               Vec2 size) {
    GameObject* g = GameObject::Create("Ad" + name, parent ? parent->transform() : nullptr);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return g;
}

// An element centred on a point of its parent (anchor = pivot = that point).
GameObject* At(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    return Ui(name, parent, anchor, anchor, anchor, pos, size);
}

// An element filling its parent, inset by `inset` canvas pixels on every side.
GameObject* Fill(const std::string& name, GameObject* parent, float inset = 0) {
    return Ui(name, parent, Vec2(0, 0), Vec2(1, 1), kCentre, Vec2(0, 0), Vec2(-2 * inset, -2 * inset));
}

Image* Picture(GameObject* g, const char* sprite, Color color, bool raycast = false) {
    auto* img = g->AddComponent<Image>();
    if (sprite) img->sprite = Sprite::Get(sprite);
    img->color = color;
    img->raycastTarget = raycast;
    return img;
}

Image* Panel(GameObject* g, Color color, bool raycast = false) {
    Image* img = Picture(g, "rounded", color, raycast);
    img->imageType = Image::ImageType::Sliced;
    return img;
}

Image* Icon(GameObject* g, const char* sprite, Color color = kWhite) {
    Image* img = Picture(g, sprite, color);
    img->preserveAspect = true;
    return img;
}

Text* Words(GameObject* g, const std::string& text, int size, Text::Alignment align, bool bold, Color color = kWhite) {
    auto* t = g->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    t->bold = bold;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

// The yellow "AD" badge every ad carries.
void Badge(GameObject* parent, Vec2 anchor, Vec2 pos, float height) {
    GameObject* b = At("Badge", parent, anchor, pos, Vec2(height * 1.8f, height));
    Panel(b, kYellow);
    Words(Fill("Label", b), "AD", static_cast<int>(height * 0.62f), Text::Alignment::MiddleCenter, true, kSlate);
}

// A round close button with the game's cross; `onClick` closes the ad.
GameObject* CloseButton(GameObject* parent, Vec2 anchor, Vec2 pos) {
    GameObject* b = At("Close", parent, anchor, pos, Vec2(96, 96));
    Picture(b, "circle", kSlateLight, true);
    b->AddComponent<Button>()->AddListener([] { ads_detail::CloseFromOverlay(); });
    Icon(Ui("Label", b, Vec2(0.22f, 0.22f), Vec2(0.78f, 0.78f), kCentre, Vec2(0, 0), Vec2(0, 0)), "icon_close");
    return b;
}

// The card frame shared by the interstitial and the video: a rounded slate panel with a header.
GameObject* Card(GameObject* parent, const std::string& heading) {
    GameObject* card = At("Card", parent, kCentre, Vec2(0, 0), Vec2(1080, 700));
    Panel(card, kSlate, true);
    GameObject* head = Ui("Header", card, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, 0), Vec2(0, 110));
    Panel(head, kSlateLight);
    Badge(head, Vec2(0, 0.5f), Vec2(40, 0), 56);
    Words(Ui("Title", head, Vec2(0, 0), Vec2(1, 1), kCentre, Vec2(0, 0), Vec2(-360, 0)), heading, 44,
          Text::Alignment::MiddleCenter, true);
    return card;
}

Text* TextOf(const Ref<GameObject>& g) { return g ? g->GetComponent<Text>() : nullptr; }

bool Overlaps(const Rect& r, float y0, float y1) { return r.min.y < y1 && r.max.y > y0; }

// Finds x for a w-wide banner on the band [y, y + h) between the keep-clear areas; false if none.
bool FitAlong(const std::vector<Rect>& clear, Vec2 canvas, float y, float w, float h, float& x) {
    float left = 0, right = canvas.x;
    for (const Rect& r : clear) {
        if (!Overlaps(r, y, y + h)) continue;
        if (r.center().x < canvas.x / 2)
            left = std::max(left, r.max.x);
        else
            right = std::min(right, r.min.x);
    }
    if (right - left < w) return false;
    x = std::clamp(canvas.x / 2 - w / 2, left, right - w);
    return true;
}

int WholeSecondsLeft(double seconds) { return std::max(0, static_cast<int>(std::ceil(seconds - 1e-6))); }
}  // namespace

std::vector<Rect> AdOverlay::KeepClear(Vec2 c) {
    // The level HUD's controls sit at fixed distances from the corners; each area is the control
    // with a margin, so a banner never touches one.
    const float m = 20;
    auto area = [](float x0, float y0, float x1, float y1) { return Rect{Vec2(x0, y0), Vec2(x1, y1)}; };
    return {
        area(0, c.y - 180 - m, 180 + m, c.y),                         // pause
        area(c.x - 200 - m, c.y - 340 - m, c.x, c.y),                 // camera and weather
        area(0, 0, 490 + m, 300 + m),                                 // turn buttons
        area(c.x - 480 - m, 0, c.x, 280 + m),                         // brake
        area(c.x - 230 - m, 0, c.x, std::max(c.y * 2 / 3, 650 + m)),  // throttle and its gauge
    };
}

Rect AdOverlay::BannerRect(BannerView::Size size, BannerView::Position position, Vec2 canvas, float* scale) {
    const bool small = size == BannerView::Size::Small;
    const float w0 = small ? kSmallWidth : kLargeWidth, h0 = small ? kSmallHeight : kLargeHeight;
    const bool top = position == BannerView::Position::Top;
    const std::vector<Rect> clear = KeepClear(canvas);
    auto result = [&](float x, float y, float s) {
        if (scale) *scale = s;
        return Rect{Vec2(x, y), Vec2(x + w0 * s, y + h0 * s)};
    };
    // On its edge, centred, shrinking a little if the controls leave less room there...
    for (float s : {1.0f, 0.9f, 0.8f, 0.7f}) {
        float h = h0 * s, x = 0;
        float y = top ? canvas.y - h : 0;
        if (FitAlong(clear, canvas, y, w0 * s, h, x)) return result(x, y, s);
    }
    // ...else away from the edge, to the first band where it fits whole.
    for (float off = 10; off + h0 <= canvas.y; off += 10) {
        float y = top ? canvas.y - h0 - off : off, x = 0;
        if (FitAlong(clear, canvas, y, w0, h0, x)) return result(x, y, 1);
    }
    float s = std::min({1.0f, canvas.x / w0, canvas.y / h0});
    return result((canvas.x - w0 * s) / 2, top ? canvas.y - h0 * s : 0, s);
}

GameObject* AdOverlay::Root() { return g_overlay ? g_overlay->gameObject() : nullptr; }

void AdOverlay::Refresh() {
    if (!World::Exists()) return;
    ads_detail::OverlayModel m = ads_detail::Model();
    bool wanted = m.screen.interstitial || m.screen.video || !m.banners.empty();
    // No overlay is made while a build is open (the world being torn down, or a scene being built,
    // when no hook runs anyway).
    if (!g_overlay && wanted && !World::Get().building()) {
        GameObject* root = GameObject::Create("AdOverlay");
        DontDestroyOnLoad(root);
        root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
        g_overlay = root->AddComponent<AdOverlay>();
        g_overlay->Build();
    }
    if (g_overlay) g_overlay->Sync(m);
    SyncNative(m);
}

void AdOverlay::Remove() {
    // Without a world its objects are gone already; the references still go.
    if (World::Exists()) {
        if (GameObject* g = g_native.get()) World::Get().DestroyImmediate(g);
        if (GameObject* g = Root()) World::Get().DestroyImmediate(g);
    }
    g_native = Ref<GameObject>();
    g_nativePanel = Ref<GameObject>();
    g_overlay = Ref<AdOverlay>();
}

void AdOverlay::Update() {
    ads_detail::OverlayModel m = ads_detail::Model();
    Sync(m);
    SyncNative(m);
}

void AdOverlay::Build() {
    GameObject* root = gameObject();
    bannerLayer_ = Fill("Banners", root);

    // The interstitial: a full-screen backdrop (the game below takes no touches) and the card.
    GameObject* inter = Fill("Interstitial", root);
    interstitial_ = inter;
    Picture(inter, nullptr, kBackdrop, true);
    GameObject* card = Card(inter, "RAILRUN");
    card_ = card;
    GameObject* well = Ui("Picture", card, Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), Vec2(50, 50), Vec2(460, 480));
    Panel(well, kSlateDeep);
    GameObject* pic = Fill("Image", well, 40);
    Icon(pic, kHouseAds[0].sprite);
    picture_ = pic;
    GameObject* paints = At("Paints", well, Vec2(0.5f, 0), Vec2(0, 40), Vec2(380, 80));
    for (int i = 0; i < 4; ++i) {
        std::string name = "livery" + std::to_string(i);
        GameObject* swatch = Ui("Paint" + std::to_string(i), paints, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0.5f),
                                Vec2(i * 100.0f, 0), Vec2(80, 80));
        Picture(swatch, name.c_str(), kWhite);
    }
    paints->SetActive(false);
    paints_ = paints;
    title_ = Ui("Headline", card, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(540, -150), Vec2(500, 80));
    Words(title_.get(), kHouseAds[0].title, 48, Text::Alignment::MiddleLeft, true);
    body_ = Ui("Body", card, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(540, -240), Vec2(500, 130));
    Words(body_.get(), kHouseAds[0].body, 32, Text::Alignment::UpperLeft, false, kSoftWhite);
    GameObject* coins = Ui("Coins", card, Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), Vec2(540, 180), Vec2(500, 64));
    Icon(Ui("Icon", coins, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0), Vec2(64, 64)), "coin_icon");
    Words(Ui("Label", coins, Vec2(0, 0), Vec2(1, 1), kCentre, Vec2(44, 0), Vec2(-88, 0)), "+100 coins for every win",
          32, Text::Alignment::MiddleLeft, true, kYellow);
    GameObject* pill = Ui("Where", card, Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), Vec2(540, 60), Vec2(420, 90));
    Panel(pill, kGreen);
    Words(Fill("Label", pill), "IN THE MENU NOW", 34, Text::Alignment::MiddleCenter, true);
    // Until the close button shows, its place counts down the seconds.
    GameObject* wait = At("Wait", card, Vec2(1, 1), Vec2(36, 36), Vec2(80, 80));
    Picture(wait, "circle", kSlateDeep);
    Words(Fill("Label", wait), "", 36, Text::Alignment::MiddleCenter, true, kSoftWhite);
    closeWait_ = wait;
    closeButton_ = CloseButton(card, Vec2(1, 1), Vec2(36, 36));
    inter->SetActive(false);

    // The rewarded video: the same frame with a running train, the countdown and its bar.
    GameObject* vid = Fill("Video", root);
    video_ = vid;
    Picture(vid, nullptr, kBackdrop, true);
    GameObject* vcard = Card(vid, "REWARDED VIDEO");
    GameObject* stage = At("Ring", vcard, kCentre, Vec2(0, 75), Vec2(300, 300));
    Picture(stage, "circle", kSlateDeep);
    GameObject* train = Fill("Train", stage, 50);
    Icon(train, "icon_train");
    auto* pulse = train->AddComponent<Animator>();
    pulse->mode = AnimatorMode::Pulse;
    pulse->amplitude = 0.08f;
    pulse->frequency = 1.2f;
    pulse->useUnscaledTime = true;
    Words(At("Hint", vcard, Vec2(0.5f, 0), Vec2(0, 210), Vec2(900, 50)), "Watch to the end for your reward", 32,
          Text::Alignment::MiddleCenter, false, kSoftWhite);
    countdown_ = At("Countdown", vcard, Vec2(0.5f, 0), Vec2(0, 140), Vec2(900, 80));
    Words(countdown_.get(), "", 60, Text::Alignment::MiddleCenter, true);
    GameObject* bar = At("Progress", vcard, Vec2(0.5f, 0), Vec2(0, 60), Vec2(800, 28));
    Panel(bar, kSlateDeep);
    GameObject* fill = Fill("Fill", bar, 4);
    Image* f = Picture(fill, nullptr, kYellow);
    f->imageType = Image::ImageType::Filled;
    f->fillMethod = Image::FillMethod::Horizontal;
    f->SetFillAmount(0);
    progress_ = fill;
    CloseButton(vcard, Vec2(1, 1), Vec2(36, 36));
    vid->SetActive(false);
}

void AdOverlay::Sync(const ads_detail::OverlayModel& m) {
    SyncInterstitial(m);
    SyncVideo(m);
    SyncBanners(m);
}

void AdOverlay::SyncInterstitial(const ads_detail::OverlayModel& m) {
    if (!interstitial_) return;
    const bool up = m.screen.interstitial;
    if (up && !cardUp_) {
        // Each card advertises the next part of the game in turn.
        const HouseAd& ad = kHouseAds[cardsShown_++ % std::size(kHouseAds)];
        if (picture_) {
            picture_->GetComponent<Image>()->sprite = Sprite::Get(ad.sprite);
            // Above the paints, the picture keeps to the upper part of its well.
            auto* rt = picture_->GetComponent<RectTransform>();
            rt->anchorMin = Vec2(0, ad.paints ? 0.3f : 0);
            rt->sizeDelta = Vec2(-80, ad.paints ? -60 : -80);
        }
        if (paints_ && paints_->activeSelf() != ad.paints) paints_->SetActive(ad.paints);
        if (Text* t = TextOf(title_)) t->text = ad.title;
        if (Text* t = TextOf(body_)) t->text = ad.body;
    }
    cardUp_ = up;
    if (interstitial_->activeSelf() != up) interstitial_->SetActive(up);
    if (!up) return;
    if (closeButton_ && closeButton_->activeSelf() != m.screen.closeButton)
        closeButton_->SetActive(m.screen.closeButton);
    if (closeWait_) {
        if (closeWait_->activeSelf() == m.screen.closeButton) closeWait_->SetActive(!m.screen.closeButton);
        if (Text* t = closeWait_->GetComponentInChildren<Text>()) t->text = std::to_string(WholeSecondsLeft(m.closeIn));
    }
}

void AdOverlay::SyncVideo(const ads_detail::OverlayModel& m) {
    if (!video_) return;
    const bool up = m.screen.video;
    if (video_->activeSelf() != up) video_->SetActive(up);
    if (!up) return;
    if (Text* t = TextOf(countdown_)) t->text = "Reward in " + std::to_string(WholeSecondsLeft(m.screen.videoLeft));
    if (progress_) {
        double total = m.videoSeconds > 0 ? m.videoSeconds : 1;
        progress_->GetComponent<Image>()->SetFillAmount(static_cast<float>(1 - m.screen.videoLeft / total));
    }
}

void AdOverlay::SyncBanners(const ads_detail::OverlayModel& m) {
    GameObject* layer = bannerLayer_.get();
    if (!layer) return;
    // Gone slots first, then the shown ones, made when new and placed for the screen of now.
    for (auto it = banners_.begin(); it != banners_.end();) {
        bool shown = std::any_of(m.banners.begin(), m.banners.end(), [&](auto& b) { return b.view.id == it->first; });
        if (shown && it->second) {
            ++it;
            continue;
        }
        if (GameObject* g = it->second.get()) {
            g->SetActive(false);
            Destroy(g);
        }
        it = banners_.erase(it);
    }
    Canvas* canvas = GetComponent<Canvas>();
    Vec2 size = canvas ? canvas->size() : Vec2(1920, 1080);
    for (const ads_detail::ShownBanner& b : m.banners) {
        Ref<GameObject>& slot = banners_[b.view.id];
        const bool small = b.view.size == BannerView::Size::Small;
        if (!slot) {
            GameObject* g = Ui("Banner " + std::to_string(b.view.id), layer, Vec2(0, 0), Vec2(0, 0), Vec2(0, 0),
                               Vec2(0, 0), small ? Vec2(kSmallWidth, kSmallHeight) : Vec2(kLargeWidth, kLargeHeight));
            // The banner takes the touches that land on it, and only those.
            Panel(g, kSlate, true);
            if (small) {
                Badge(g, Vec2(0, 0.5f), Vec2(16, 0), 40);
                Icon(Ui("Train", g, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(104, 0), Vec2(68, 68)),
                     "icon_train");
                Words(Ui("Label", g, Vec2(0, 0), Vec2(1, 1), Vec2(0, 0.5f), Vec2(190, 0), Vec2(-280, 0)),
                      "RAILRUN: six trains, four lines", 30, Text::Alignment::MiddleLeft, true);
                Icon(Ui("Coin", g, Vec2(1, 0.5f), Vec2(1, 0.5f), Vec2(1, 0.5f), Vec2(-20, 0), Vec2(56, 56)),
                     "coin_icon");
            } else {
                GameObject* head = Ui("Header", g, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, 0), Vec2(0, 80));
                Panel(head, kSlateLight);
                Badge(head, Vec2(0, 0.5f), Vec2(24, 0), 44);
                Words(Fill("Title", head), "RAILRUN", 36, Text::Alignment::MiddleCenter, true);
                GameObject* well = At("Picture", g, Vec2(0.5f, 1), Vec2(0, -110), Vec2(520, 230));
                Panel(well, kSlateDeep);
                Icon(Fill("Image", well, 16), "mode_passenger");
                Words(At("Headline", g, Vec2(0.5f, 0), Vec2(0, 130), Vec2(560, 56)), "DRIVE EVERY LINE", 40,
                      Text::Alignment::MiddleCenter, true);
                GameObject* coins = At("Coins", g, Vec2(0.5f, 0), Vec2(0, 56), Vec2(420, 56));
                Icon(Ui("Icon", coins, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0), Vec2(56, 56)),
                     "coin_icon");
                Words(Ui("Label", coins, Vec2(0, 0), Vec2(1, 1), kCentre, Vec2(40, 0), Vec2(-80, 0)), "100 coins a win",
                      32, Text::Alignment::MiddleLeft, true, kYellow);
            }
            slot = g;
        }
        float scale = 1;
        Rect r = BannerRect(b.view.size, b.view.position, size, &scale);
        auto* rt = slot->GetComponent<RectTransform>();
        rt->anchoredPosition = r.min;
        slot->transform()->localScale = Vec3(scale, scale, 1);
    }
}

void AdOverlay::SyncNative(const ads_detail::OverlayModel& m) {
    GameObject* panel = m.nativePanel.get();
    if (g_native && (!panel || g_nativePanel.get() != panel)) {
        GameObject* g = g_native.get();
        if (!g->destroyed()) {
            g->SetActive(false);
            Destroy(g);
        }
        g_native = Ref<GameObject>();
    }
    if (!panel || g_native) return;
    // Drawn inside the panel, so it goes with the panel's screen.
    GameObject* ad = Fill("Native", panel, 12);
    Panel(ad, kSlate);
    Badge(ad, Vec2(0, 1), Vec2(16, -16), 40);
    Icon(Ui("Train", ad, Vec2(0, 0), Vec2(0.4f, 1), kCentre, Vec2(0, 0), Vec2(-32, -80)), "icon_train");
    Words(Ui("Label", ad, Vec2(0.4f, 0), Vec2(1, 1), kCentre, Vec2(0, 0), Vec2(-24, -24)),
          "RAILRUN\nSix trains, four lines", 30, Text::Alignment::MiddleLeft, true);
    g_native = ad;
    g_nativePanel = panel;
}
