// The UI model: layout on the screen, which element a pointer hits, clicks, held elements, sliders,
// drags, and that all of it works while the game is paused.
#include "ui_fixture.h"

namespace {
using namespace uitest;

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.min.x, want.min.x, 1e-3) << what;
    EXPECT_NEAR(got.min.y, want.min.y, 1e-3) << what;
    EXPECT_NEAR(got.max.x, want.max.x, 1e-3) << what;
    EXPECT_NEAR(got.max.y, want.max.y, 1e-3) << what;
}

Rect Scaled(Rect r, float s) { return Rect{r.min * s, r.max * s}; }

TEST_F(UiTest, ElementsArePlacedByAnchorsPivotAndSizeAtEveryScreenSize) {
    Element("Center", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0, 0), Vec2(200, 100));
    Element("TopRight", canvas, Vec2(1, 1), Vec2(1, 1), Vec2(-10, -20), Vec2(100, 50));
    GameObject* bar = Element("BottomBar", canvas, Vec2(0), Vec2(0.5f, 0), Vec2(0, 10), Vec2(-40, 80));
    bar->GetComponent<RectTransform>()->SetAnchors(Vec2(0, 0), Vec2(1, 0));
    GameObject* panel = Element("Panel", canvas, Vec2(1, 0), Vec2(1, 0), Vec2(-100, 50), Vec2(400, 200));
    Element("Knob", panel, Vec2(1, 0.5f), Vec2(1, 0.5f), Vec2(0, 0), Vec2(50, 50));
    GameObject* scaled = Element("Scaled", canvas, Vec2(0.5f), Vec2(0, 0), Vec2(0, 0), Vec2(100, 50));
    scaled->transform()->localScale = Vec3(2, 2, 1);
    GameObject* bare = GameObject::Create("NoRect", panel->transform());  // fills its parent

    struct Screen {
        Vec2 size;
        float match;
        float scale;  // screen pixels per canvas pixel
        int layout;   // which expected layout: 0 canvas 1920×1080, 1 canvas 2560×1080, 2 canvas 1920×810
    };
    const Screen screens[] = {
        {{1920, 1080}, 1, 1, 0},
        {{1280, 720}, 1, 2.0f / 3, 0},
        {{2560, 1080}, 1, 1, 1},         // wider screen, scaled by height: the canvas gets wider
        {{2560, 1080}, 0, 4.0f / 3, 2},  // scaled by width: the canvas gets lower
    };
    struct Want {
        const char* path;
        Rect canvas[3];
    };
    const Want wants[] = {
        {"Center", {{{860, 490}, {1060, 590}}, {{1180, 490}, {1380, 590}}, {{860, 355}, {1060, 455}}}},
        {"TopRight", {{{1810, 1010}, {1910, 1060}}, {{2450, 1010}, {2550, 1060}}, {{1810, 740}, {1910, 790}}}},
        {"BottomBar", {{{20, 10}, {1900, 90}}, {{20, 10}, {2540, 90}}, {{20, 10}, {1900, 90}}}},
        {"Panel", {{{1420, 50}, {1820, 250}}, {{2060, 50}, {2460, 250}}, {{1420, 50}, {1820, 250}}}},
        {"Knob", {{{1770, 125}, {1820, 175}}, {{2410, 125}, {2460, 175}}, {{1770, 125}, {1820, 175}}}},
        {"Scaled", {{{960, 540}, {1160, 640}}, {{1280, 540}, {1480, 640}}, {{960, 405}, {1160, 505}}}},
        {"NoRect", {{{1420, 50}, {1820, 250}}, {{2060, 50}, {2460, 250}}, {{1420, 50}, {1820, 250}}}},
    };
    auto* c = canvas->GetComponent<Canvas>();
    for (const Screen& s : screens) {
        Input::screenSize = s.size;
        c->matchWidthOrHeight = s.match;
        EXPECT_NEAR(c->scaleFactor(), s.scale, 1e-5);
        for (const Want& w : wants) {
            std::string what = std::string(w.path) + " at " + std::to_string(int(s.size.x)) + "x" +
                               std::to_string(int(s.size.y)) + " match " + std::to_string(s.match);
            GameObject* go = GameObject::Find(w.path);
            ASSERT_NE(go, nullptr) << w.path;
            ExpectRect(RectTransform::ScreenRectOf(go), Scaled(w.canvas[s.layout], s.scale), what);
            if (auto* rt = go->GetComponent<RectTransform>())
                ExpectRect(rt->canvasRect(), w.canvas[s.layout], what + " (canvas)");
        }
    }
    EXPECT_EQ(RectTransform::ScreenRectOf(bare).size(), RectTransform::ScreenRectOf(panel).size());
}

