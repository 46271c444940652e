// Physics: trigger enter/stay/exit between moving bodies and the colliders around them, the end of
// an overlap when a side goes away, hooks that tear things down mid-step, line casts and turned
// boxes.
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/scene_loader.h"
#include "engine/world/world.h"

namespace {
// Shared log that links the probes to the tests: each trigger call appends a line, in call order.
// The fixture's SetUp empties it between tests, and Step empties it around each frame, so a test
// that needs events raised outside a step, or their order, has to read it directly.
std::vector<std::string> g_events;

/// Writes "Object.enter:Other" (stay, exit) for every trigger call it gets.
class TriggerProbe : public Behaviour {
public:
    // Optional hook, run after the event has been logged. Whatever it sets off, such as an exit
    // caused by deactivating the other object, therefore lands later in the log than the event
    // that caused it. When empty, the probe only records.
    std::function<void(const std::string& kind, Collider* other)> react;
    std::string label;  ///< written instead of the object's name when set
    void OnTriggerEnter(Collider* o) override { Record("enter", o); }
    void OnTriggerStay(Collider* o) override { Record("stay", o); }
    void OnTriggerExit(Collider* o) override { Record("exit", o); }

private:
    // The other object's name is copied into the log before react runs, because react may
    // deactivate or even free that object. Nothing here touches o after the hook returns.
    void Record(const char* kind, Collider* o) {
        g_events.push_back((label.empty() ? gameObject()->name : label) + "." + kind + ":" + o->gameObject()->name);
        if (react) react(kind, o);
    }
};
}  // namespace

// Makes the probe known by its type name, which the scene data test relies on when it lists a
// "TriggerProbe" among an object's JSON components.
RR_REFLECT(TriggerProbe) { rr::Type<TriggerProbe>("TriggerProbe").base<Behaviour>(); }

namespace {
using Events = std::vector<std::string>;

// Takes its own copy, so callers can pass a table entry or the live log without disturbing it.
// Duplicates are kept, so comparing two sorted lists still catches an event delivered twice while
// ignoring the order of delivery.
Events Sorted(Events e) {
    std::sort(e.begin(), e.end());
    return e;
}

class PhysicsTest : public ::testing::Test {
public:  // the case tables build their scenes through these
    void SetUp() override { g_events.clear(); }

