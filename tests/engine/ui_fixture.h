#pragma once
// A small UI world for the UI tests: a canvas, elements placed in canvas pixels, and pointer and
// key input queued as a backend would queue it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/carried_state_guard.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/world/world.h"

namespace uitest {
/// Logs every pointer hook it gets, with the event's delta for drags.
class PointerLog : public Behaviour {
public:
    std::vector<std::string> log;
    std::vector<Vec2> dragDeltas;
    void OnPointerDown(const PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { log.push_back("click"); }
    void OnDrag(const PointerEventData& e) override {
        log.push_back("drag");
        dragDeltas.push_back(e.delta);
    }
    void OnEndDrag(const PointerEventData&) override { log.push_back("enddrag"); }
};

/// Takes only drags (a panel that scrolls or turns the camera).
class DragLog : public Behaviour {
public:
    std::vector<Vec2> deltas;
    std::vector<Vec2> positions;
    int ends = 0;
    void OnDrag(const PointerEventData& e) override {
        deltas.push_back(e.delta);
        positions.push_back(e.position);
    }
    void OnEndDrag(const PointerEventData&) override { ++ends; }
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { canvas = MakeCanvas("Canvas"); }

    GameObject* MakeCanvas(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Canvas>();
        return go;
    }
    /// An element with a RectTransform (anchors both at `anchor`) and, when `image`, an Image.
    GameObject* Element(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size,
                        bool image = true) {
        GameObject* go = GameObject::Create(name, parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        if (image) go->AddComponent<Image>();
        return go;
    }
    /// A centred box of the given size at an offset from the canvas centre, with an Image.
    GameObject* Box(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
        return Element(name, parent, Vec2(0.5f), Vec2(0.5f), pos, size);
    }
    /// A Button on a box, counting its clicks through a code listener.
    Button* MakeButton(const std::string& name, Vec2 pos, int* clicks, GameObject* parent = nullptr) {
        GameObject* go = Box(name, parent ? parent : canvas, pos, Vec2(200, 100));
        auto* b = go->AddComponent<Button>();
        b->AddListener([clicks] { ++*clicks; });
        return b;
    }
    /// A horizontal slider 400×40 at the canvas centre with a handle in a full-size slide area.
    Slider* MakeSlider(float min, float max) {
        GameObject* go = Box("Slider", canvas, Vec2(0, 0), Vec2(400, 40));
        GameObject* area = Element("Handle Slide Area", go, Vec2(0), Vec2(0.5f), Vec2(0), Vec2(0), false);
        area->GetComponent<RectTransform>()->SetAnchors(Vec2(0, 0), Vec2(1, 1));
        GameObject* handle = Element("Handle", area, Vec2(0), Vec2(0.5f), Vec2(0), Vec2(20, 40));
        auto* s = go->AddComponent<Slider>();
        s->minValue = min;
        s->maxValue = max;
        s->handleRect = handle->GetComponent<RectTransform>();
        s->SetValueWithoutNotify(min);
        return s;
    }

    /// Screen point of a canvas point (the canvas scale of the current screen).
    Vec2 Screen(Vec2 canvasPoint) const { return canvasPoint * canvas->GetComponent<Canvas>()->scaleFactor(); }
    /// Screen centre of an element.
    static Vec2 Center(const GameObject* go) { return RectTransform::ScreenRectOf(go).center(); }

    void Down(Vec2 p, int id = 0) { Input::QueuePointer(id, PointerPhase::Down, p); }
    void Move(Vec2 p, int id = 0) { Input::QueuePointer(id, PointerPhase::Move, p); }
    void Up(Vec2 p, int id = 0) { Input::QueuePointer(id, PointerPhase::Up, p); }
    void Frame(int n = 1) { world.RunFrames(n); }
    void TapAt(Vec2 p, int id = 0) {
        Down(p, id);
        Frame();
        Up(p, id);
        Frame();
    }
    void KeyDown(Key k) { Input::QueueKey(k, true); }
    void KeyUp(Key k) { Input::QueueKey(k, false); }

    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
    GameObject* canvas = nullptr;
};
}  // namespace uitest
