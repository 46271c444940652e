// Menus worked from the keyboard: the arrows move a highlight through the buttons a pointer could
// reach, Enter clicks the highlighted one, and levels keep their arrow-key shortcuts.
#include "engine/ui/ui_navigation.h"

#include <map>

#include "engine/reflect/reflect.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_loader.h"
#include "ui_fixture.h"

namespace {
using namespace uitest;
using rr::json;

// A 3×2 grid of 200×100 buttons, 400 canvas pixels apart across and 300 down, centred:
//   TL TM TR
//   BL BM BR
class NavTest : public UiTest {
protected:
    // The menu has no Image and so catches no pointer itself. It fills the canvas so that the
    // whole grid can be hidden or moved through one object.
    void SetUp() override {
        UiTest::SetUp();
        nav = canvas->AddComponent<UiNavigation>();
        menu = Element("Menu", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(1920, 1080), false);
        const char* names[] = {"TL", "TM", "TR", "BL", "BM", "BR"};
        for (int i = 0; i < 6; ++i) {
            // The column comes from i % 3 and the row from i < 3. For i = 5 that gives column 2
            // and the lower row: (400, −150), which is BR.
            Vec2 pos(-400.0f + 400.0f * static_cast<float>(i % 3), i < 3 ? 150.0f : -150.0f);
            // The listener keeps the address of the counter. That is sound with std::map, whose
            // elements stay where they are as more are added.
            buttons[names[i]] = MakeButton(names[i], pos, &clicks[names[i]], menu);
        }
    }
    // Uses at, so a mistyped name throws and does not add an empty entry to the map.
    GameObject* B(const std::string& name) { return buttons.at(name)->gameObject(); }
    // Gives a name and not a pointer, so a failed check prints which button was selected; with no
    // selection it gives none.
    std::string Selected() const {
        GameObject* go = nav->selected().get();
        return go ? go->name : "none";
    }
    /// Presses and releases a key inside one frame.
    void Tap(Key k) {
        // The frame is part of the tap, so the selection can be checked as soon as this returns.
        KeyDown(k);
        KeyUp(k);
        Frame();
    }
    /// A ring element under the canvas for the navigation to keep over the selection.
    GameObject* MakeHighlight(GameObject* parent) {
        // The 50×50 size is just a start, since the navigation resizes the ring to fit the
        // selected button.
        GameObject* h = Box("Highlight", parent, Vec2(0), Vec2(50, 50));
        nav->highlight = h;
        return h;
    }