TEST_F(UiTest, TheTopmostLiveRaycastTargetIsHit) {
    GameObject* a = Box("A", canvas, Vec2(0, 0), Vec2(300, 300));
    GameObject* inA = Box("InA", a, Vec2(0, 0), Vec2(100, 100));
    GameObject* b = Box("B", canvas, Vec2(100, 0), Vec2(300, 300));
    const Vec2 overlap = Screen(Vec2(960, 540));  // inside A, InA and B
    const Vec2 onlyA = Screen(Vec2(840, 540));
    auto hitName = [](Vec2 p) {
        Graphic* g = UiSystem::Raycast(p);
        return g ? g->gameObject()->name : std::string("nothing");
    };
    // A later sibling is above an earlier one and all of its children.
    EXPECT_EQ(hitName(overlap), "B");
    EXPECT_EQ(hitName(onlyA), "A");
    EXPECT_EQ(hitName(Screen(Vec2(10, 10))), "nothing");
    std::vector<std::string> order;
    for (Graphic* g : UiSystem::DrawOrder()) order.push_back(g->gameObject()->name);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "InA", "B"}));

    a->transform()->SetAsLastSibling();
    EXPECT_EQ(hitName(overlap), "InA") << "a child is above its parent";
    a->transform()->SetSiblingIndex(0);

    // Skipped: a graphic that is no raycast target, a disabled graphic, an inactive object.
    b->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(hitName(overlap), "InA");
    b->GetComponent<Image>()->raycastTarget = true;
    b->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(hitName(overlap), "InA");
    b->GetComponent<Image>()->SetEnabled(true);
    b->SetActive(false);
    EXPECT_EQ(hitName(overlap), "InA");
    inA->SetActive(false);
    EXPECT_EQ(hitName(overlap), "A");
    b->SetActive(true);

    // A second canvas with a higher sorting order is above the first, even where it is earlier.
    GameObject* top = MakeCanvas("Popup");
    top->transform()->SetSiblingIndex(0);
    Box("Card", top, Vec2(0, 0), Vec2(50, 50));
    EXPECT_EQ(hitName(overlap), "B") << "equal sorting order: later in the hierarchy is on top";
    top->GetComponent<Canvas>()->sortingOrder = 1;
    EXPECT_EQ(hitName(overlap), "Card");
    top->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(hitName(overlap), "B");
}

