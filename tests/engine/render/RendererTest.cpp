/*
 * Checks how a material answers for its colours and what the render system gathers in a frame. The
 * scene tests build objects, step the engine and compare the boxes, trails or particle groups
 * found in lastFrame(), where instance ids tie a box or group to its renderer or system.
 */
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/core/TestHarness.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"

using engine::Color;
using engine::Material;
using engine::Vector3;

namespace {

const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
// Alpha is 1, matching what emission() and GetColor() give when there is nothing to show.
const Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};

TEST(Material, EmissionShowsOnlyWithItsKeyword) {
    Material m;
    EXPECT_EQ(m.emission(), kBlack);
    m.SetColor("_EmissionColor", kRed);
    EXPECT_EQ(m.emission(), kBlack) << "colour set, keyword off";
    // The colour set before was kept, so turning the keyword on is enough to show it.
    m.EnableKeyword("_EMISSION");
    EXPECT_EQ(m.emission(), kRed);
    m.SetColor("_EmissionColor", kBlack);  // the end of a hit flash
    EXPECT_EQ(m.emission(), kBlack);
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    m.SetColor("_Color", kRed);
    EXPECT_EQ(m.color, kRed) << "_Color is the main colour";
    EXPECT_EQ(m.GetColor("_Unset"), kBlack);
}

class RenderScene : public ::testing::Test {
  protected:
    RenderScene() : system(engine::RenderSystem::Install(harness.engine())) { system.SetRecording(true); }
    engine::TestHarness harness;
    // Comes from the engine inside harness, so it has to be declared after it: members are
    // initialised in declaration order.
    engine::RenderSystem& system;
};

TEST_F(RenderScene, OnlyRenderersOfActiveObjectsAreDrawnEachWithItsOwnMaterial) {
    auto tmpl = engine::Template::Parse(R"({"name": "role", "components": [{"type": "MeshRenderer",
        "fields": {"size": [10, 16, 10], "color": [0, 0, 1, 1], "emissionColor": [1, 1, 1, 1], "emission": true}}]})",
                                        "role");
    ASSERT_NE(tmpl, nullptr);
    engine::GameObject* a = engine::Object::Instantiate(*tmpl);
    engine::GameObject* b = engine::Object::Instantiate(*tmpl);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    auto* ra = a->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(ra, nullptr);
    // Changes a's material only; b, made from the same template, must still be white at the end.
    ra->material().SetColor("_EmissionColor", kRed);
    b->SetActive(false);
    EXPECT_TRUE(ra->isVisible());
    EXPECT_FALSE(b->GetComponent<engine::MeshRenderer>()->isVisible());
    harness.Step();
    const auto& boxes = system.lastFrame().boxes;
    // Only a is left, since b was made inactive before the frame.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].renderer, ra->GetInstanceID());
    EXPECT_EQ(boxes[0].size, Vector3(10.0f, 16.0f, 10.0f));
    EXPECT_EQ(boxes[0].emission, kRed);
    EXPECT_EQ(b->GetComponent<engine::MeshRenderer>()->material().emission(),
              (Color{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(RenderScene, TrailKeepsRecentPointsAndClearsWhenHidden) {
    auto& sword = engine::GameObject::Create("sword");
    auto& trail = sword.AddComponent<engine::TrailRenderer>();
    // At 0.5 s the point of 0.2 s is 0.3 s old and gone, while that of 0.3 s, at x = 2, is 0.2 s
    // old and stays.
    trail.time = 0.25f;
    for (int i = 0; i < 5; ++i) {
        sword.transform().SetPosition(Vector3(static_cast<float>(i), 0.0f, 0.0f));
        harness.Step(0.1f);
    }
    // Points of frames at 0.3, 0.4 and 0.5 s: the older ones fell away.
    ASSERT_EQ(trail.positionCount(), 3);
    EXPECT_EQ(trail.points().front().position, Vector3(2.0f, 0.0f, 0.0f));
    harness.Step(0.1f);  // standing still adds nothing
    // At 0.6 s the point of 0.3 s has aged out too, leaving those of 0.4 and 0.5 s.
    EXPECT_EQ(trail.positionCount(), 2);
    ASSERT_EQ(system.lastFrame().trails.size(), 1u);
    sword.SetActive(false);
    // Cleared by the deactivation itself, with no frame in between.
    EXPECT_EQ(trail.positionCount(), 0);
}

TEST_F(RenderScene, ParticlesAreGatheredWithTheirLookAndTheirSystemsBlend) {
    auto& root = engine::GameObject::Create("effects");
    auto& child = engine::GameObject::Create("spark");
    child.transform().SetParent(&root.transform());
    auto& glow = root.AddComponent<engine::ParticleSystem>();
    auto& smoke = child.AddComponent<engine::ParticleSystem>();
    auto& hidden = engine::GameObject::Create("hidden").AddComponent<engine::ParticleSystem>();
    for (auto* ps : {&glow, &smoke, &hidden}) {
        // With no emission and no start on their own, the systems hold just the particles set by
        // hand.
        ps->emissionRate = 0.0f;
        ps->playOnAwake = false;
    }
    smoke.blend = engine::ParticleSystem::Blend::Alpha;
    engine::Particle p;
    p.position = {1.0f, 2.0f, 3.0f};
    p.remainingLifetime = 10.0f;
    glow.SetParticles({p});  // today's look: a yellow dot, added
    // The particle already given to glow is a copy and keeps the default colour and size 0; these
    // changes reach smoke and hidden only.
    p.color = {0.2f, 0.2f, 0.2f, 0.5f};
    p.size = 2.5f;
    smoke.SetParticles({p, p});
    hidden.SetParticles({p});
    hidden.gameObject().SetActive(false);
    // No time passes in this frame, so the particles are gathered with the positions they were
    // given.
    harness.Step(0.0f);
    const auto& groups = system.lastFrame().particles;
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].system, glow.GetInstanceID());
    EXPECT_TRUE(groups[0].additive);
    ASSERT_EQ(groups[0].particles.size(), 1u);
    EXPECT_EQ(groups[0].particles[0].size, 0.0f);
    EXPECT_EQ(groups[0].particles[0].color, engine::Particle{}.color);
    EXPECT_EQ(groups[1].system, smoke.GetInstanceID());
    EXPECT_FALSE(groups[1].additive);
    ASSERT_EQ(groups[1].particles.size(), 2u);
    EXPECT_EQ(groups[1].particles[1].size, 2.5f);
    EXPECT_EQ(groups[1].particles[1].color, (Color{0.2f, 0.2f, 0.2f, 0.5f}));
    EXPECT_EQ(groups[1].particles[1].position, Vector3(1.0f, 2.0f, 3.0f));
}

}  // namespace