    UiNavigation* nav = nullptr;
    GameObject* menu = nullptr;
    std::map<std::string, Button*> buttons;
    std::map<std::string, int> clicks;
};

// Each row sets its own starting button, so rows do not depend on each other and can be reordered.
// Rows with the same from and to are the edges, where the selection must neither wrap round nor
// clear.
TEST_F(NavTest, ArrowsMoveThroughAGridAndStayAtItsEdges) {
    struct Move {
        const char* from;
        Key key;
        const char* to;
    };
    const Move moves[] = {
        {"TL", Key::Right, "TM"}, {"TM", Key::Right, "TR"}, {"TR", Key::Right, "TR"}, {"TR", Key::Left, "TM"},
        {"TM", Key::Left, "TL"},  {"TL", Key::Left, "TL"},  {"TL", Key::Down, "BL"},  {"BM", Key::Down, "BM"},
        {"BM", Key::Up, "TM"},    {"TM", Key::Up, "TM"},    {"BR", Key::Up, "TR"},    {"BL", Key::Right, "BM"},
        {"TR", Key::Down, "BR"},  {"BR", Key::Left, "BM"},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(std::string(m.from) + " " + Input::KeyName(m.key));
        nav->Select(B(m.from));
        Tap(m.key);
        EXPECT_EQ(Selected(), m.to);
    }
    // SetUp made an entry for each of the six buttons, so this loop checks them all even though
    // none was clicked.
    for (auto& [name, n] : clicks) EXPECT_EQ(n, 0) << name << ": moving clicks nothing";
}

TEST_F(NavTest, AButtonStraightAheadBeatsANearerOneOffToTheSide) {
    // Hides the grid so that its six buttons do not compete with the ones placed here.
    menu->SetActive(false);
    int n = 0;
    GameObject* from = MakeButton("From", Vec2(-600, 0), &n)->gameObject();
    MakeButton("Aside", Vec2(-300, 250), &n);  // 391 away, 50° off the axis
    // The score is the distance along the arrow plus twice the distance across it, and the lowest
    // wins. From (−600, 0) to the right, Aside scores 300 + 2×250 = 800 and Ahead 700 + 0 = 700.
    MakeButton("Ahead", Vec2(100, 0), &n);     // 700 away, straight on
    MakeButton("Behind", Vec2(-800, 0), &n);
    nav->Select(from);
    Tap(Key::Right);
    EXPECT_EQ(Selected(), "Ahead");
    Tap(Key::Up);
    EXPECT_EQ(Selected(), "Aside") << "upwards from Ahead, the only button above";
    Tap(Key::Left);
    EXPECT_EQ(Selected(), "From") << "From scores 300 + 2×250, Behind 500 + 2×250";
}

TEST_F(NavTest, TheFirstPressPicksFirstSelectedOrTheTopLeftButton) {
    // A frame without a key must leave the selection empty, so the navigation does not pick a
    // button by itself at the start.
    Frame();
    EXPECT_EQ(Selected(), "none");
    Tap(Key::Down);
    EXPECT_EQ(Selected(), "TL") << "the first press selects, it does not move on to BL";
    Tap(Key::Down);
    EXPECT_EQ(Selected(), "BL");

    nav->Select(nullptr);
    // The arrow's direction plays no part in a first press: Left picks BM because firstSelected
    // names it.
    nav->firstSelected = B("BM");
    Tap(Key::Left);
    EXPECT_EQ(Selected(), "BM");

    // A firstSelected that cannot be selected now is passed over, as is a button that is off.
    nav->Select(nullptr);
    buttons["BM"]->interactable = false;
    buttons["TL"]->interactable = false;
    Tap(Key::Right);
    // From the corner at (−960, 540), BL at (−400, −150) is about 889 away and TM at (0, 150)
    // about 1036.
    EXPECT_EQ(Selected(), "BL") << "BL's centre is nearer the top-left corner than TM's";
    Tap(Key::Right);
    // BR wins over the upper row as it lies straight ahead: it scores 800, against 400 + 2×300 =
    // 1000 for TM.
    EXPECT_EQ(Selected(), "BR") << "BM is skipped";
    Tap(Key::Up);
    EXPECT_EQ(Selected(), "TR");
    // Takes TM out by disabling the component, where the lines above cleared interactable. Both
    // must count as not selectable.
    buttons["TM"]->SetEnabled(false);
    Tap(Key::Left);
    EXPECT_EQ(Selected(), "BL") << "with TL and TM out, the next button to the left is on the lower row";
}

TEST_F(NavTest, EnterClicksTheSelectedButtonAsAPointerWould) {
    auto* log = B("TM")->AddComponent<PointerLog>();
    Tap(Key::Return);
    EXPECT_TRUE(log->log.empty()) << "nothing is selected";
    // Two presses are needed to reach TM: the first one selects TL, the second moves on.
    Tap(Key::Right);
    Tap(Key::Right);
    ASSERT_EQ(Selected(), "TM");
    Tap(Key::Return);
    // The hooks run in the order a pointer gives them, all within the one frame of the tap.
    EXPECT_EQ(log->log, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(clicks["TM"], 1);
    EXPECT_FALSE(buttons["TM"]->pressed()) << "let go again, as after a mouse click";
    for (const char* other : {"TL", "TR", "BL", "BM", "BR"}) EXPECT_EQ(clicks[other], 0) << other;
    EXPECT_EQ(Selected(), "TM") << "the selection stays on a button that stays";

    // Holding Enter is one click.
    KeyDown(Key::Return);
    Frame(40);
    KeyUp(Key::Return);
    Frame();
    EXPECT_EQ(clicks["TM"], 2);

    // A button that stops being interactable is let go and is no longer clicked.
    buttons["TM"]->interactable = false;
    // The navigation checks its selection in each frame, so the selection goes without a key being
    // pressed.
    Frame();
    EXPECT_EQ(Selected(), "none");
    Tap(Key::Return);
    EXPECT_EQ(clicks["TM"], 2);
}

TEST_F(NavTest, ButtonsUnderAPanelOrOffTheScreenAreSkipped) {
    int far = 0;
    // The canvas reaches 960 to the right of its centre, and this centre is at 1200. It is on TR's
    // row, so it would be the obvious pick if being off screen did not rule it out.
    MakeButton("OffScreen", Vec2(1200, 150), &far, menu);  // centre past the right edge
    nav->Select(B("TR"));
    Tap(Key::Right);
    EXPECT_EQ(Selected(), "TR") << "a button off the screen is not selected";

    // A panel over the lower row, with its own button at the right.
    GameObject* panel = Box("Panel", canvas, Vec2(0, -150), Vec2(1920, 160));
    int ok = 0;
    // The offset counts from the panel's centre, which puts OK at (600, −300) on the canvas.
    MakeButton("OK", Vec2(600, -150), &ok, panel);
    nav->Select(B("TM"));
    Tap(Key::Down);
    EXPECT_EQ(Selected(), "OK") << "BM lies under the panel";
    Tap(Key::Left);
    // Seen from OK, TR scores 200 + 2×450 = 1100 and TM 600 + 2×450 = 1500, so TR is taken.
    EXPECT_EQ(Selected(), "TR") << "BR, BM and BL are covered: the way left goes up to the row above";

    // A panel that lets pointers through covers nothing.
    panel->GetComponent<Image>()->raycastTarget = false;
    nav->Select(B("TM"));
    Tap(Key::Down);
    EXPECT_EQ(Selected(), "BM");
    // A button whose label lets clicks through to it is still selectable.
    Element("Label", B("BR"), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(180, 80));
    // The label's Image lies over the middle of BR, but as a child of the button it does not count
    // as covering it.
    Tap(Key::Right);
    EXPECT_EQ(Selected(), "BR");
}

TEST_F(NavTest, TheSelectionIsDroppedWhenItsPanelHides) {
    GameObject* options = Element("Options", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(1920, 1080), false);
    int back = 0, sound = 0;
    MakeButton("Back", Vec2(0, -300), &back, options);
    Button* soundButton = MakeButton("Sound", Vec2(0, 0), &sound, options);
    // Hidden before the first key press, so Back and Sound are no candidates until TL's listener
    // shows them.
    options->SetActive(false);
    GameObject* highlight = MakeHighlight(canvas);

    Tap(Key::Right);
    ASSERT_EQ(Selected(), "TL");
    // The menu swaps panels as its buttons do.
    buttons["TL"]->AddListener([&] {
        menu->SetActive(false);
        options->SetActive(true);
    });
    Tap(Key::Return);
    // The click's listener hides the menu in the same frame that handles Return, so the selection
    // must be checked again after the click and not just before it.
    EXPECT_EQ(Selected(), "none") << "dropped in the frame its panel closed";
    EXPECT_FALSE(highlight->activeSelf());
    Tap(Key::Down);
    EXPECT_EQ(Selected(), "Sound") << "starts again at the top-left of what is shown";
    Tap(Key::Down);
    EXPECT_EQ(Selected(), "Back");

    nav->firstSelected = soundButton->gameObject();
    options->SetActive(false);
    menu->SetActive(true);
    // Back was still selected when its panel was hidden; this frame drops it.
    Frame();
    EXPECT_EQ(Selected(), "none");
    Tap(Key::Up);
    EXPECT_EQ(Selected(), "TL") << "firstSelected is hidden";

    // Switching the navigation off lets go too.
    nav->SetEnabled(false);
    // Checked without running a frame, so both the selection and the highlight have to be cleared
    // inside SetEnabled.
    EXPECT_EQ(Selected(), "none");
    EXPECT_FALSE(highlight->activeSelf());
    Tap(Key::Up);
    EXPECT_EQ(Selected(), "none");
}

// Uses the same timing as the slider's key steps: a move on the press, the first repeat at 0.4 s,
// then one each 0.1 s.
TEST_F(NavTest, AHeldArrowRepeatsOnRealTimeWhilePaused) {
    Time::timeScale = 0;
    menu->SetActive(false);
    // Sized once and not grown afterwards, because the buttons' listeners keep pointers to its
    // elements.
    std::vector<int> n(6);
    std::vector<GameObject*> list;
    for (int i = 0; i < 6; ++i)
        list.push_back(MakeButton("Item" + std::to_string(i), Vec2(0, 400 - 150 * i), &n[i])->gameObject());
    // Gives the selected item's place in the column from the top, or −1 if none of them is
    // selected.
    auto index = [&] {
        auto it = std::find(list.begin(), list.end(), nav->selected().get());
        return it == list.end() ? -1 : static_cast<int>(it - list.begin());
    };
    const double dt = 0.05;
    nav->Select(list[0]);
    KeyDown(Key::Down);
    world.RunFrames(1, dt);
    EXPECT_EQ(index(), 1) << "one move on the press";
    world.RunFrames(7, dt);  // held 0.35 s
    EXPECT_EQ(index(), 1) << "no repeat before 0.4 s";
    world.RunFrames(1, dt);  // 0.4 s
    EXPECT_EQ(index(), 2);
    world.RunFrames(4, dt);  // 0.6 s: one more each 0.1 s
    // The repeats at 0.5 s and 0.6 s fall in these four frames, from 2 to 4.
    EXPECT_EQ(index(), 4);
    KeyUp(Key::Down);
    world.RunFrames(20, dt);
    EXPECT_EQ(index(), 4) << "the repeat ends with the release";

    // The last arrow pressed is the one that repeats; releasing it stops the repeat even while
    // the other is still held.
    KeyDown(Key::Down);
    world.RunFrames(1, dt);
    EXPECT_EQ(index(), 5);
    // Down is still held here, so both arrows are down and the newer one takes over with its own
    // press and its own delay.
    KeyDown(Key::Up);
    world.RunFrames(1, dt);
    EXPECT_EQ(index(), 4);
    world.RunFrames(10, dt);  // Up held 0.5 s
    // Ten frames make 0.5 s, with repeats at 0.4 s and 0.5 s: from 4 up to 2.
    EXPECT_EQ(index(), 2);
    KeyUp(Key::Up);
    // One second passes with Down still held. Falling back to the older arrow would move the
    // selection on from 2.
    world.RunFrames(20, dt);
    EXPECT_EQ(index(), 2);
    KeyUp(Key::Down);
    world.RunFrames(1, dt);
    EXPECT_DOUBLE_EQ(Time::time, 0);
    for (int clicked : n) EXPECT_EQ(clicked, 0);
}

TEST_F(NavTest, AnArrowKeyALiveShortcutUsesIsLeftToIt) {
    // A level's turn button on the right arrow.
    GameObject* keys = GameObject::Create("Keys");
    auto* shortcut = keys->AddComponent<KeyShortcut>();
    shortcut->key = Key::Right;
    // The shortcut acts on TR while TL is selected, so a click by the shortcut and a move by the
    // navigation can be told apart.
    shortcut->target = B("TR");
    nav->Select(B("TL"));
    Tap(Key::Right);
    EXPECT_EQ(clicks["TR"], 1) << "the shortcut clicks";
    EXPECT_EQ(Selected(), "TL") << "and the navigation does not also move";
    Tap(Key::Down);
    EXPECT_EQ(Selected(), "BL") << "other arrows still move";

    keys->SetActive(false);
    Tap(Key::Right);
    EXPECT_EQ(Selected(), "BM") << "a shortcut on a hidden object is not live";
    keys->SetActive(true);
    // The object is active again and just the component is off, so this checks the other way for a
    // shortcut not to be live.
    shortcut->SetEnabled(false);
    Tap(Key::Right);
    EXPECT_EQ(Selected(), "BR");
    EXPECT_EQ(clicks["TR"], 1);

    // Enter too belongs to a shortcut that has it.
    shortcut->SetEnabled(true);
    shortcut->key = Key::Return;
    Tap(Key::Return);
    // BR is the selected button, yet the click goes to TR, the shortcut's target: the shortcut
    // comes before the navigation.
    EXPECT_EQ(clicks["TR"], 2);
    EXPECT_EQ(clicks["BR"], 0);
    // A held arrow that a shortcut takes over stops repeating.
    shortcut->key = Key::None;
    // Left stays down from here to the end of the test, and the first move to BM comes while no
    // shortcut has the key.
    KeyDown(Key::Left);
    world.RunFrames(1);
    EXPECT_EQ(Selected(), "BM");
    shortcut->key = Key::Left;
    // Long enough for repeats to come due, and the selection must stay on BM, so ownership of the
    // key is looked at again during the hold and not just at the press.
    world.RunFrames(60);
    EXPECT_EQ(Selected(), "BM");
}

TEST_F(NavTest, TheHighlightFollowsTheSelectionAndHidesAfterPointerUse) {
    Input::screenSize = Vec2(1280, 720);  // canvas scale 2/3
    // With a scale other than 1, a mix-up of canvas pixels and screen pixels shows up in the
    // checks below.
    const float scale = canvas->GetComponent<Canvas>()->scaleFactor();
    // Placed below the buttons: it is moved on top of them when it shows.
    GameObject* highlight = MakeHighlight(canvas);
    highlight->transform()->SetSiblingIndex(0);
    // Expects the ring to reach past the button by the same padding on each side. The padding is
    // in canvas pixels: 12 × 2/3 = 8 on the screen.
    auto expectAround = [&](const std::string& name) {
        SCOPED_TRACE("around " + name);
        ASSERT_TRUE(highlight->activeInHierarchy());
        Rect b = RectTransform::ScreenRectOf(B(name));
        Rect h = RectTransform::ScreenRectOf(highlight);
        const float pad = 12 * scale;
        EXPECT_NEAR(h.min.x, b.min.x - pad, 1e-3);
        EXPECT_NEAR(h.min.y, b.min.y - pad, 1e-3);
        EXPECT_NEAR(h.max.x, b.max.x + pad, 1e-3);
        EXPECT_NEAR(h.max.y, b.max.y + pad, 1e-3);
    };

    Frame();
    EXPECT_FALSE(highlight->activeSelf()) << "nothing selected";
    Tap(Key::Right);
    expectAround("TL");
    auto order = UiSystem::DrawOrder();
    EXPECT_EQ(order.back()->gameObject(), highlight) << "drawn above the buttons";
    Tap(Key::Down);
    expectAround("BL");
    // A button that moves (a sliding panel) takes the highlight along.
    menu->GetComponent<RectTransform>()->anchoredPosition = Vec2(30, -20);
    Frame();
    expectAround("BL");
    // The button goes back to its old place before the tap below reads its centre.
    menu->GetComponent<RectTransform>()->anchoredPosition = Vec2(0, 0);

    // The highlight never takes a pointer meant for the button below it.
    TapAt(Center(B("BL")));
    // The ring was lying over BL when the tap came, so this click shows that it let the pointer
    // through.
    EXPECT_EQ(clicks["BL"], 1);
    EXPECT_FALSE(highlight->activeSelf()) << "hidden after pointer use";
    EXPECT_FALSE(nav->highlightShown());
    // Pointer use hides the ring but keeps the selection, which is what lets the next arrow bring
    // it back at the same place.
    EXPECT_EQ(Selected(), "BL");
    Tap(Key::Return);
    EXPECT_EQ(clicks["BL"], 1) << "Enter does not click a selection that is not shown";
    Tap(Key::Right);
    EXPECT_EQ(Selected(), "BL") << "the first arrow after pointer use shows where the selection is";
    expectAround("BL");
    Tap(Key::Right);
    expectAround("BM");

    // Inside a scaled, offset frame the highlight still lands on the button.
    GameObject* frame = Element("Frame", canvas, Vec2(0, 0), Vec2(0, 0), Vec2(100, 50), Vec2(300, 200), false);
    // Together with the highlight's own scale below, the net scale is 0.5 × 2 = 1 across and 2 × 1
    // = 2 upwards. A ring of 212×112 canvas pixels must therefore be 212×56 in the highlight's own
    // units.
    frame->transform()->localScale = Vec3(0.5f, 2, 1);
    highlight->transform()->SetParent(frame->transform(), false);
    highlight->transform()->localScale = Vec3(2, 1, 1);
    nav->highlightPadding = 6;
    Tap(Key::Up);
    ASSERT_EQ(Selected(), "TM");
    Rect b = RectTransform::ScreenRectOf(B("TM"));
    Rect h = RectTransform::ScreenRectOf(highlight);
    EXPECT_NEAR(h.min.x, b.min.x - 6 * scale, 1e-3);
    EXPECT_NEAR(h.max.y, b.max.y + 6 * scale, 1e-3);
    // Here 12 is twice the new padding of 6, for the two sides, and not the earlier padding of 12.
    EXPECT_NEAR(h.width(), b.width() + 12 * scale, 1e-3);
    EXPECT_NEAR(h.height(), b.height() + 12 * scale, 1e-3);
}

class NavSceneTest : public ::testing::Test {
protected:
    // Takes the scene as text and parses it here. As the messages are cleared first, errors holds
    // those of the latest load.
    bool Load(const std::string& text) {
        errors.clear();
        return rr::LoadSceneJson(json::parse(text), "menu.json", errors);
    }
    static GameObject* At(const std::string& path) {
        std::string err;
        GameObject* go = rr::ResolvePath(path, nullptr, nullptr, err);
        EXPECT_NE(go, nullptr) << path << ": " << err;
        return go;
    }
    World world;
    std::vector<std::string> errors;
};

// firstSelected names Options, the lower button, though Play is nearer the top left, so the two
// ways of choosing a first button give different results. The gauge takes no pointers and serves
// as the target of the click binding.
const char* kMenu = R"({"objects": [
  {"name": "Canvas", "components": [
     {"type": "Canvas"},
     {"type": "UiNavigation", "firstSelected": "/Canvas/Options", "highlight": "/Canvas/Ring",
      "highlightPadding": 8, "repeatDelay": 0.5, "repeatInterval": 0.2}],
   "children": [
    {"name": "Gauge", "rect": {"anchoredPosition": [0, 400]},
     "components": [{"type": "Image", "raycastTarget": false}]},
    {"name": "Play", "rect": {"anchoredPosition": [0, 100], "sizeDelta": [300, 100]},
     "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Options", "rect": {"anchoredPosition": [0, -100], "sizeDelta": [300, 100]},
     "components": [{"type": "Image"},
       {"type": "Button", "onClick": [{"target": "/Canvas/Gauge", "component": "Image",
                                       "call": "SetFillAmount", "arg": 0.25}]}]},
    {"name": "Ring", "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image", "imageType": "Sliced"}]}
  ]}
]})";

