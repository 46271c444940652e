// Key shortcuts working UI elements, and a small UI tree read from scene data with its bindings.
#include "engine/reflect/reflect.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_loader.h"
#include "ui_fixture.h"

namespace {
/// What the bound calls in the scene below act on.
class UiTestTarget : public Behaviour {
public:
    // The bound calls leave their trace in these three members: a state that follows the press, a
    // sum that shows both that a call ran and which argument it got, and a count of calls.
    bool braking = false;
    int total = 0;
    int changes = 0;
    void SetBrake(bool on) { braking = on; }
    void Add(int n) { total += n; }
    void Changed() { ++changes; }
};
}  // namespace

// The strings registered here are the names that the scene data writes under component and call,
// so renaming one breaks the bindings in kHud. total and changes are not registered as fields; the
// tests read them through the C++ pointer.
RR_REFLECT(UiTestTarget) {
    rr::Type<UiTestTarget>("UiTestTarget")
        .base<Behaviour>()
        .field("braking", &UiTestTarget::braking)
        .method("SetBrake", &UiTestTarget::SetBrake)
        .method("Add", &UiTestTarget::Add)
        .method("Changed", &UiTestTarget::Changed);
}

namespace {
using namespace uitest;
using rr::json;

// Leaves the action unset, so the shortcut works out from the object's other components whether it
// clicks, holds or steps. delta matters for sliders and is a share of the range, with the sign
// giving the direction. The component is returned so that a test can retarget it or switch it off.
KeyShortcut* AddShortcut(GameObject* go, Key key, float delta = 0.1f) {
    auto* k = go->AddComponent<KeyShortcut>();
    k->key = key;
    k->delta = delta;
    return k;
}

// Each press is queued first and takes effect in the next Frame, so the count is checked after a
// frame and not right after KeyDown.
TEST_F(UiTest, KeyClicksAButtonOncePerPress) {
    int clicks = 0;
    Button* button = MakeButton("Camera", Vec2(0, 0), &clicks);
    AddShortcut(button->gameObject(), Key::C);
    KeyDown(Key::C);
    Frame();
    EXPECT_EQ(clicks, 1);
    Frame(30);
    EXPECT_EQ(clicks, 1) << "holding the key is no second click";
    KeyUp(Key::C);
    Frame();
    EXPECT_EQ(clicks, 1);
    // Down and up are both queued before one frame runs. A shortcut that looked just at the key's
    // state at the end of the frame would miss this press.
    KeyDown(Key::C);
    KeyUp(Key::C);
    Frame();
    EXPECT_EQ(clicks, 2) << "a tap inside one frame clicks";

    // As with a pointer: no click when the button is not interactable or not shown.
    button->interactable = false;
    KeyDown(Key::C);
    KeyUp(Key::C);
    Frame();
    EXPECT_EQ(clicks, 2);
    button->interactable = true;
    // A shortcut kept on another object, naming the button as its target.
    GameObject* keys = GameObject::Create("Keys");
    // The object Keys has no Button of its own, so a click can reach the button through target
    // alone.
    KeyShortcut* remote = AddShortcut(keys, Key::Left);
    remote->target = button->gameObject();
    // The button's own shortcut is switched off so that clicks counted from here on come from the
    // remote one.
    button->GetComponent<KeyShortcut>()->SetEnabled(false);
    button->gameObject()->SetActive(false);
    KeyDown(Key::Left);
    KeyUp(Key::Left);
    Frame();
    EXPECT_EQ(clicks, 2);
    button->gameObject()->SetActive(true);
    KeyDown(Key::Left);
    KeyUp(Key::Left);
    // C goes down in the same frame as the tap on Left. The count must rise from 2 to 3; a result
    // of 4 would mean that the disabled shortcut still clicked.
    KeyDown(Key::C);  // its own shortcut is off
    Frame();
    EXPECT_EQ(clicks, 3);
}

// A panel drawn over a button takes the key from it as it takes the pointer: the back key of a
// pause button under a level-failed panel must not pause.
TEST_F(UiTest, AKeyLeavesAButtonThatAPanelCovers) {
    int clicks = 0;
    Button* button = MakeButton("Pause", Vec2(0, 0), &clicks);
    AddShortcut(button->gameObject(), Key::Escape);
    // The panel shares the button's centre and, at 600×400, reaches past the 200×100 button on all
    // sides, so no part of the button is left uncovered.
    GameObject* panel = Box("Panel", canvas, Vec2(0, 0), Vec2(600, 400));  // drawn later: on top
    KeyDown(Key::Escape);
    KeyUp(Key::Escape);
    Frame();
    EXPECT_EQ(clicks, 0) << "covered";
    // A panel that lets pointers through covers nothing.
    panel->GetComponent<Image>()->raycastTarget = false;
    KeyDown(Key::Escape);
    KeyUp(Key::Escape);
    Frame();
    EXPECT_EQ(clicks, 1);
    // Raycasts are turned on again before the panel is hidden, so the next click can be put down
    // to the hiding alone.
    panel->GetComponent<Image>()->raycastTarget = true;
    panel->SetActive(false);
    KeyDown(Key::Escape);
    KeyUp(Key::Escape);
    Frame();
    EXPECT_EQ(clicks, 2) << "uncovered again";
    // The button's own label on top of it is part of the button.
    panel->SetActive(true);
    // The panel is active, still takes raycasts and still lies on top, as in the first case. What
    // differs is its parent: it is now a descendant of the button, so a hit on it counts for the
    // button and the key clicks.
    panel->transform()->SetParent(button->transform(), false);
    KeyDown(Key::Escape);
    KeyUp(Key::Escape);
    Frame();
    EXPECT_EQ(clicks, 3);
}

// Covers the hold action: the key's press and release become the trigger's pointer down and
// pointer up, with the time between them spent holding.
TEST_F(UiTest, AHeldKeyHoldsAnEventTriggerDown) {
    GameObject* brake = Box("Brake", canvas, Vec2(600, -300), Vec2(200, 200));
    auto* trigger = brake->AddComponent<EventTrigger>();
    std::vector<std::string> log;
    trigger->onPointerDown.Add([&] { log.push_back("down"); });
    trigger->onPointerUp.Add([&] { log.push_back("up"); });
    KeyShortcut* k = AddShortcut(brake, Key::Space);
    // No action was set, so Hold is derived from the EventTrigger on the same object.
    EXPECT_EQ(k->EffectiveAction(), KeyShortcut::Action::Hold);

    KeyDown(Key::Space);
    // Twenty frames with the key down must give a single down entry, because holding does not
    // repeat as stepping a slider does.
    Frame(20);
    EXPECT_EQ(log, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(k->holding());
    KeyUp(Key::Space);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));

