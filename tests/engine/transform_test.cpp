// Transforms: the hierarchy, sibling order, world and local poses, Euler angles and LookAt.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/world/world.h"

namespace {
// Turns degrees into the radians that std::sin and std::cos take: 30 * kDeg is about 0.5236.
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    // The tolerance bounds the distance between the points, not each component. A NaN makes the
    // comparison false, so it is reported as a failure.
    if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}
// Same rotation: q and -q are equal.
::testing::AssertionResult Same(const Quat& a, const Quat& b) {
    // For unit quaternions the dot is the cosine of half the angle between the rotations, and the
    // outer fabs accepts both signs. A limit of 1e-5 lets through a difference of about half a
    // degree.
    if (std::fabs(std::fabs(glm::dot(a, b)) - 1) < 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ (dot " << glm::dot(a, b) << ")";
}

// Without a parent the object becomes a root. The tests never delete what this returns.
GameObject* Make(const char* name, GameObject* parent = nullptr) {
    return GameObject::Create(name, parent ? parent->transform() : nullptr);
}
// Lists direct children only, in sibling order, so one comparison checks both membership and
// order.
std::vector<std::string> ChildNames(const Transform* t) {
    std::vector<std::string> out;
    for (int i = 0; i < t->childCount(); ++i) out.push_back(t->GetChild(i)->gameObject()->name);
    return out;
}
std::vector<std::string> RootNames() {
    std::vector<std::string> out;
    for (GameObject* g : World::Get().roots()) out.push_back(g->name);
    return out;
}

// A new World for each test means that RootNames lists only the roots the test itself made.
class TransformTest : public ::testing::Test {
protected:
    World world;
};

TEST_F(TransformTest, HierarchyAndSiblingOrder) {
    GameObject* p = Make("P");
    Make("A", p);
    GameObject* b = Make("B", p);
    GameObject* c = Make("C", p);
    GameObject* deep = Make("Deep", b);
    EXPECT_EQ(ChildNames(p->transform()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(deep->transform()->root(), p->transform());
    EXPECT_EQ(p->transform()->Find("B"), b->transform());
    EXPECT_EQ(p->transform()->Find("Deep"), nullptr);  // children only
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 2);

    // C moves from index 2 to 0, and A and B each shift up by one.
    c->transform()->SetSiblingIndex(0);
    EXPECT_EQ(ChildNames(p->transform()), (std::vector<std::string>{"C", "A", "B"}));
    c->transform()->SetAsLastSibling();
    EXPECT_EQ(ChildNames(p->transform()), (std::vector<std::string>{"A", "B", "C"}));
    b->transform()->SetSiblingIndex(-5);  // clamped
    EXPECT_EQ(ChildNames(p->transform()), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 0);

    // Reparenting appends to the new parent and leaves the old one's order intact.
    b->transform()->SetParent(c->transform());
    EXPECT_EQ(ChildNames(p->transform()), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(ChildNames(c->transform()), (std::vector<std::string>{"B"}));
    // Deep moved along with B. The chain is now P, C, B, Deep, so its root is still P.
    EXPECT_EQ(deep->transform()->root(), p->transform());

    // Roots have a sibling order too.
    Make("R2");
    // R2 was made while C was still a child, so C joins the roots after P and R2, at index 2.
    c->transform()->SetParent(nullptr);
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"P", "R2", "C"}));
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 2);
    c->transform()->SetSiblingIndex(0);
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"C", "P", "R2"}));
    EXPECT_EQ(c->transform()->parent(), nullptr);
}

TEST_F(TransformTest, BadHierarchyCallsDieWithAMessage) {
    // This style runs the test again in a new process for each death check instead of only
    // forking, which is the more dependable way when threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GameObject* p = Make("P");
    GameObject* kid = Make("Kid", p);
    // Kid is already below P, so this would close a loop in the hierarchy.
    EXPECT_DEATH(p->transform()->SetParent(kid->transform()), "cannot parent an object under itself");
    // P has one child, so 0 is the only valid index and 1 is the first one past the end.
    EXPECT_DEATH(p->transform()->GetChild(1), "child index 1 out of range on 'P'");
}

