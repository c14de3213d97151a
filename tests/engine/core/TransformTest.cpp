// Placement through the hierarchy.
#include <gtest/gtest.h>

#include "engine/core/TestHarness.h"
#include "engine/platform/LogCapture.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class Transforms : public ::testing::Test {
  protected:
    TestHarness h;
};

TEST_F(Transforms, WorldPlacementComposesParentRotationAndScale) {
    auto& parent = GameObject::Create("parent").transform();
    parent.SetPosition({10, 0, 0});
    parent.SetRotation(Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    auto& child = GameObject::Create("child").transform();
    child.SetParent(&parent, false);
    // The local offset is scaled to (0, 0, 2), turned onto +x by the 90 degree yaw and added to
    // the parent's (10, 0, 0), which gives (12, 0, 0).
    child.SetLocalPosition({0, 0, 1});
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});
    // Setting the world position runs the chain backwards: the offset (0, 0, -4) turns back to
    // local (4, 0, 0), and dividing by the scale of 2 leaves (2, 0, 0).
    child.SetPosition({10, 0, -4});
    ExpectNear(child.localPosition(), {2, 0, 0});
}

TEST_F(Transforms, SetParentKeepsWorldOrLocal) {
    auto& parent = GameObject::Create("parent").transform();
    parent.SetPosition({5, 0, 0});
    auto& a = GameObject::Create("a").transform();
    a.SetPosition({1, 1, 1});
    // By default the world position is kept, so the local one is recomputed as (1, 1, 1) - (5, 0,
    // 0) = (-4, 1, 1). With false, as for b below, the local (1, 1, 1) is kept and the world
    // position moves to (6, 1, 1).
    a.SetParent(&parent);
    ExpectNear(a.position(), {1, 1, 1});
    ExpectNear(a.localPosition(), {-4, 1, 1});
    auto& b = GameObject::Create("b").transform();
    b.SetPosition({1, 1, 1});
    b.SetParent(&parent, false);
    ExpectNear(b.position(), {6, 1, 1});
}

TEST_F(Transforms, ChildrenByPathIndexAndSiblingOrder) {
    auto& root = GameObject::Create("root").transform();
    auto make = [&](const char* name, Transform& p) -> Transform& {
        auto& t = GameObject::Create(name).transform();
        t.SetParent(&p, false);
        return t;
    };
    auto& body = make("Body", root);
    auto& hand = make("R_Hand", body);
    auto& weapon = make("R_Weapon", hand);
    auto& second = make("second", root);
    EXPECT_EQ(root.Find("Body/R_Hand/R_Weapon"), &weapon);
    EXPECT_EQ(root.Find("Body/Nope"), nullptr);
    // Direct children count, not deeper descendants: Body and second, but not R_Hand.
    EXPECT_EQ(root.childCount(), 2);
    EXPECT_EQ(root.GetChild(1), &second);
    EXPECT_EQ(root.GetChild(2), nullptr);
    EXPECT_EQ(root.GetChild(-1), nullptr);
    body.SetAsLastSibling();
    EXPECT_EQ(root.GetChild(1), &body);
    EXPECT_EQ(body.GetSiblingIndex(), 1);
    EXPECT_EQ(weapon.GetPath(), "root/Body/R_Hand/R_Weapon");
    EXPECT_EQ(GameObject::Find("root/Body/R_Hand"), &hand.gameObject());
}

TEST_F(Transforms, ACycleIsRefused) {
    LogCapture log;
    auto& a = GameObject::Create("a").transform();
    auto& b = GameObject::Create("b").transform();
    b.SetParent(&a);
    // b already hangs below a, so this would close a loop; the next call is the one-object loop.
    // Each refusal logs one error and leaves a without a parent.
    a.SetParent(&b);
    a.SetParent(&a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(Transforms, RotateAboutAWorldAxisAndLookAt) {
    auto& t = GameObject::Create().transform();
    t.SetRotation(Euler(90, 0, 0));  // facing down
    // Forward lies on the world up axis and so stays put, while up swings from +z to +x. A turn
    // about the object's own up would have moved forward instead.
    t.Rotate(Vec3::Up, 90.0f, Space::World);
    ExpectNear(t.forward(), {0, -1, 0});
    ExpectNear(t.up(), {1, 0, 0});
    t.SetRotation(QuaternionIdentity);
    t.SetPosition({1, 0, 1});
    t.LookAt(Vector3(1, 0, -5));
    ExpectNear(t.forward(), {0, 0, -1});
    t.LookAt(Vector3(1, 0, 1));  // its own position: unchanged
    ExpectNear(t.forward(), {0, 0, -1});
}

TEST_F(Transforms, ZeroScaleParentDoesNotMakeInfinities) {
    auto& parent = GameObject::Create().transform();
    parent.SetLocalScale({0, 1, 1});
    auto& child = GameObject::Create().transform();
    child.SetParent(&parent, false);
    // Converting x = 3 into the parent's space would divide by its scale of 0.
    child.SetPosition({3, 2, 1});
    EXPECT_TRUE(std::isfinite(child.localPosition().x));
    EXPECT_TRUE(std::isfinite(child.position().x));
}

}  // namespace