TEST_F(NavSceneTest, AMenuFromSceneDataIsWorkedByKeys) {
    ASSERT_TRUE(Load(kMenu)) << errors[0];
    auto* nav = At("/Canvas")->GetComponent<UiNavigation>();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->firstSelected.get(), At("/Canvas/Options"));
    EXPECT_EQ(nav->highlight.get(), At("/Canvas/Ring"));
    EXPECT_FLOAT_EQ(nav->highlightPadding, 8);
    EXPECT_FLOAT_EQ(nav->repeatDelay, 0.5f);
    EXPECT_FLOAT_EQ(nav->repeatInterval, 0.2f);
    world.RunFrames(1);
    // The data leaves the ring active; the navigation hides it in the first frame because nothing
    // is selected.
    EXPECT_FALSE(At("/Canvas/Ring")->activeSelf());
    EXPECT_TRUE(rr::DumpFields(nav)["selected"].is_null());

    Input::QueueKey(Key::Up, true);
    Input::QueueKey(Key::Up, false);
    world.RunFrames(1);
    // Up is pressed and Play lies above, but a first press selects without moving on.
    EXPECT_EQ(nav->selected().get(), At("/Canvas/Options"));
    EXPECT_EQ(rr::DumpFields(nav)["selected"], "/Canvas/Options");
    Rect ring = RectTransform::ScreenRectOf(At("/Canvas/Ring"));
    // The button's 300 plus the padding of 8 on both sides gives 316. The centre is 100 below the
    // middle of a screen 1080 high, so 540 − 100 = 440.
    EXPECT_NEAR(ring.width(), 316, 1e-3);
    EXPECT_NEAR(ring.center().y, 440, 1e-3);

    auto* gauge = At("/Canvas/Gauge")->GetComponent<Image>();
    // Only the press is queued, and the check comes before the release, so Return clicks as it
    // goes down.
    Input::QueueKey(Key::Return, true);
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.25f) << "the scene's binding ran";
    Input::QueueKey(Key::Return, false);
    // Return's release and the tap on Up share one frame, and the release must not get in the way
    // of the move.
    Input::QueueKey(Key::Up, true);
    Input::QueueKey(Key::Up, false);
    world.RunFrames(1);
    EXPECT_EQ(rr::DumpFields(nav)["selected"], "/Canvas/Play");
}

// The dump shows selected as a field, yet loading refuses it with a message of its own that points
// to firstSelected.
TEST_F(NavSceneTest, TheSelectionCannotBeWrittenInSceneData) {
    EXPECT_FALSE(Load(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Canvas"}, {"type": "UiNavigation", "selected": "/Canvas"}]}]})"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "menu.json: /objects/0/components/1/selected: 'selected' follows the arrow keys and cannot be set; use "
              "'firstSelected'");
}
}  // namespace