    // The position is a world position, applied after parenting. A child made at (-3, 0, 0) under
    // a parent at (-3, 0, 0) therefore sits on the parent and not at -6. Pass false for probe when
    // the object is mere scaffolding and its events would be noise.
    GameObject* Make(const std::string& name, const Vec3& pos, Transform* parent = nullptr, bool probe = true) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetPosition(pos);
        if (probe) go->AddComponent<TriggerProbe>();
        return go;
    }
    static SphereCollider* Sphere(GameObject* go, float r, bool trigger) {
        auto* c = go->AddComponent<SphereCollider>();
        c->radius = r;
        c->isTrigger = trigger;
        return c;
    }
    static BoxCollider* Box(GameObject* go, const Vec3& size, bool trigger) {
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    /// One frame holding exactly one physics step; returns what it reported, sorted.
    Events Step() {
        // Drops anything logged since the last step, for instance exits raised straight away by
        // SetActive. A test that cares about those must copy g_events before calling Step.
        g_events.clear();
        // A frame as long as the fixed timestep gives one physics step. Destroy calls still
        // pending take effect before Frame returns, so the exits they cause are part of this
        // step's result.
        world.Frame(Time::fixedDeltaTime);
        Events e = Sorted(g_events);
        g_events.clear();
        return e;
    }

    World world;
};

// ---------------------------------------------------------------- enter / stay / exit

TEST_F(PhysicsTest, EnterStayExitTable) {
    // One scene and the events expected at each stage. The lists hold both sides' view of the
    // overlap, and an empty list means that no probe may hear anything.
    struct Case {
        const char* name;
        // Builds the scene and returns the object that moves along x.
        std::function<GameObject*(PhysicsTest&)> build;
        Events onContact;  // the step the mover reaches the other collider
        Events whileIn;    // the step after
        Events onLeave;    // the step it has left again
    };
    // All scenes share one geometry: the mover starts at x = -3, the other collider sits at 0, and
    // each reaches 0.5 along x. They overlap while the centres are less than 1 apart, so -0.6 and
    // 0.3 are inside, and -3 and 3 are outside. The "one body" case has no second object; its two
    // colliders overlap from the start.
    const std::vector<Case> cases = {
        {"body into a static trigger",
         [](PhysicsTest& t) {
             Sphere(t.Make("Coin", Vec3(0)), 0.5f, true);
             GameObject* train = t.Make("Train", Vec3(-3, 0, 0));
             train->AddComponent<Rigidbody>();
             Sphere(train, 0.5f, false);
             return train;
         },
         {"Coin.enter:Train", "Train.enter:Coin"},
         {"Coin.stay:Train", "Train.stay:Coin"},
         {"Coin.exit:Train", "Train.exit:Coin"}},
        {"trigger on the body against a static solid",
         [](PhysicsTest& t) {
             Box(t.Make("Wall", Vec3(0)), Vec3(1, 4, 1), false);
             GameObject* train = t.Make("Train", Vec3(-3, 0, 0));
             train->AddComponent<Rigidbody>();
             Box(train, Vec3(1), true);
             return train;
         },
         {"Train.enter:Wall", "Wall.enter:Train"},
         {"Train.stay:Wall", "Wall.stay:Train"},
         {"Train.exit:Wall", "Wall.exit:Train"}},
        {"two statics never pair",
         [](PhysicsTest& t) {
             // Both are triggers and will overlap, yet there is no Rigidbody on either object, so
             // this isolates the rule that a pair needs a moving body.
             Sphere(t.Make("Coin", Vec3(0)), 0.5f, true);
             GameObject* cart = t.Make("Cart", Vec3(-3, 0, 0));
             Sphere(cart, 0.5f, true);
             return cart;
         },
         {},
         {},
         {}},
        {"two solids never pair",
         [](PhysicsTest& t) {
             Sphere(t.Make("Rock", Vec3(0)), 0.5f, false);
             GameObject* train = t.Make("Train", Vec3(-3, 0, 0));
             train->AddComponent<Rigidbody>();
             Sphere(train, 0.5f, false);
             return train;
         },
         {},
         {},
         {}},
        {"body's child collider reports to the body object too",
         [](PhysicsTest& t) {
             Sphere(t.Make("Coin", Vec3(0)), 0.5f, true);
             GameObject* train = t.Make("Train", Vec3(-3, 0, 0));
             train->AddComponent<Rigidbody>();
             // The collider is on the child and the Rigidbody on the parent, so one overlap yields
             // three events: one for each collider's object and one for the body's object. The
             // coin hears the name of the collider's object, Bumper, and not Train.
             Sphere(t.Make("Bumper", Vec3(-3, 0, 0), train->transform()), 0.5f, false);
             return train;
         },
         {"Bumper.enter:Coin", "Coin.enter:Bumper", "Train.enter:Coin"},
         {"Bumper.stay:Coin", "Coin.stay:Bumper", "Train.stay:Coin"},
         {"Bumper.exit:Coin", "Coin.exit:Bumper", "Train.exit:Coin"}},
        {"two moving bodies pair with each other",
         [](PhysicsTest& t) {
             // Each side has a body of its own, so the pair could be found from either. Expecting
             // one event per side checks that it is not reported twice.
             GameObject* signal = t.Make("Signal", Vec3(0));
             signal->AddComponent<Rigidbody>();
             Sphere(signal, 0.5f, true);
             GameObject* train = t.Make("Train", Vec3(-3, 0, 0));
             train->AddComponent<Rigidbody>();
             Sphere(train, 0.5f, false);
             return train;
         },
         {"Signal.enter:Train", "Train.enter:Signal"},
         {"Signal.stay:Train", "Train.stay:Signal"},
         {"Signal.exit:Train", "Train.exit:Signal"}},
        {"colliders of one body never pair with each other",
         [](PhysicsTest& t) {
             GameObject* train = t.Make("Train", Vec3(-3, 0, 0));
             train->AddComponent<Rigidbody>();
             Sphere(train, 0.5f, true);
             // Placed right on top of the train's own trigger, so the two overlap in every step,
             // including the first one where the loop expects silence.
             Sphere(t.Make("Cab", Vec3(-3, 0, 0), train->transform()), 0.5f, true);
             return train;
         },
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* mover = c.build(*this);
        EXPECT_EQ(Step(), Events{}) << "apart";
        mover->transform()->SetPosition(Vec3(-0.6f, 0, 0));
        EXPECT_EQ(Step(), Sorted(c.onContact));
        mover->transform()->SetPosition(Vec3(0.3f, 0, 0));
        EXPECT_EQ(Step(), Sorted(c.whileIn));
        // Nothing has moved since the step before, so this shows that stay repeats for an overlap
        // at rest.
        EXPECT_EQ(Step(), Sorted(c.whileIn)) << "still inside";
        mover->transform()->SetPosition(Vec3(3, 0, 0));
        EXPECT_EQ(Step(), Sorted(c.onLeave));
        EXPECT_EQ(Step(), Events{}) << "gone";
        // Clear the scene for the next case.
        for (GameObject* root : std::vector<GameObject*>(world.roots())) Destroy(root);
        // Destroy only takes hold at the end of a frame. This step lets the objects go and throws
        // away the events of their removal; without it they would leak into the next case.
        Step();
    }
}

TEST_F(PhysicsTest, BodyRunningAlongCoinsMeetsEachOnceInOrder) {
    // Coins on both sides of the origin and across many grid cells.
    std::vector<std::string> names;
    // The centres run from -62 to 62, so a train going from -70 to 70 starts and ends clear of all
    // the coins, and each enter has a matching exit.
    for (int i = -20; i <= 20; ++i) {
        names.push_back("C" + std::to_string(i));
        Sphere(Make(names.back(), Vec3(i * 3.1f, 0.5f, 0)), 0.5f, true);
    }
    GameObject* train = Make("Train", Vec3(-70, 0, 0));
    train->AddComponent<Rigidbody>();
    Box(train, Vec3(1, 1, 1), false);
    Events enters;
    Events exits;
    // A coin of radius 0.5 and the box's half width of 0.5 overlap over 2.0 units of travel, so
    // steps of 0.4 cannot jump over a coin. Coins are 3.1 apart, which leaves a gap of 1.1 between
    // overlaps: no step touches two coins, and sorting within a step cannot change the order
    // collected here.
    for (float x = -70; x <= 70; x += 0.4f) {
        train->transform()->SetPosition(Vec3(x, 0, 0));
        for (const std::string& e : Step()) {
            // rfind with position 0 is a prefix test. The 12 is the length of "Train.enter:" and
            // the 11 below that of "Train.exit:", leaving just the coin's name.
            if (e.rfind("Train.enter:", 0) == 0) enters.push_back(e.substr(12));
            if (e.rfind("Train.exit:", 0) == 0) exits.push_back(e.substr(11));
        }
    }
    // Compared unsorted on purpose: a missed coin, a repeated one or a wrong order all fail.
    EXPECT_EQ(enters, names);
    EXPECT_EQ(exits, names);
}

TEST_F(PhysicsTest, OverlapEndsWhenEitherSideGoesAway) {
    // Switching off and deactivating end the overlap at once; Destroy takes effect at the end of
    // the frame, after that frame's step; a removed body leaves its collider static, so the
    // overlap ends at the next step.
    const Events stays = {"Coin.stay:Train", "Train.stay:Coin"};
    auto with = [](Events a, const Events& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // act ends a running overlap in one particular way. undo is null where the change destroys
    // something and so cannot be reversed.
    struct Case {
        const char* name;
        std::function<void(GameObject* coin, GameObject* train)> act;
        Events expect;                                                  // over the two frames after the change
        std::function<void(GameObject* coin, GameObject* train)> undo;  // restores the overlap
    };
    // Who hears the exit depends on what went away. Disabling the coin's collider leaves its probe
    // active, so both sides hear it; deactivating or destroying the whole coin silences its probe
    // too, so only the train does. The Destroy cases also begin with a round of stays, since the
    // object is still there during that frame's step.
    const std::vector<Case> cases = {
        {"coin collider disabled",
         [](GameObject* c, GameObject*) { c->GetComponent<Collider>()->SetEnabled(false); },
         {"Coin.exit:Train", "Train.exit:Coin"},
         [](GameObject* c, GameObject*) { c->GetComponent<Collider>()->SetEnabled(true); }},
        {"coin deactivated",
         [](GameObject* c, GameObject*) { c->SetActive(false); },
         {"Train.exit:Coin"},
         [](GameObject* c, GameObject*) { c->SetActive(true); }},
        {"coin destroyed", [](GameObject* c, GameObject*) { Destroy(c); }, with(stays, {"Train.exit:Coin"}), nullptr},
        {"coin collider destroyed", [](GameObject* c, GameObject*) { Destroy(c->GetComponent<Collider>()); },
         with(stays, {"Coin.exit:Train", "Train.exit:Coin"}), nullptr},
        {"train's parent deactivated",
         [](GameObject*, GameObject* t) { t->transform()->parent()->gameObject()->SetActive(false); },
         {"Coin.exit:Train"},
         [](GameObject*, GameObject* t) { t->transform()->parent()->gameObject()->SetActive(true); }},
        {"train destroyed", [](GameObject*, GameObject* t) { Destroy(t); }, with(stays, {"Coin.exit:Train"}), nullptr},
        {"train's body removed", [](GameObject*, GameObject* t) { Destroy(t->GetComponent<Rigidbody>()); },
         with(stays, {"Coin.exit:Train", "Train.exit:Coin"}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* coin = Make("Coin", Vec3(0));
        Sphere(coin, 0.5f, true);
        // A bare parent that gives the "train's parent deactivated" case something to switch off
        // above the train. It has no probe, so it adds no events.
        GameObject* consist = Make("Consist", Vec3(0), nullptr, false);
        GameObject* train = Make("Train", Vec3(0.2f, 0, 0), consist->transform());
        train->AddComponent<Rigidbody>();
        Box(train, Vec3(1), false);
        ASSERT_EQ(Step(), Sorted({"Coin.enter:Train", "Train.enter:Coin"}));
        g_events.clear();
        c.act(coin, train);
        // Catches the exits raised inside act itself, before the next Step clears the log.
        Events got = g_events;
        got = with(got, Step());
        // The second step is needed for the removed body. In the first, the body still exists and
        // both sides hear stay; it goes at the end of that frame, and only this step finds two
        // static colliders and ends the overlap.
        got = with(got, Step());
        EXPECT_EQ(Sorted(got), Sorted(c.expect));
        EXPECT_EQ(Step(), Events{}) << "nothing after the exit";
        if (c.undo) {
            c.undo(coin, train);
            // The overlap must start afresh with an enter. A stay here would mean that the old
            // pair had outlived its exit.
            EXPECT_EQ(Step(), Sorted({"Coin.enter:Train", "Train.enter:Coin"})) << "back again";
        }
        for (GameObject* root : std::vector<GameObject*>(world.roots())) Destroy(root);
        Step();
    }
}

// ---------------------------------------------------------------- hooks that tear things down

TEST_F(PhysicsTest, HookDestroyingTheOtherSideIsSafe) {
    // Three coins on one spot; the train collects each as it enters.
    for (const char* n : {"A", "B", "C"}) Sphere(Make(n, Vec3(0)), 0.5f, true);
    GameObject* train = Make("Train", Vec3(0));
    train->AddComponent<Rigidbody>();
    Sphere(train, 0.5f, false);
    // Destroy only marks the coin, so it remains valid for the rest of this step and the remaining
    // pairs are still delivered.
    train->GetComponent<TriggerProbe>()->react = [](const std::string& kind, Collider* other) {
        if (kind == "enter") Destroy(other->gameObject());
    };
    // Nine events from one frame: three coins times two sides of enter, then the train's three
    // exits when the coins go at the end of the frame. The coins hear no exit, because their
    // probes go with them.
    EXPECT_EQ(Step(), Sorted({"A.enter:Train", "B.enter:Train", "C.enter:Train", "Train.enter:A", "Train.enter:B",
                              "Train.enter:C", "Train.exit:A", "Train.exit:B", "Train.exit:C"}));
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    EXPECT_EQ(Step(), Events{});
}

TEST_F(PhysicsTest, HookDeactivatingOrFreeingLaterPairsSkipsThem) {
    // Two ways of taking coins away in the middle of delivery. The second frees them on the spot,
    // so the step must not touch a pair whose collider is already gone.
    struct Case {
        const char* name;
        std::function<void(GameObject*)> kill;
    };
    const std::vector<Case> cases = {
        {"deactivate", [](GameObject* g) { g->SetActive(false); }},
        {"destroy at once", [](GameObject* g) { World::Get().DestroyImmediate(g); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> coins;
        for (const char* n : {"A", "B", "C"}) {
            coins.push_back(Make(n, Vec3(0)));
            Sphere(coins.back(), 0.5f, true);
        }
        // Starts out of reach so that the coins and the train are all settled before the overlaps
        // begin. Moving the train to 0 then makes all three start in the same step.
        GameObject* train = Make("Train", Vec3(5, 0, 0));
        train->AddComponent<Rigidbody>();
        Sphere(train, 0.5f, false);
        // Plain pointers would dangle after DestroyImmediate. A Ref turns false once its object is
        // gone, which is what the loop inside the hook tests.
        std::vector<Ref<GameObject>> refs(coins.begin(), coins.end());
        std::string first;
        // The first coin the train hears of takes every coin with it.
        train->GetComponent<TriggerProbe>()->react = [&](const std::string& kind, Collider* other) {
            // Killing the coins sends the train an exit, which calls this hook again while it is
            // still running. Checking both the kind and first keeps the kill to a single round.
            if (kind != "enter" || !first.empty()) return;
            // Must come before the loop, since other may be freed by it. Which coin comes first is
            // not assumed; the checks below work from this name.
            first = other->gameObject()->name;
            for (auto& r : refs)
                if (r) c.kill(r.get());
        };
        ASSERT_EQ(Step(), Events{});
        train->transform()->SetPosition(Vec3(0));
        Events got = Step();
        ASSERT_FALSE(first.empty());
        // The train heard one enter and its exit; nobody heard of the other coins, and each coin
        // heard at most its own enter.
        int trainEnters = 0, trainExits = 0;
        for (const std::string& e : got) {
            if (e.rfind("Train.enter:", 0) == 0) ++trainEnters;
            if (e.rfind("Train.exit:", 0) == 0) {
                ++trainExits;
                EXPECT_EQ(e, "Train.exit:" + first);
            }
            EXPECT_EQ(e.find("stay"), std::string::npos) << e;
            if (e.rfind("Train.", 0) != 0) {
                // Any event not heard by the train has to be the first coin's own enter. That one
                // is allowed but not required, as the coin may be gone before its side is told.
                EXPECT_EQ(e.rfind(first + ".enter:", 0), 0u) << e;
            }
        }
        EXPECT_EQ(trainEnters, 1);
        EXPECT_EQ(trainExits, 1);
        EXPECT_EQ(Step(), Events{});
        for (GameObject* root : std::vector<GameObject*>(world.roots())) Destroy(root);
        Step();
    }
}

TEST_F(PhysicsTest, HookDeactivatingItsOwnBodyEndsItsOverlaps) {
    Sphere(Make("Coin", Vec3(0)), 0.5f, true);
    Sphere(Make("Gate", Vec3(0.3f, 0, 0)), 0.5f, true);
    GameObject* train = Make("Train", Vec3(0));
    train->AddComponent<Rigidbody>();
    Sphere(train, 0.5f, false);
    Ref<GameObject> self(train);
    // The hook holds a Ref to the train's object and acts on stay, so the first step passes
    // normally and the body disappears during delivery of the second, with another overlap still
    // to be handled.
    train->GetComponent<TriggerProbe>()->react = [self](const std::string& kind, Collider*) {
        if (kind == "stay") self->SetActive(false);
    };
    // Two overlaps with two listeners each. Coin and Gate overlap one another as well, but both
    // are static and do not pair.
    ASSERT_EQ(Step().size(), 4u);
    Events got = Step();
    // The first stay the train hears switches it off: both overlaps end, and the coins that were
    // told of the train hear it leave.
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& e) { return e.rfind("Train.stay", 0) == 0; }),
              1);
    EXPECT_NE(std::find(got.begin(), got.end(), "Coin.exit:Train"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "Gate.exit:Train"), got.end());
    // The train's probe is switched off along with its object, so it hears neither of the exits it
    // caused.
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& e) { return e.rfind("Train.exit", 0) == 0; }),
              0);
    EXPECT_EQ(Step(), Events{});
}

TEST_F(PhysicsTest, OverlapEndedInsideAnEnterReachesNoOneLater) {
    // The train's first listener takes the coin away inside its enter. The coin's listener after
    // its collider is switched off with its object and hears no exit; nobody on the train hears
    // an enter after the exit.
    GameObject* coin = Make("Coin", Vec3(0));
    Sphere(coin, 0.5f, true);
    // Added after the collider, whereas the probe from Make comes before it, so the coin has
    // listeners on both sides of its collider. The label tells them apart, since both would
    // otherwise log as "Coin".
    coin->AddComponent<TriggerProbe>()->label = "CoinTail";
    GameObject* train = Make("Train", Vec3(0.2f, 0, 0));
    train->AddComponent<Rigidbody>();
    Sphere(train, 0.5f, false);
    train->AddComponent<TriggerProbe>()->label = "Train2";
    train->GetComponent<TriggerProbe>()->react = [](const std::string& kind, Collider* other) {
        if (kind == "enter") other->gameObject()->SetActive(false);
    };
    // Calls Frame directly because Step would sort the log, and this test is about order.
    world.Frame(Time::fixedDeltaTime);
    Events got = g_events;
    // Gives the index of an event, or the log's size when it is absent. Comparing with size()
    // below is thus how the test says that an event was or was not heard.
    auto at = [&](const std::string& e) { return std::find(got.begin(), got.end(), e) - got.begin(); };
    ASSERT_LT(at("Train.enter:Coin"), at("Train.exit:Coin"));
    EXPECT_LT(at("Train.exit:Coin"), static_cast<long>(got.size()));
    EXPECT_EQ(at("CoinTail.exit:Train"), static_cast<long>(got.size()));
    EXPECT_EQ(at("Coin.exit:Train"), static_cast<long>(got.size()));
    auto exitAt = at("Train.exit:Coin");
    // Starts at the exit and covers the rest of the log, so the train's second probe fails the
    // test if it gets its enter after the overlap has ended.
    for (long i = exitAt; i < static_cast<long>(got.size()); ++i)
        EXPECT_EQ(got[i].find(".enter"), std::string::npos) << got[i];
}

// ---------------------------------------------------------------- line casts

TEST_F(PhysicsTest, LinecastFindsNearestInMask) {
    // The layer is a plain index here, while the casts take a bit mask: an object on layer 4 is
    // matched by 1 << 4.
    auto place = [&](const char* name, const Vec3& p, int layer, bool sphere, bool trigger) {
        GameObject* g = Make(name, p, nullptr, false);
        g->layer = layer;
        if (sphere) {
            Sphere(g, 0.5f, trigger);
        } else {
            Box(g, Vec3(1), trigger);
        }
        return g;
    };
    place("Ring", Vec3(3, 0, 0), 2, true, true);
    place("Wall", Vec3(5, 0, 0), 0, false, false);
    place("Post", Vec3(8, 0, 0), 1, false, false);
    place("Far", Vec3(100, 0, 0), 5, true, false);
    place("Ball", Vec3(4, 3, 0), 6, true, false);
    GameObject* car = place("Car", Vec3(6.5f, 0, 0), 4, true, false);
    // Makes the car a moving body, so the casts must look at bodies as well as at static
    // colliders.
    car->AddComponent<Rigidbody>();
    world.Frame(Time::fixedDeltaTime);
    place("Late", Vec3(-4, 0, 0), 7, false, false);  // added since the last step

    struct Case {
        Vec3 from, to;
        int mask;
        const char* expect;  // nullptr: no hit
        Vec3 point, normal;
    };
    const int all = Physics::kAllLayers;
    // The off-centre Ball case works out as follows: the line passes 0.3 from the centre of a
    // sphere of radius 0.5, so it enters sqrt(0.25 - 0.09) = 0.4 below the centre, at y = 2.6,
    // with normal (0.3, -0.4) / 0.5 = (0.6, -0.8). With layers 1 and 4 both in the mask, the car's
    // face at x = 6 beats the post's at 7.5. The Ring cases show that triggers are hit too, except
    // when the line starts inside one.
    const std::vector<Case> cases = {
        {Vec3(0), Vec3(10, 0, 0), all, "Ring", Vec3(2.5f, 0, 0), Vec3(-1, 0, 0)},
        {Vec3(0), Vec3(10, 0, 0), 1 << 0, "Wall", Vec3(4.5f, 0, 0), Vec3(-1, 0, 0)},
        {Vec3(0), Vec3(10, 0, 0), 1 << 1, "Post", Vec3(7.5f, 0, 0), Vec3(-1, 0, 0)},
        {Vec3(0), Vec3(10, 0, 0), 1 << 4, "Car", Vec3(6, 0, 0), Vec3(-1, 0, 0)},
        {Vec3(0), Vec3(10, 0, 0), (1 << 1) | (1 << 4), "Car", Vec3(6, 0, 0), Vec3(-1, 0, 0)},
        {Vec3(0), Vec3(2, 0, 0), all, nullptr, {}, {}},
        {Vec3(0), Vec3(10, 0, 0), 1 << 3, nullptr, {}, {}},
        {Vec3(10, 0, 0), Vec3(0), all, "Post", Vec3(8.5f, 0, 0), Vec3(1, 0, 0)},
        {Vec3(3, 0, 0), Vec3(10, 0, 0), all, "Wall", Vec3(4.5f, 0, 0), Vec3(-1, 0, 0)},  // starts in the ring
        {Vec3(0), Vec3(200, 0, 0), 1 << 5, "Far", Vec3(99.5f, 0, 0), Vec3(-1, 0, 0)},
        {Vec3(4, 0, 0), Vec3(4, 10, 0), all, "Ball", Vec3(4, 2.5f, 0), Vec3(0, -1, 0)},
        {Vec3(4 + 0.3f, 0, 0), Vec3(4 + 0.3f, 10, 0), all, "Ball", Vec3(4.3f, 3 - 0.4f, 0), Vec3(0.6f, -0.8f, 0)},
        {Vec3(0), Vec3(-10, 0, 0), all, "Late", Vec3(-3.5f, 0, 0), Vec3(1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expect ? c.expect : "no hit") + " mask " + std::to_string(c.mask));
        RaycastHit hit;
        bool got = Physics::Linecast(c.from, c.to, c.mask, hit);
        ASSERT_EQ(got, c.expect != nullptr);
        if (!got) continue;
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(hit.collider->gameObject()->name, c.expect);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(hit.point[k], c.point[k], 1e-4f);
            EXPECT_NEAR(hit.normal[k], c.normal[k], 1e-4f);
        }
    }
}