TEST_F(UiTest, AClickIsAPressAndReleaseOnTheSameElement) {
    int clicks = 0, otherClicks = 0;
    Button* button = MakeButton("Play", Vec2(0, 0), &clicks);
    MakeButton("Quit", Vec2(0, -300), &otherClicks);
    const Vec2 on = Center(button->gameObject());
    const Vec2 off = Screen(Vec2(100, 100));
    const Vec2 onOther = Center(GameObject::Find("Quit"));

    TapAt(on);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->pressed());

    Down(on);
    Frame();
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(clicks, 1) << "no click before the release";
    Up(off);
    Frame();
    EXPECT_FALSE(button->pressed()) << "the release reaches the pressed button wherever it happens";
    EXPECT_EQ(clicks, 1) << "released elsewhere: no click";

    TapAt(off);
    Down(off);
    Frame();
    Up(on);
    Frame();
    EXPECT_EQ(clicks, 1) << "pressed elsewhere and released on it: no click";

    Down(on);
    Frame();
    Up(onOther);
    Frame();
    EXPECT_EQ(clicks + otherClicks, 1) << "from one button to another clicks neither";

    // Leaving and coming back before the release still clicks; down and up in one frame clicks too.
    Down(on);
    Move(off);
    Move(on);
    Up(on);
    Frame();
    EXPECT_EQ(clicks, 2);

    // Two fingers on two buttons: each click is its own.
    Down(on, 1);
    Down(onOther, 2);
    Frame();
    Up(onOther, 2);
    Up(on, 1);
    Frame();
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(otherClicks, 1);
}