TEST_F(TransformTest, WorldAndLocalPosesRoundTrip) {
    GameObject* p = Make("P");
    Transform* pt = p->transform();
    pt->localPosition = Vec3(10, 0, 0);
    pt->SetLocalEulerAngles(Vec3(0, 90, 0));  // the parent's forward is world +x
    pt->localScale = Vec3(2, 2, 2);
    Transform* t = Make("C", p)->transform();
    t->localPosition = Vec3(0, 0, 1);
    // Scale comes first, then rotation, then position: (0, 0, 1) doubles to (0, 0, 2), the turn
    // makes it (2, 0, 0), and adding (10, 0, 0) gives (12, 0, 0).
    EXPECT_TRUE(Near(t->position(), Vec3(12, 0, 0)));
    EXPECT_TRUE(Near(t->forward(), Vec3(1, 0, 0)));
    EXPECT_TRUE(Near(t->lossyScale(), Vec3(2, 2, 2)));

    t->SetPosition(Vec3(10, 4, -6));
    EXPECT_TRUE(Near(t->position(), Vec3(10, 4, -6)));
    // The same steps undone: minus the parent's position leaves (0, 4, -6), turning back by 90
    // degrees gives (6, 4, 0), and halving gives (3, 2, 0).
    EXPECT_TRUE(Near(t->localPosition, Vec3(3, 2, 0)));

    Quat want = rr::EulerToQuat(Vec3(20, 30, 40));
    t->SetRotation(want);
    EXPECT_TRUE(Same(t->rotation(), want));
    // The parent's rotation stands on the left; the reverse product would in general be another
    // rotation.
    EXPECT_TRUE(Same(pt->rotation() * t->localRotation, want));

    const Vec3 points[] = {Vec3(0), Vec3(1, 2, 3), Vec3(-5, 0.5f, 7)};
    for (Vec3 v : points) {
        EXPECT_TRUE(Near(t->InverseTransformPoint(t->TransformPoint(v)), v));
        // The fourth component is 1 so that the matrix applies its translation, as TransformPoint
        // does.
        EXPECT_TRUE(Near(Vec3(t->localToWorldMatrix() * Vec4(v, 1)), t->TransformPoint(v)));
    }
}