// ---------------------------------------------------------------- turned and scaled boxes

TEST_F(PhysicsTest, TurnedAndScaledBoxesUseTheirOwnAxes) {
    // A long box turned 45° about y, built once from its size and once from its object's scale.
    // The train is a small ball or an upright cube.
    struct Case {
        // size times scale gives a 4 x 1 x 1 box in all three cases, so the same test points serve
        // for each.
        const char* name;
        Vec3 size, scale;
        bool cube;
    };
    for (const Case& c :
         {Case{"size", Vec3(4, 1, 1), Vec3(1), false}, Case{"scale", Vec3(2, 1, 1), Vec3(2, 1, 1), false},
          Case{"cube", Vec3(4, 1, 1), Vec3(1), true}}) {
        SCOPED_TRACE(c.name);
        // The turn is on a parent of its own so that the points below can be given in the box's
        // axes. The gate's scale stays out of them: 1.6 along the pivot's x axis is 1.6 units even
        // when the gate is scaled by 2.
        GameObject* pivot = Make("Pivot", Vec3(10, 0, 0), nullptr, false);
        pivot->transform()->SetEulerAngles(Vec3(0, 45, 0));
        GameObject* gate = Make("Gate", Vec3(10, 0, 0), pivot->transform());
        gate->transform()->localScale = c.scale;
        Box(gate, c.size, true);
        GameObject* train = Make("Train", Vec3(-10, 0, 0));
        train->AddComponent<Rigidbody>();
        if (c.cube) {
            Box(train, Vec3(0.4f), false);
        } else {
            Sphere(train, 0.2f, false);
        }
        Transform* t = pivot->transform();
        // Along the long axis: inside. Beside it, within the turned box's world bounds: outside.
        train->transform()->SetPosition(t->TransformPoint(Vec3(1.6f, 0, 0)));
        EXPECT_EQ(Step(), Sorted({"Gate.enter:Train", "Train.enter:Gate"}));
        // The box reaches 0.5 to this side and the train at most 0.2 * sqrt(2), about 0.28, so 1.2
        // is clear. The turned box's world bounds reach (2 + 0.5) * 0.707, about 1.77, in x and z,
        // and contain this point at about 0.85 on each, so a test against bounds alone would
        // wrongly report contact.
        train->transform()->SetPosition(t->TransformPoint(Vec3(0, 0, 1.2f)));
        EXPECT_EQ(Step(), Sorted({"Gate.exit:Train", "Train.exit:Gate"}));
        train->transform()->SetPosition(t->TransformPoint(Vec3(-1.6f, 0, 0)));
        EXPECT_EQ(Step(), Sorted({"Gate.enter:Train", "Train.enter:Gate"}));

        // A cast along the long axis meets the far end face, square on.
        RaycastHit hit;
        Vec3 from = t->TransformPoint(Vec3(-6, 0, 0));
        ASSERT_TRUE(Physics::Linecast(from, t->TransformPoint(Vec3(6, 0, 0)), 1, hit));
        EXPECT_EQ(hit.collider, gate->GetComponent<Collider>());
        // The cast starts at -6 and the end face is at -2, hence 4. The train, left at -1.6, lies
        // wholly behind that face and cannot be hit first.
        EXPECT_NEAR(glm::length(hit.point - from), 4.0f, 1e-4f);
        Vec3 end = t->rotation() * Vec3(-1, 0, 0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(hit.normal[k], end[k], 1e-4f);
        // A cast through a corner of the world bounds that passes the turned box by.
        Vec3 a = t->TransformPoint(Vec3(0, 0, 1.2f)) - t->right() * 5.0f;
        Vec3 b = t->TransformPoint(Vec3(0, 0, 1.2f)) + t->right() * 5.0f;
        EXPECT_FALSE(Physics::Linecast(a, b, 1, hit));
        for (GameObject* root : std::vector<GameObject*>(world.roots())) Destroy(root);
        Step();
    }
}

TEST_F(PhysicsTest, ColliderShapesFollowTheirCentreAndScale) {
    // A sphere centred off its object, on a scaled parent.
    GameObject* post = Make("Post", Vec3(0), nullptr, false);
    post->transform()->localScale = Vec3(2);
    GameObject* lamp = Make("Lamp", Vec3(0), post->transform());
    auto* s = Sphere(lamp, 0.5f, true);
    s->center = Vec3(0, 2, 0);  // world (0, 4, 0), radius 1
    // At y = 2 the train would touch the lamp if the offset were applied without the parent's
    // scale, so the silent first step rules that out.
    GameObject* train = Make("Train", Vec3(0, 2, 0));
    train->AddComponent<Rigidbody>();
    Sphere(train, 0.2f, false);
    EXPECT_EQ(Step(), Events{}) << "the object's own spot is empty";
    // The distance to the sphere's centre is 0.9. That is within the scaled reach of 1 + 0.2 but
    // beyond the unscaled 0.5 + 0.2, so the enter proves that the radius is scaled.
    train->transform()->SetPosition(Vec3(0, 3.1f, 0));
    EXPECT_EQ(Step(), Sorted({"Lamp.enter:Train", "Train.enter:Lamp"}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast(Vec3(5, 4, 0), Vec3(-5, 4, 0), 1, hit));
    EXPECT_NEAR(hit.point.x, 1.0f, 1e-4f);

    // A static moved by a script is found at its new place once it is told.
    post->transform()->SetPosition(Vec3(20, 0, 0));
    // The train has not moved, so the exit in the next step comes solely from the lamp's new
    // place. The parent was moved, but it is the collider that gets passed here.
    Physics::SyncStatic(s);
    EXPECT_EQ(Step(), Sorted({"Lamp.exit:Train", "Train.exit:Lamp"}));
    train->transform()->SetPosition(Vec3(20, 4, 0));
    EXPECT_EQ(Step(), Sorted({"Lamp.enter:Train", "Train.enter:Lamp"}));
}

// ---------------------------------------------------------------- scene data

TEST_F(PhysicsTest, SceneDataPlacesColliders) {
    rr::json scene = R"({"objects": [
        {"name": "Coin", "transform": {"position": [0, 0, 10]},
         "components": [{"type": "SphereCollider", "center": [0, 1, 0], "radius": 0.75, "isTrigger": true},
                        {"type": "TriggerProbe"}]},
        {"name": "Train", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "center": [0, 0, 0.5],
                                          "size": [1, 2, 3]}, {"type": "TriggerProbe"}]}
    ]})"_json;
    std::vector<std::string> errors;
    ASSERT_TRUE(rr::LoadSceneJson(scene, "physics.json", errors)) << (errors.empty() ? "" : errors[0]);
    auto* coin = GameObject::Find("Coin")->GetComponent<SphereCollider>();
    auto* box = GameObject::Find("Train")->GetComponent<BoxCollider>();
    // Stops the test before the pointers are used if either component was not created.
    ASSERT_TRUE(coin && box);
    EXPECT_TRUE(coin->isTrigger);
    EXPECT_FLOAT_EQ(coin->radius, 0.75f);
    EXPECT_EQ(coin->center, Vec3(0, 1, 0));
    EXPECT_FALSE(box->isTrigger);
    EXPECT_EQ(box->size, Vec3(1, 2, 3));
    EXPECT_EQ(Step(), Events{});
    // The box (centred half a metre ahead) then reaches z = 9.5, inside the coin's sphere.
    GameObject::Find("Train")->transform()->SetPosition(Vec3(0, 0, 7.5f));
    // The box's centre is at z = 8 and its half length is 1.5, which gives the 9.5. The nearest
    // point to the coin's centre (0, 1, 10) is 0.5 away, inside the radius of 0.75. Had the box's
    // centre offset been lost, the gap would be 1.0 and no enter would come.
    EXPECT_EQ(Step(), Sorted({"Coin.enter:Train", "Train.enter:Coin"}));
}

}  // namespace
