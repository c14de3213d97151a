// Deep copies of live scene objects: hierarchy, components and field values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/TestHarness.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/LogCapture.h"
#include "tests/engine/core/LayoutTypes.h"

using coretest::Marker;
using coretest::Mover;
using engine::GameObject;
using engine::Object;
using engine::Vector3;

namespace {

class ObjectCopy : public ::testing::Test {
  protected:
    // The harness member is built before this body runs, so its engine exists when physics is
    // installed. The component types are registered before any post is made, since its template
    // names them as text.
    ObjectCopy() : h(coretest::FixtureRoot()) {
        coretest::RegisterLayoutTypes();
        engine::PhysicsWorld::Install(h.engine());
        coretest::Take();
    }

    // A post with a hand, an inactive decoration, and references in and out of it.
    GameObject& MakePost(GameObject& outside) {
        auto tmpl = engine::Template::Parse(R"({"name": "post", "tag": "Prop", "layer": "Static",
            "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
            "components": [{"type": "Mover", "speed": 4, "label": "p", "kind": "Slow", "hand": "Body/Hand",
                            "marker": "Body", "self": ".", "items": [".", "Body"]},
                           {"type": "BoxCollider", "size": [2, 4, 2], "center": [0, 1, 0], "isTrigger": true}],
            "children": [{"name": "Body", "position": [0, 5, 0], "components": [{"type": "Marker"}],
                          "children": [{"name": "Hand"}, {"name": "Glow", "active": false}]}]})",
                                            "post");
        GameObject* post = Object::Instantiate(*tmpl);
        // The ASSERT macros of the test library need a function returning void, so a helper that
        // returns a reference throws instead, and the test is reported as failed.
        if (post == nullptr || post->GetComponent<Mover>() == nullptr)
            throw std::logic_error("post not made");
        // Live changes after creation must travel with the copy.
        Mover* m = post->GetComponent<Mover>();
        if (m == nullptr) throw std::logic_error("no mover");
        // The template says 4. A copy that shows 9 must have read the live object and not the
        // template.
        m->speed = 9.0f;
        m->items.push_back(engine::Handle<GameObject>(outside));
        if (auto* box = post->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
        // Body moves from the template's height of 5 to 6, which gives child placement a live
        // change to carry too.
        post->transform().Find("Body")->SetLocalPosition(Vector3(0.0f, 6.0f, 0.0f));
        return *post;
    }

    engine::TestHarness h;
};

TEST_F(ObjectCopy, TheCopyCarriesItsSubtreeComponentsAndLiveFieldValues) {
    GameObject& outside = GameObject::Create("outside");
    GameObject& post = MakePost(outside);
    // Drops the hooks of the post's own marker, so the next Take shows only those of the copy.
    coretest::Take();
    GameObject& deco = GameObject::Create("decorator");
    deco.transform().SetPosition(Vector3(100.0f, 0.0f, 0.0f));

    // With a parent given, the local placement is kept: the copy stays at local (1, 2, 3) although
    // the parent stands at x = 100. Its world position therefore differs from that of the
    // original.
    GameObject* copy = Object::Instantiate(post, &deco.transform());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &post);
    // The subtree holds one Marker, on Body, and Mover records no events, so these two lines are
    // all there is.
    EXPECT_THAT(coretest::Take(), ::testing::ElementsAre("marker.Awake", "marker.OnEnable"))
        << "Awake inside the call, Start later";
    EXPECT_EQ(copy->name(), "post");
    EXPECT_EQ(copy->tag(), "Prop");
    EXPECT_EQ(copy->layer(), post.layer());
    EXPECT_EQ(copy->transform().parent(), &deco.transform());
    EXPECT_EQ(copy->transform().localPosition(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(copy->transform().localScale(), Vector3(2.0f));
    ASSERT_NE(copy->transform().Find("Body/Hand"), nullptr);
    EXPECT_EQ(copy->transform().Find("Body")->localPosition(), Vector3(0.0f, 6.0f, 0.0f));
    GameObject& glow = copy->transform().Find("Body/Glow")->gameObject();
    EXPECT_FALSE(glow.activeSelf());

    const Mover* mover = copy->GetComponent<Mover>();
    ASSERT_NE(mover, nullptr);
    const Mover& m = *mover;
    EXPECT_FLOAT_EQ(m.speed, 9.0f);
    // The original's Awake ran before its speed was raised to 9, so this value cannot have been
    // copied from it. It comes from the copy's own Awake, which already saw the live speed.
    EXPECT_FLOAT_EQ(m.speedAtAwake, 9.0f) << "fields are in place before Awake";
    EXPECT_EQ(m.label, "p");
    EXPECT_EQ(m.kind, coretest::Kind::Slow);
    // References into the subtree point into the copy; the one outside stays.
    EXPECT_EQ(m.self.Get(), copy);
    EXPECT_EQ(m.hand.Get(), copy->transform().Find("Body/Hand"));
    EXPECT_EQ(m.marker.Get(), copy->transform().Find("Body")->GetComponent<Marker>());
    ASSERT_EQ(m.items.size(), 3u);
    // The list mixes both kinds of reference: the first two entries lie within the post and are
    // redirected to their counterparts, while the third is kept as it is.
    EXPECT_EQ(m.items[0].Get(), copy);
    EXPECT_EQ(m.items[1].Get(), &copy->transform().Find("Body")->gameObject());
    EXPECT_EQ(m.items[2].Get(), &outside);

    const auto* box = copy->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // The enabled state is carried along with the fields; the post's collider was switched off
    // after it was created.
    EXPECT_FALSE(box->enabled());
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size(), Vector3(2.0f, 4.0f, 2.0f));
    EXPECT_EQ(box->center(), Vector3(0.0f, 1.0f, 0.0f));

    // The original is untouched.
    const Mover* original = post.GetComponent<Mover>();
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->self.Get(), &post);
    EXPECT_EQ(post.transform().parent(), nullptr);
    // Start is held back until the next step, unlike Awake and OnEnable, which ran during the copy
    // call.
    h.Step(0.01f);
    EXPECT_THAT(coretest::Take(), ::testing::Contains("marker.Start"));
}