    log.clear();
    KeyDown(Key::Space);
    KeyUp(Key::Space);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"})) << "a tap presses and lets go";

    // Switched off while held (the HUD hidden): the element is let go, not left pressed.
    log.clear();
    KeyDown(Key::Space);
    Frame();
    // No frame runs between this call and the check, so the up has to be sent from within
    // SetEnabled itself. Putting it off to the next update would fail here.
    k->SetEnabled(false);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
    // The real release comes after the shortcut has let go, and must not add a second up to the
    // log.
    KeyUp(Key::Space);
    Frame();
    EXPECT_EQ(log.size(), 2u);
}

// The frame times are passed by hand, so each check sits at a known moment after the press: the
// first repeat is due at 0.4 s and later ones 0.1 s apart.
TEST_F(UiTest, KeySteppingMovesASliderByATenthAndRepeatsInRealTime) {
    Time::timeScale = 0;  // the repeat runs on real time
    Slider* s = MakeSlider(0, 1);
    KeyShortcut* up = AddShortcut(s->gameObject(), Key::W);
    // Two shortcuts share the slider, one per direction. A negative delta steps down.
    AddShortcut(s->gameObject(), Key::S, -0.1f);
    EXPECT_EQ(up->EffectiveAction(), KeyShortcut::Action::Step);
    const double dt = 0.05;

    KeyDown(Key::W);
    world.RunFrames(1, dt);
    EXPECT_NEAR(s->value(), 0.1f, 1e-5) << "one step on the press";
    // The press frame itself counts as time zero, so seven frames of 0.05 s bring the hold to 0.35
    // s.
    world.RunFrames(7, dt);  // 0.35 s held
    EXPECT_NEAR(s->value(), 0.1f, 1e-5) << "no repeat before 0.4 s";
    world.RunFrames(1, dt);  // 0.4 s
    EXPECT_NEAR(s->value(), 0.2f, 1e-5);
    // The repeats at 0.5 s and 0.6 s fall in these four frames, which takes the value from 0.2 to
    // 0.4.
    world.RunFrames(4, dt);  // 0.6 s: two more, one each 0.1 s
    EXPECT_NEAR(s->value(), 0.4f, 1e-5);
    KeyUp(Key::W);
    world.RunFrames(20, dt);
    EXPECT_NEAR(s->value(), 0.4f, 1e-5) << "repeating stops with the release";

    // One long frame catches up on every repeat it covers.
    KeyDown(Key::W);
    // A new press steps at once and starts the delay afresh; nothing carries over from the earlier
    // hold.
    world.RunFrames(1, dt);
    EXPECT_NEAR(s->value(), 0.5f, 1e-5);
    world.RunFrames(1, 0.3);  // 0.3 s after the press: nothing yet
    EXPECT_NEAR(s->value(), 0.5f, 1e-5);
    // This frame runs from 0.3 s to 0.55 s and crosses two due times, so the value goes from 0.5
    // to 0.7. Handling one repeat per frame would leave it at 0.6.
    world.RunFrames(1, 0.25);  // 0.55 s: the repeats due at 0.4 and 0.5 both happen
    EXPECT_NEAR(s->value(), 0.7f, 1e-5);
    KeyUp(Key::W);
    world.RunFrames(1, dt);

    // Stepping down stops at the end of the range.
    for (int i = 0; i < 12; ++i) {
        // From 0.7 the range ends after seven steps; the other five taps must leave the value at 0
        // and not go below it.
        KeyDown(Key::S);
        KeyUp(Key::S);
        world.RunFrames(1, dt);
    }
    EXPECT_FLOAT_EQ(s->value(), 0);

    // Whole numbers step by at least one; a slider that is not interactable does not move.
    s->maxValue = 5;
    // A tenth of the range 0 to 5 is 0.5, less than one whole number, so the step is raised to 1.
    // Without that, rounding could leave the slider stuck.
    s->wholeNumbers = true;
    KeyDown(Key::W);
    KeyUp(Key::W);
    world.RunFrames(1, dt);
    EXPECT_FLOAT_EQ(s->value(), 1);
    s->interactable = false;
    KeyDown(Key::W);
    KeyUp(Key::W);
    world.RunFrames(1, dt);
    EXPECT_FLOAT_EQ(s->value(), 1);
    // Game time stood still throughout, which shows that the repeats above did not run on the
    // scaled clock.
    EXPECT_DOUBLE_EQ(Time::time, 0);
}