TEST_F(UiTest, EventsBubbleToTheNearestAncestorThatHandlesThem) {
    int clicks = 0;
    Button* button = MakeButton("Play", Vec2(0, 0), &clicks);
    // A label over the button (its child) passes the click on.
    GameObject* label = Box("Label", button->gameObject(), Vec2(0, 0), Vec2(150, 50));
    label->GetComponent<Image>()->SetEnabled(false);
    label->AddComponent<Text>()->text = "Play";
    ASSERT_EQ(UiSystem::Raycast(Center(label))->gameObject(), label);
    TapAt(Center(label));
    EXPECT_EQ(clicks, 1);

    // Hooks go in order to every live handler on the receiving object.
    auto* log = label->AddComponent<PointerLog>();
    TapAt(Center(label));
    EXPECT_EQ(log->log, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(clicks, 1) << "the label now takes its own clicks";
    log->SetEnabled(false);
    TapAt(Center(label));
    EXPECT_EQ(clicks, 2) << "a disabled handler passes events on";

    // A press on nothing that handles events goes nowhere.
    GameObject* plain = Box("Backdrop", canvas, Vec2(0, 300), Vec2(100, 100));
    Down(Center(plain));
    Frame();
    EXPECT_EQ(UiSystem::Raycast(Center(plain))->gameObject(), plain);
    EXPECT_EQ(UiSystem::PressedBy(0), nullptr);
    Up(Center(plain));
    Frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, DragsCarryTheMovementSinceThePreviousEventInCanvasPixels) {
    Input::screenSize = Vec2(1280, 720);  // 2/3 screen pixels per canvas pixel
    GameObject* pad = Box("Pad", canvas, Vec2(0, 0), Vec2(300, 300));
    auto* drag = pad->AddComponent<DragLog>();
    const Vec2 start = Center(pad);

    Down(start);
    Frame();
    Move(start + Vec2(20, 0));  // 30 canvas pixels
    Frame();
    Move(start + Vec2(20, 0));  // no movement: no event
    Move(start + Vec2(30, -10));
    Move(start + Vec2(330, -10));  // far outside the pad: still its drag
    Frame();
    EXPECT_EQ(drag->ends, 0);
    Up(start + Vec2(330, 20));  // a release away from the last point moves there first
    Frame();
    const std::vector<Vec2> want = {{30, 0}, {15, -15}, {450, 0}, {0, 45}};
    ASSERT_EQ(drag->deltas.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(drag->deltas[i].x, want[i].x, 1e-3) << i;
        EXPECT_NEAR(drag->deltas[i].y, want[i].y, 1e-3) << i;
    }
    EXPECT_NEAR(drag->positions[0].x, 990, 1e-3) << "event positions are canvas pixels";
    EXPECT_EQ(drag->ends, 1);

    TapAt(start);
    EXPECT_EQ(drag->deltas.size(), want.size());
    EXPECT_EQ(drag->ends, 1) << "a press without movement is no drag";
}

TEST_F(UiTest, DraggingAPanelFromAButtonOnItCancelsTheClick) {
    GameObject* panel = Box("Panel", canvas, Vec2(0, 0), Vec2(800, 400));
    auto* drag = panel->AddComponent<DragLog>();
    int clicks = 0;
    Button* button = MakeButton("Level1", Vec2(0, 0), &clicks, panel);
    const Vec2 at = Center(button->gameObject());

    // A small wobble still clicks (and the panel still follows it).
    Down(at);
    Frame();
    Move(at + Vec2(4, 0));
    Frame();
    Up(at);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(drag->deltas.size(), 2u);

    // A real drag: the panel gets the movement, the button is let go at once and never clicks.
    Down(at);
    Frame();
    EXPECT_TRUE(button->pressed());
    Move(at + Vec2(60, 0));
    Frame();
    EXPECT_FALSE(button->pressed());
    Move(at);
    Up(at);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(drag->ends, 2);
}

TEST_F(UiTest, EventTriggerHoldsForAsLongAsThePointerIsDown) {
    GameObject* brake = Box("Brake", canvas, Vec2(600, -300), Vec2(200, 200));
    auto* trigger = brake->AddComponent<EventTrigger>();
    bool braking = false;
    int downs = 0;
    trigger->onPointerDown.Add([&] {
        braking = true;
        ++downs;
    });
    trigger->onPointerUp.Add([&] { braking = false; });

    Down(Center(brake), 4);
    Frame(10);
    EXPECT_TRUE(braking);
    Move(Screen(Vec2(10, 10)), 4);  // sliding off the pedal keeps it held
    Frame(10);
    EXPECT_TRUE(braking);
    Up(Screen(Vec2(10, 10)), 4);
    Frame();
    EXPECT_FALSE(braking);
    EXPECT_EQ(downs, 1);

    // A second finger on the pedal while the first holds it is a second press; each release comes.
    Down(Center(brake), 1);
    Down(Center(brake), 2);
    Frame();
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(UiSystem::PressedBy(1), brake);
    EXPECT_EQ(UiSystem::PressedBy(2), brake);
    Up(Center(brake), 1);
    Up(Center(brake), 2);
    Frame();
    EXPECT_EQ(UiSystem::PressedBy(1), nullptr);
}

TEST_F(UiTest, SliderFollowsPressAndDragAndClampsToItsRange) {
    Slider* s = MakeSlider(0, 10);
    std::vector<float> changes;
    s->AddListener([&](float v) { changes.push_back(v); });
    const Rect r = RectTransform::ScreenRectOf(s->gameObject());  // 760..1160 canvas pixels
    const float y = r.center().y;
    auto at = [&](float t) { return Vec2(r.min.x + t * r.width(), y); };

    Down(at(0.25f));
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 2.5f);
    Move(at(0.625f));
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 6.25f);
    Move(at(1.5f));  // past the end
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 10);
    Move(at(-3.0f));
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 0);
    Up(at(-3.0f));
    Frame();
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 6.25f, 10, 0}));
    // The handle sits at the value.
    EXPECT_FLOAT_EQ(s->handleRect->anchorMin.x, 0);
    s->SetValue(7.5f);
    EXPECT_FLOAT_EQ(s->handleRect->anchorMin.x, 0.75f);
    EXPECT_NEAR(RectTransform::ScreenRectOf(s->handleRect->gameObject()).center().x, at(0.75f).x, 1e-3);

    // Code and keys are clamped too; setting the same value again tells nobody.
    changes.clear();
    s->SetValue(42);
    EXPECT_FLOAT_EQ(s->value(), 10);
    s->SetValue(10);
    s->SetValue(-1);
    EXPECT_EQ(changes, (std::vector<float>{10, 0}));

    // Whole numbers round; dragging the handle itself moves the slider too.
    s->wholeNumbers = true;
    Down(at(0.33f));
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 3);
    Up(at(0.33f));
    Frame();
    const Vec2 handle = Center(s->handleRect->gameObject());
    ASSERT_EQ(UiSystem::Raycast(handle)->gameObject(), s->handleRect->gameObject());
    Down(handle);
    Move(at(0.52f));
    Up(at(0.52f));
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 5);
}