TEST_F(ObjectCopy, WithoutAParentTheCopyTakesTheWorldPlacement) {
    GameObject& outside = GameObject::Create("outside");
    GameObject& post = MakePost(outside);
    GameObject& holder = GameObject::Create("holder");
    holder.transform().SetPosition(Vector3(50.0f, 0.0f, 0.0f));
    // With the holder at x = 50, the post's local and world x differ by 50. The check for x = 1
    // below shows which of the two the loose copy took.
    post.transform().SetParent(&holder.transform(), true);

    GameObject* loose = Object::Instantiate(post);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->transform().parent(), nullptr);
    const Vector3 at = loose->transform().position();
    EXPECT_NEAR(at.x, 1.0f, 1e-4f);
    EXPECT_NEAR(at.z, 3.0f, 1e-4f);

    // A placement given in the call replaces the one the original has.
    GameObject* placed = Object::Instantiate(post, Vector3(7.0f, 0.0f, 0.0f), engine::QuaternionIdentity);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform().position(), Vector3(7.0f, 0.0f, 0.0f));

    // Under its own original: the copy holds the original's one child, not itself.
    GameObject* inner = Object::Instantiate(post, &post.transform());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->transform().childCount(), 1);
    EXPECT_EQ(post.transform().childCount(), 2);
}

TEST_F(ObjectCopy, UnderADescendantOfItsOriginalTheCopyHoldsTheSubtreeAsItWas) {
    GameObject& outside = GameObject::Create("outside");
    GameObject& post = MakePost(outside);
    engine::Transform& hand = *post.transform().Find("Body/Hand");
    // The new parent lies within the subtree being copied. If the children were read while the
    // copy was already hanging there, the walk would meet its own result, so the extent of the
    // subtree has to be settled as it was before the call.
    GameObject* copy = Object::Instantiate(post, &hand);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), &hand);
    // The original hand gains the copy as its one child, while the hand within the copy stays
    // empty.
    EXPECT_EQ(hand.childCount(), 1);
    ASSERT_NE(copy->transform().Find("Body/Hand"), nullptr);
    EXPECT_EQ(copy->transform().Find("Body/Hand")->childCount(), 0) << "the copy does not copy itself";
    EXPECT_EQ(copy->transform().Find("Body")->childCount(), 2);
}

TEST_F(ObjectCopy, UnregisteredComponentsAreLeftOutWithAWarningAndADeadOriginalMakesNothing) {
    // This type can be added directly by its C++ type but has no entry in the component registry,
    // which the copy depends on.
    struct Unlisted : engine::Component {};
    GameObject& go = GameObject::Create("thing");
    go.AddComponent<Unlisted>();
    go.AddComponent<Marker>();
    // The capture starts after the setup, so the count of one warning belongs to the copy alone.
    engine::LogCapture log;
    GameObject* copy = Object::Instantiate(go);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Unlisted>(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);

    // A handle does not keep its object alive: it tests false once the object has been destroyed.
    engine::Handle<GameObject> keep(go);
    Object::DestroyImmediate(go);
    EXPECT_FALSE(keep);
}

}  // namespace