// Builds its world from scene data alone and so does not use UiTest, whose SetUp would add a
// second object named Canvas.
class UiSceneTest : public ::testing::Test {
protected:
    // Clears the earlier messages first, since one test loads several scenes and counts the errors
    // of each. The name hud.json is no file that gets opened here; it is the prefix the expected
    // messages begin with.
    bool Load(const json& scene) {
        errors.clear();
        return rr::LoadSceneJson(scene, "hud.json", errors);
    }
    // A path that does not resolve fails the test with the resolver's message but still returns
    // null, so a caller that goes on must check the result.
    static GameObject* At(const std::string& path) {
        std::string err;
        GameObject* go = rr::ResolvePath(path, nullptr, nullptr, err);
        EXPECT_NE(go, nullptr) << path << ": " << err;
        return go;
    }
    // Queues both events and runs no frame; the caller has to run one before it checks the effect.
    static void Tap(Key k) {
        Input::QueueKey(k, true);
        Input::QueueKey(k, false);
    }
    World world;
    std::vector<std::string> errors;
};

// Bindings name their target by a path from the root, while handleRect is relative to the slider's
// own object. Two values lie outside their range: the slider's 250 against a maximum of 100, and
// the gauge's fill of 1.5. The two colours use the two accepted forms, a hex string and a list of
// numbers.
const char* kHud = R"({"objects": [
  {"name": "Train", "components": [{"type": "UiTestTarget"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play",
     "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-20, 20], "sizeDelta": [300, 120]},
     "components": [
       {"type": "Image", "sprite": "sprite:button_green", "color": "#33cc66"},
       {"type": "Button", "onClick": [{"target": "/Train", "component": "UiTestTarget", "call": "Add", "arg": 2}]},
       {"type": "KeyShortcut", "key": "C"}],
     "children": [
       {"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{"type": "Text", "text": "PLAY", "fontSize": 48, "alignment": "MiddleCenter", "raycastTarget": false}]}]},
    {"name": "Brake", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 200]},
     "components": [
       {"type": "Image"},
       {"type": "EventTrigger",
        "pointerDown": [{"target": "/Train", "component": "UiTestTarget", "call": "SetBrake", "arg": true}],
        "pointerUp": [{"target": "/Train", "component": "UiTestTarget", "call": "SetBrake", "arg": false}]},
       {"type": "KeyShortcut", "key": "Space"}]},
    {"name": "Throttle", "rect": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "sizeDelta": [80, 500]},
     "components": [
       {"type": "Image"},
       {"type": "Slider", "value": 250, "maxValue": 100, "wholeNumbers": true, "direction": "BottomToTop",
        "handleRect": "./Area/Handle",
        "onValueChanged": [{"target": "/Train", "component": "UiTestTarget", "call": "Changed"}]},
       {"type": "KeyShortcut", "key": "W"},
       {"type": "KeyShortcut", "key": "Down", "delta": -0.1}],
     "children": [{"name": "Area", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                   "children": [{"name": "Handle", "rect": {"sizeDelta": [80, 30]}, "components": [{"type": "Image"}]}]}]},
    {"name": "Gauge", "rect": {"anchoredPosition": [0, 400]},
     "components": [{"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillOrigin": 1,
                     "fillAmount": 1.5, "color": [1, 0, 0, 0.5]}]}
  ]}
]})";