TEST_F(UiTest, SliderOnASmallerScreenMapsThePointerTheSameWay) {
    Input::screenSize = Vec2(1280, 720);
    Slider* s = MakeSlider(-1, 1);
    const Rect r = RectTransform::ScreenRectOf(s->gameObject());
    EXPECT_NEAR(r.width(), 400 * 2.0f / 3, 1e-3);
    Down(Vec2(r.min.x + 0.75f * r.width(), r.center().y));
    Frame();
    EXPECT_NEAR(s->value(), 0.5f, 1e-5);
    Up(Vec2(r.min.x, r.center().y));
    Frame();
    EXPECT_NEAR(s->value(), -1, 1e-5);
}

TEST_F(UiTest, NonInteractableElementsTakeThePointerButDoNothing) {
    GameObject* panel = Box("Panel", canvas, Vec2(0, 0), Vec2(600, 600));
    auto* panelLog = panel->AddComponent<PointerLog>();
    int clicks = 0;
    Button* button = MakeButton("Buy", Vec2(0, 0), &clicks, panel);
    Slider* s = MakeSlider(0, 1);
    s->gameObject()->transform()->SetParent(panel->transform(), false);
    s->GetComponent<RectTransform>()->anchoredPosition = Vec2(0, 200);
    s->SetValue(0.5f);

    button->interactable = false;
    s->interactable = false;
    TapAt(Center(button->gameObject()));
    Rect sr = RectTransform::ScreenRectOf(s->gameObject());
    Down(Vec2(sr.max.x - 1, sr.center().y));
    Move(Vec2(sr.min.x, sr.center().y));
    Up(Vec2(sr.min.x, sr.center().y));
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(s->value(), 0.5f);
    EXPECT_TRUE(panelLog->log.empty()) << "a disabled button still covers what lies below it";

    button->interactable = true;
    TapAt(Center(button->gameObject()));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, EverythingWorksWhileTheGameIsPaused) {
    Time::timeScale = 0;
    int clicks = 0;
    Button* button = MakeButton("Resume", Vec2(0, 300), &clicks);
    Slider* s = MakeSlider(0, 1);
    auto* drag = Box("Pad", canvas, Vec2(0, -300), Vec2(200, 200))->AddComponent<DragLog>();
    TapAt(Center(button->gameObject()));
    EXPECT_EQ(clicks, 1);
    Rect sr = RectTransform::ScreenRectOf(s->gameObject());
    Down(Vec2(sr.max.x, sr.center().y));
    Frame();
    Up(Vec2(sr.max.x, sr.center().y));
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 1);
    Vec2 p = Center(drag->gameObject());
    Down(p);
    Move(p + Vec2(5, 5));
    Up(p + Vec2(5, 5));
    Frame();
    EXPECT_EQ(drag->ends, 1);
    EXPECT_DOUBLE_EQ(Time::time, 0);
}

TEST_F(UiTest, AHandlerThatDestroysOrHidesItsElementIsSafe) {
    int clicks = 0;
    Button* close = MakeButton("Close", Vec2(0, 0), &clicks);
    GameObject* go = close->gameObject();
    close->AddListener([go] { go->SetActive(false); });
    TapAt(Center(go));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(UiSystem::Raycast(Center(go)), nullptr);

    go->SetActive(true);
    auto* log = go->AddComponent<PointerLog>();
    const Vec2 at = Center(go);
    Down(at);
    Frame();
    EXPECT_EQ(log->log, (std::vector<std::string>{"down"}));
    Destroy(go);
    Frame();
    Up(at);
    Frame();  // the release finds its element gone and does nothing
    EXPECT_EQ(UiSystem::PressedBy(0), nullptr);
}
}  // namespace