TEST(EulerTest, AppliedZThenXThenY) {
    struct Case {
        Vec3 euler;
        Vec3 forward, up;
    };
    const float s30 = std::sin(30 * kDeg), c30 = std::cos(30 * kDeg);
    // Each row gives where local +z and +y end up. In (90, 90, 0), x first turns forward down to
    // (0, -1, 0), which the turn about y leaves alone. Up goes to (0, 0, 1) and then, by y, to (1,
    // 0, 0).
    const Case cases[] = {
        {Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
        {Vec3(30, 0, 0), Vec3(0, -s30, c30), Vec3(0, c30, s30)},  // positive x looks down
        {Vec3(0, 90, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)},           // positive y turns right
        {Vec3(0, 0, 90), Vec3(0, 0, 1), Vec3(-1, 0, 0)},          // positive z rolls left
        // Mixed angles tell the order apart: x before y, z before y, z before x.
        {Vec3(90, 90, 0), Vec3(0, -1, 0), Vec3(1, 0, 0)},
        {Vec3(0, 90, 90), Vec3(1, 0, 0), Vec3(0, 0, 1)},
        {Vec3(90, 0, 90), Vec3(0, -1, 0), Vec3(-1, 0, 0)},
    };
    // This test has no fixture, so it needs its own World before it creates an object.
    World w;
    Transform* t = GameObject::Create("T")->transform();
    for (const Case& c : cases) {
        // Sets the angles rather than adding to them, so one transform can serve all the cases.
        t->SetEulerAngles(c.euler);
        EXPECT_TRUE(Near(t->forward(), c.forward)) << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        EXPECT_TRUE(Near(t->up(), c.up)) << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    }
}

TEST(EulerTest, AnglesReadBackInZeroTo360) {
    // Once wrapped, every x here lies within 90 degrees of level. Past that, another set of angles
    // describes the same rotation, and the input need not be what reads back.
    const Vec3 angles[] = {Vec3(10, 20, 30), Vec3(-30, 200, 350), Vec3(80, -90, 45), Vec3(300, 0, 0), Vec3(0, 359, 1)};
    for (Vec3 e : angles) {
        Vec3 back = rr::QuatToEuler(rr::EulerToQuat(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        EXPECT_TRUE(Same(rr::EulerToQuat(back), rr::EulerToQuat(e))) << e.x << " " << e.y << " " << e.z;
        // fmod keeps the sign of its input, so 360 is added first: -30 becomes 330, while 350
        // becomes 710 and wraps back to 350.
        Vec3 wrapped(std::fmod(e.x + 360, 360.0f), std::fmod(e.y + 360, 360.0f), std::fmod(e.z + 360, 360.0f));
        EXPECT_TRUE(Near(back, wrapped, 1e-2f)) << e.x << " " << e.y << " " << e.z;
    }
}

TEST_F(TransformTest, EulerAnglesOfAChildAreWorldAngles) {
    Transform* p = Make("P")->transform();
    p->SetEulerAngles(Vec3(0, 90, 0));
    Transform* t = Make("C", p->gameObject())->transform();
    t->SetLocalEulerAngles(Vec3(0, 45, 0));
    // Both turns are about y, so they simply add up: 90 + 45 = 135.
    EXPECT_TRUE(Near(t->eulerAngles(), Vec3(0, 135, 0), 1e-2f));
    t->SetEulerAngles(Vec3(30, 0, 0));
    // The child has to cancel the parent's 90 degrees about y, which takes -90 and reads back as
    // 270.
    EXPECT_TRUE(Near(t->localEulerAngles(), Vec3(30, 270, 0), 1e-2f));
    EXPECT_TRUE(Same(t->rotation(), rr::EulerToQuat(Vec3(30, 0, 0))));
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    Transform* p = Make("P")->transform();
    p->SetEulerAngles(Vec3(0, 0, 40));  // a tilted parent must not matter
    p->localPosition = Vec3(1, 1, 1);
    Transform* t = Make("Eye", p->gameObject())->transform();
    // Set after the parent is posed, since moving or turning the parent later would carry the eye
    // with it.
    t->SetPosition(Vec3(0, 2, 0));
    for (Vec3 target : {Vec3(0, 2, 10), Vec3(-5, 2, 0), Vec3(3, -1, 4), Vec3(0.5f, 8, -1)}) {
        t->LookAt(target);
        EXPECT_TRUE(Near(t->forward(), glm::normalize(target - t->position())));
        EXPECT_NEAR(t->right().y, 0, 1e-4f);  // no roll: the horizon stays level
        // An upside-down view also has a level right axis, so the check on right alone would let
        // it through.
        EXPECT_GT(t->up().y, 0);
        EXPECT_TRUE(Near(t->position(), Vec3(0, 2, 0)));
    }
    // Straight up: no NaN, still pointing at it.
    t->LookAt(Vec3(0, 9, 0));
    // The direction is parallel to world up, where a cross product of the two is zero and gives no
    // right axis. Near also fails on NaN.
    EXPECT_TRUE(Near(t->forward(), Vec3(0, 1, 0)));
    // At its own position: left as it was.
    Quat before = t->rotation();
    // The direction to the target has zero length here and cannot be normalized.
    t->LookAt(t->position());
    EXPECT_TRUE(Same(t->rotation(), before));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    // Both rounds share one World, so a second P and T join the first pair. The test works through
    // pointers, which the repeated names do not affect.
    for (bool stays : {true, false}) {
        Transform* p = Make("P")->transform();
        p->localPosition = Vec3(5, 0, 0);
        p->SetLocalEulerAngles(Vec3(0, 90, 0));
        p->localScale = Vec3(2, 2, 2);
        Transform* t = Make("T")->transform();
        t->localPosition = Vec3(1, 2, 3);
        t->SetLocalEulerAngles(Vec3(10, 0, 0));
        // A copy taken before SetParent, which may rewrite localRotation.
        const Quat rot = t->localRotation;
        t->SetParent(p, stays);
        if (stays) {
            EXPECT_TRUE(Near(t->position(), Vec3(1, 2, 3)));
            EXPECT_TRUE(Same(t->rotation(), rot));
            // A world scale of 1 under a parent scaled by 2 means that the local scale became 0.5.
            EXPECT_TRUE(Near(t->lossyScale(), Vec3(1, 1, 1)));
        } else {
            EXPECT_TRUE(Near(t->localPosition, Vec3(1, 2, 3)));
            EXPECT_TRUE(Same(t->localRotation, rot));
            // The local pose is kept, so the world position jumps: (1, 2, 3) doubles to (2, 4, 6),
            // turns to (6, 4, -2) and lands at (11, 4, -2).
            EXPECT_TRUE(Near(t->position(), p->TransformPoint(Vec3(1, 2, 3))));
        }
        // And back to the root.
        Vec3 wp = t->position();
        t->SetParent(nullptr, true);
        // A root has no parent to convert through, so its local position has to equal the world
        // position read before the move.
        EXPECT_TRUE(Near(t->localPosition, wp));
        EXPECT_EQ(t->parent(), nullptr);
    }
}

}  // namespace