TEST_F(UiSceneTest, AUiTreeFromSceneDataWorksWithPointersAndKeys) {
    // The streamed errors[0] is evaluated just when the assertion fails, so a good load with an
    // empty list does not index into it.
    ASSERT_TRUE(Load(json::parse(kHud))) << errors[0];
    auto* train = At("/Train")->GetComponent<UiTestTarget>();
    GameObject* play = At("/Canvas/Play");
    GameObject* brake = At("/Canvas/Brake");
    GameObject* throttle = At("/Canvas/Throttle");
    ASSERT_TRUE(train && play && brake && throttle);

    // Fields as the renderer reads them.
    auto* img = play->GetComponent<Image>();
    ASSERT_TRUE(img->sprite);
    EXPECT_EQ(img->sprite->name, "button_green");
    // The green part of the colour is hex cc, which is 204 of 255, or 0.8.
    EXPECT_NEAR(img->color.g, 0.8f, 1e-3);
    auto* label = At("/Canvas/Play/Label")->GetComponent<Text>();
    EXPECT_EQ(label->text, "PLAY");
    EXPECT_EQ(label->fontSize, 48);
    EXPECT_EQ(label->alignment, Text::Alignment::MiddleCenter);
    {
        Rect r = RectTransform::ScreenRectOf(play);
        // Play hangs from the bottom right corner: on a screen 1920 wide its left edge is 1920 −
        // 20 − 300 = 1600, and its top is 20 + 120 = 140 above the bottom.
        EXPECT_NEAR(r.min.x, 1600, 1e-3);
        EXPECT_NEAR(r.max.y, 140, 1e-3);
    }
    auto* gauge = At("/Canvas/Gauge")->GetComponent<Image>();
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 1) << "clamped to 0–1";
    EXPECT_EQ(gauge->fillMethod, Image::FillMethod::Horizontal);
    EXPECT_EQ(gauge->imageType, Image::ImageType::Filled);
    EXPECT_EQ(gauge->fillOrigin, 1);
    auto* slider = throttle->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 100) << "the value is kept in the range once the range is known";
    EXPECT_EQ(slider->handleRect.get(), At("/Canvas/Throttle/Area/Handle")->GetComponent<RectTransform>());
    // Components of one type keep their order from the data, so index 1 is the second shortcut,
    // the one on Down.
    EXPECT_EQ(throttle->GetComponents<KeyShortcut>()[1]->key, Key::Down);
    // The slider's value was brought from 250 to 100 during loading, yet its onValueChanged
    // binding must not have run.
    EXPECT_EQ(train->changes, 0) << "loading calls nothing";
    json dumped = rr::DumpFields(img);
    // The dump gives back the reference with its sprite: prefix, as the scene wrote it, though the
    // sprite's own name has none.
    EXPECT_EQ(dumped["sprite"], "sprite:button_green");

    // Pointers, through the same hit tests as a player's finger.
    world.RunFrames(1);
    EXPECT_TRUE(UiSystem::Click(At("/Canvas/Play/Label"))) << "the label lets the click through to its button";
    EXPECT_EQ(train->total, 2);
    EXPECT_TRUE(UiSystem::Press(brake));
    world.RunFrames(5);
    EXPECT_TRUE(train->braking);
    EXPECT_TRUE(UiSystem::Release(brake));
    // Read straight after Release with no frame between, so the trigger's pointerUp binding has to
    // run inside the call.
    EXPECT_FALSE(train->braking);
    EXPECT_TRUE(UiSystem::SetSlider(throttle, 30));
    EXPECT_FLOAT_EQ(slider->value(), 30);
    EXPECT_EQ(train->changes, 1);
    // Pressed at the middle (50), then pushed up a fifth of its 500 canvas pixels.
    EXPECT_TRUE(UiSystem::Drag(throttle, Vec2(0, 100)));
    // The handle area is stretched over the full 500 pixels, so 100 pixels make 20 of the range of
    // 100, added to the 50 where the press landed.
    EXPECT_FLOAT_EQ(slider->value(), 70);

    // Keys.
    Tap(Key::C);
    world.RunFrames(1);
    // The key runs the same binding as the click did, adding 2 to the 2 already there.
    EXPECT_EQ(train->total, 4);
    Input::QueueKey(Key::Space, true);
    world.RunFrames(3);
    EXPECT_TRUE(train->braking);
    Input::QueueKey(Key::Space, false);
    world.RunFrames(1);
    EXPECT_FALSE(train->braking);
    Tap(Key::W);
    world.RunFrames(1);
    // The W shortcut gives no delta in the data, so the default tenth applies: 10 of 100, from 70
    // to 80.
    EXPECT_FLOAT_EQ(slider->value(), 80);
    Tap(Key::Down);
    world.RunFrames(1);
    Tap(Key::Down);
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 60);
}

