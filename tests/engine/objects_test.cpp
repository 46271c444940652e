// Finding objects by name, tag and type, and objects kept across scene changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/reflect/reflect.h"
#include "engine/world/world.h"

namespace {
class Marker : public Behaviour {
public:
    int ticks = 0;
    int pings = 0;
    Routine Tick() {
        for (;;) {
            co_await WaitForSeconds(0.1);
            ++ticks;
        }
    }
    void Ping() { ++pings; }
};
class Other : public Behaviour {};
}  // namespace

RR_REFLECT(Marker) { rr::Type<Marker>("Marker").base<Behaviour>().method("Ping", &Marker::Ping); }

namespace {
GameObject* Make(const char* name, GameObject* parent = nullptr, const char* tag = "Untagged") {
    GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
    g->tag = tag;
    return g;
}
template <class T>
std::vector<std::string> Names(const std::vector<T*>& xs) {
    std::vector<std::string> out;
    for (T* x : xs) {
        if constexpr (std::is_same_v<T, GameObject>)
            out.push_back(x->name);
        else
            out.push_back(x->gameObject()->name);
    }
    return out;
}

// A small scene: a hidden object with a child, and one that goes at the end of the first frame.
class FindTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* a = Make("A", nullptr, "coins");
        Make("A1", a, "coins")->AddComponent<Marker>();
        Make("Twin", a, "junction");
        GameObject* b = Make("B");
        b->AddComponent<Marker>();
        b->AddComponent<Marker>();
        GameObject* hidden = Make("Hidden", b, "coins");
        hidden->AddComponent<Marker>();
        hidden->SetActive(false);
        Make("UnderHidden", hidden, "coins")->AddComponent<Marker>();
        GameObject* doomed = Make("Doomed", nullptr, "coins");
        doomed->AddComponent<Marker>();
        Destroy(doomed);
        Make("Twin", nullptr, "junction")->AddComponent<Other>();
        Make("C", nullptr, "coins");
    }
    World world;
};

TEST_F(FindTest, ByNameAndTagSkipInactiveAndDestroyed) {
    GameObject* twin = GameObject::Find("Twin");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->transform()->parent()->gameObject()->name, "A");  // the first in hierarchy order
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("UnderHidden"), nullptr);
    EXPECT_EQ(GameObject::Find("Nobody"), nullptr);
    // Destroyed at the end of the frame: found until then.
    EXPECT_NE(GameObject::Find("Doomed"), nullptr);
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr);

    EXPECT_EQ(GameObject::FindWithTag("junction"), twin);
    EXPECT_EQ(GameObject::FindWithTag("nothing"), nullptr);
    EXPECT_EQ(Names(GameObject::FindGameObjectsWithTag("coins")), (std::vector<std::string>{"A", "A1", "C"}));
    EXPECT_TRUE(twin->CompareTag("junction"));

    // Showing the hidden object brings its subtree back into the search.
    GameObject::Find("B")->transform()->Find("Hidden")->gameObject()->SetActive(true);
    EXPECT_EQ(Names(GameObject::FindGameObjectsWithTag("coins")),
              (std::vector<std::string>{"A", "A1", "Hidden", "UnderHidden", "C"}));
}

TEST_F(FindTest, ByType) {
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(Names(FindObjectsOfType<Marker>()), (std::vector<std::string>{"A1", "B", "B"}));
    EXPECT_EQ(Names(FindObjectsOfType<Marker>(true)),
              (std::vector<std::string>{"A1", "B", "B", "Hidden", "UnderHidden"}));
    ASSERT_NE(FindObjectOfType<Other>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Other>()->gameObject()->name, "Twin");
    EXPECT_EQ(FindObjectOfType<Marker>()->gameObject()->name, "A1");
    EXPECT_EQ(Names(FindObjectsOfType<Behaviour>()), (std::vector<std::string>{"A1", "B", "B", "Twin"}));
    GameObject::Find("B")->SetActive(false);
    EXPECT_EQ(Names(FindObjectsOfType<Marker>()), (std::vector<std::string>{"A1"}));
}

TEST(KeepAcrossScenesTest, KeptTreeLivesOnWithItsRoutinesAndCalls) {
    World w;
    GameObject* keep = Make("Keep");
    GameObject* kid = Make("Kid", keep);
    Marker* m = kid->AddComponent<Marker>();
    Ref<Marker> rm = m;
    Ref<GameObject> scene = Make("Scene");
    Ref<GameObject> adopted = Make("Adopted");
    DontDestroyOnLoad(kid);  // keeps the whole tree it belongs to
    adopted->transform()->SetParent(keep->transform());
    m->StartCoroutine(m->Tick());
    m->Invoke("Ping", 0.5f);
    w.RunFrames(6);  // 0.1 s
    ASSERT_EQ(m->ticks, 1);
    EXPECT_EQ(keep->sceneId(), 0);
    EXPECT_EQ(adopted->sceneId(), 0);

    w.UnloadCurrentScene();
    GameObject* next = Make("Next");
    EXPECT_FALSE(scene);
    ASSERT_TRUE(rm);
    ASSERT_TRUE(adopted);
    EXPECT_NE(next->sceneId(), 0);
    // The running scene's roots come first, kept ones after them.
    EXPECT_EQ(Names(w.roots()), (std::vector<std::string>{"Next", "Keep"}));
    EXPECT_EQ(GameObject::Find("Kid"), kid);
    EXPECT_EQ(FindObjectOfType<Marker>(), m);

    w.RunFrames(24);  // 0.5 s in all
    EXPECT_EQ(rm->ticks, 5);
    EXPECT_EQ(rm->pings, 1);

    // Taken out of the kept tree it stays kept, as a root of its own; the scene's objects go.
    adopted->transform()->SetParent(nullptr);
    EXPECT_EQ(Names(w.roots()), (std::vector<std::string>{"Next", "Keep", "Adopted"}));
    w.UnloadCurrentScene();
    EXPECT_TRUE(adopted);
    EXPECT_TRUE(rm);
    EXPECT_EQ(GameObject::Find("Next"), nullptr);
    EXPECT_EQ(Names(w.roots()), (std::vector<std::string>{"Keep", "Adopted"}));
}

}  // namespace
