/*
 * Checks where a box collider ends up in the world and that a parsed template sets its fields.
 * Both tests read the bounds straight from the collider without stepping physics, so the transform
 * and the collider's own fields alone decide the answer.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using engine::Vector3;
using physics_test::PhysicsScene;

namespace {

// Checks the components one by one with a small tolerance, since a turn leaves rounding errors.
void ExpectVec(const Vector3& got, const Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(BoxCollider, WorldBoxFollowsParentsScaleTurnAndCentre) {
    PhysicsScene s;
    engine::GameObject& parent = engine::GameObject::Create("parent");
    parent.transform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    parent.transform().SetLocalScale(Vector3(2.0f, 2.0f, -2.0f));
    parent.transform().SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));  // local +z faces world +x
    auto& box = s.Box("box", Vector3(0.0f), Vector3(1.0f));
    // False keeps the local pose, so the box sits at the parent's origin and the rest of the
    // offset comes from its centre.
    box.transform().SetParent(&parent.transform(), false);
    box.SetCenter(Vector3(0.0f, 4.0f, 3.0f));
    box.SetSize(Vector3(10.0f, 16.0f, 4.0f));
    // No physics step has run: bounds are read from the transform. The
    // centre offset (0, 8, -6) after scaling turns to (-6, 8, 0).
    const engine::Bounds b = box.bounds();
    // Parent position (10, 0, 0) plus the turned offset (-6, 8, 0).
    ExpectVec(b.center, Vector3(4.0f, 8.0f, 0.0f));
    // The size scales to (20, 32, 8), without the mirrored sign, then the quarter turn swaps x and
    // z.
    ExpectVec(b.size(), Vector3(8.0f, 32.0f, 20.0f));
    EXPECT_TRUE(box.worldBox().aligned) << "a right-angle turn keeps the exact box";
}

TEST(BoxCollider, LayoutFieldsAreApplied) {
    PhysicsScene s;
    std::string error;
    auto tmpl = engine::Template::Parse(R"({"name": "plate", "layer": "Static", "components": [
        {"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [4, 2, 4], "isTrigger": true, "enabled": false}}]})",
                                        "plate", &error);
    ASSERT_NE(tmpl, nullptr) << error;
    engine::GameObject* go = engine::Object::Instantiate(*tmpl);
    ASSERT_NE(go, nullptr);
    auto* box = go->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_FALSE(box->enabled());
    ExpectVec(box->bounds().center, Vector3(0.0f, 1.0f, 0.0f));
    ExpectVec(box->bounds().size(), Vector3(4.0f, 2.0f, 4.0f));
    EXPECT_EQ(s.world.colliderCount(), 0u) << "a disabled collider is not in the world";
}

}  // namespace