// Each case puts one faulty component on an object E under a canvas and expects the load to fail
// with exactly one message, compared in full, path included.
TEST_F(UiSceneTest, BadUiDataIsReportedWithItsPlace) {
    struct Case {
        const char* what;
        const char* component;  // one component on /Canvas/E
        const char* message;
    };
    // In the paths, objects/0 is the canvas, children/0 is E and components/0 is the component
    // under test. What follows points at the faulty key, down to the entry within onClick.
    const Case cases[] = {
        {"unknown key", R"({"type": "KeyShortcut", "key": "Warp"})",
         "hud.json: /objects/0/children/0/components/0/key: unknown key 'Warp'"},
        {"unknown fill method", R"({"type": "Image", "fillMethod": "Diagonal"})",
         "hud.json: /objects/0/children/0/components/0/fillMethod: expected a value of Image.FillMethod, found "
         "'Diagonal'"},
        {"unknown operation",
         R"({"type": "Button", "onClick": [{"target": "/Canvas", "component": "Canvas", "call": "Fly"}]})",
         "hud.json: /objects/0/children/0/components/0/onClick/0/call: Canvas has no operation 'Fly'"},
        {"wrong argument",
         R"({"type": "Button", "onClick": [{"target": "/Canvas/E", "component": "Button", "call": "Click", "arg": 1}]})",
         "hud.json: /objects/0/children/0/components/0/onClick/0/arg: Button.Click takes no argument, found an "
         "integer"},
        {"handle without a rect", R"({"type": "Slider", "handleRect": "/Canvas"})",
         "hud.json: /objects/0/children/0/components/0/handleRect: '/Canvas' has no RectTransform component"},
        {"unknown action", R"({"type": "KeyShortcut", "key": "W", "action": "Wiggle"})",
         "hud.json: /objects/0/children/0/components/0/action: expected a value of KeyShortcut.Action, found 'Wiggle'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lists are spelled json::array because plain braces holding pairs that start with a
        // string would turn into an object.
        json scene = {
            {"objects",
             json::array({{{"name", "Canvas"},
                           {"components", json::array({{{"type", "Canvas"}}})},
                           {"children", json::array({{{"name", "E"},
                                                      {"components", json::array({json::parse(c.component)})}}})}}})}};
        EXPECT_FALSE(Load(scene));
        // Stops the test before errors[0] is read from an empty list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.message);
    }
    // The rect sits beside the component list, so its path has no components part, though the
    // message still names RectTransform as the owner of the field.
    json badRect = json::parse(R"({"objects": [{"name": "E", "rect": {"anchor": [0, 0]}}]})");
    EXPECT_FALSE(Load(badRect));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "hud.json: /objects/0/rect/anchor: RectTransform has no field 'anchor'");
}
}  // namespace
