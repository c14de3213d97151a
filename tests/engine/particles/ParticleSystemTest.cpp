#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/core/TestHarness.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

using engine::Particle;
using engine::ParticleSystem;
using engine::Vector3;

namespace {

class ParticleScene : public ::testing::Test {
  protected:
    ParticleScene() { engine::RenderSystem::Install(harness.engine()); }

    ParticleSystem& System(float duration, bool loop, float rate, float lifetime) {
        auto& go = engine::GameObject::Create("effect");
        auto& p = go.AddComponent<ParticleSystem>();
        p.Stop();
        p.duration = duration;
        p.loop = loop;
        p.emissionRate = rate;
        p.startLifetime = lifetime;
        return p;
    }

    engine::TestHarness harness;
};

TEST_F(ParticleScene, OneShotPlaysForItsDurationThenUntilItsLastParticleDies) {
    struct Case {
        const char* what;
        float rate;
        int framesPlaying;  // of 0.1 s
    };
    const Case cases[] = {
        {"no particles: exactly the duration", 0.0f, 9},
        {"particles outlive the duration by their lifetime", 10.0f, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystem& p = System(1.0f, false, c.rate, 0.5f);
        p.Play();
        harness.StepFrames(c.framesPlaying, 0.1f);
        EXPECT_TRUE(p.isPlaying());
        harness.StepFrames(2, 0.1f);
        EXPECT_FALSE(p.isPlaying());
        EXPECT_FALSE(p.isEmitting());
        EXPECT_EQ(p.particleCount(), 0);
        engine::Object::DestroyImmediate(p.gameObject());
    }
}

TEST_F(ParticleScene, LoopingPlaysOnUntilStopped) {
    ParticleSystem& p = System(0.5f, true, 10.0f, 1.0f);
    p.Play();
    harness.StepFrames(30, 0.1f);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_LT(p.time(), 0.5f) << "each cycle starts over";
    p.Stop();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(p.IsAlive()) << "live particles fade out";
    harness.StepFrames(11, 0.1f);
    EXPECT_FALSE(p.IsAlive());
}

TEST_F(ParticleScene, ZeroDurationLoopDoesNotHang) {
    ParticleSystem& p = System(0.0f, true, 5.0f, 1.0f);
    p.Play();
    harness.StepFrames(3, 0.1f);
    EXPECT_TRUE(p.isPlaying());
}

TEST_F(ParticleScene, EmitsAtItsRateUpToTheMaximum) {
    ParticleSystem& p = System(10.0f, false, 20.0f, 5.0f);
    p.Play();
    harness.StepFrames(10, 0.05f);
    EXPECT_EQ(p.particleCount(), 10);
    p.maxParticles = 12;
    harness.StepFrames(10, 0.05f);
    EXPECT_EQ(p.particleCount(), 12);
}

TEST_F(ParticleScene, ParticlesLeaveAlongForwardAtStartSpeed) {
    ParticleSystem& p = System(1.0f, false, 10.0f, 5.0f);
    p.startSpeed = 4.0f;
    p.transform().SetPosition(Vector3(1.0f, 0.0f, 0.0f));
    p.transform().SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));  // faces +x
    p.Play();
    harness.Step(0.1f);
    std::vector<Particle> live;
    ASSERT_EQ(p.GetParticles(live), 1);
    harness.Step(0.5f);
    p.GetParticles(live);
    EXPECT_NEAR(live[0].position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(live[0].remainingLifetime, 4.5f, 1e-4f);
}

TEST_F(ParticleScene, WrittenParticlesAreKeptAndMinusOneKills) {
    ParticleSystem& p = System(1.0f, true, 0.0f, 5.0f);
    p.Play();
    std::vector<Particle> in(3);
    in[0].position = Vector3(1.0f);
    in[1].remainingLifetime = -1.0f;
    in[2].position = Vector3(2.0f);
    p.SetParticles(in);
    std::vector<Particle> out;
    ASSERT_EQ(p.GetParticles(out), 2);
    EXPECT_EQ(out[0].position, Vector3(1.0f));
    EXPECT_EQ(out[1].position, Vector3(2.0f));
    p.SetParticles(in, 1);
    EXPECT_EQ(p.particleCount(), 1);
    p.SetParticles(in, 99);  // more than given: all of them
    EXPECT_EQ(p.particleCount(), 2);
}

TEST_F(ParticleScene, CollisionPlanesStopParticlesOnlyWhenEnabled) {
    auto& ground = engine::GameObject::Create("MainPlane");
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        ParticleSystem& p = System(1.0f, false, 0.0f, 5.0f);
        p.collision.enabled = enabled;
        p.collision.SetPlane(0, &ground.transform());
        EXPECT_EQ(p.collision.GetPlane(0), &ground.transform());
        p.Play();
        Particle falling;
        falling.position = Vector3(0.0f, 1.0f, 0.0f);
        falling.velocity = Vector3(0.0f, -10.0f, 0.0f);
        falling.remainingLifetime = 5.0f;
        p.SetParticles({falling});
        harness.Step(0.2f);
        std::vector<Particle> out;
        p.GetParticles(out);
        if (enabled) {
            EXPECT_GE(out[0].position.y, 0.0f);
            EXPECT_GT(out[0].velocity.y, 0.0f) << "bounced";
        } else {
            EXPECT_LT(out[0].position.y, 0.0f);
        }
        engine::Object::DestroyImmediate(p.gameObject());
    }
    ParticleSystem& p = System(1.0f, false, 0.0f, 5.0f);
    p.collision.SetPlane(0, &ground.transform());
    engine::Object::DestroyImmediate(ground);
    EXPECT_EQ(p.collision.GetPlane(0), nullptr) << "a destroyed plane empties its slot";
    EXPECT_EQ(p.collision.GetPlane(5), nullptr);
}

TEST_F(ParticleScene, LayoutSystemPlaysOnAwake) {
    auto tmpl = engine::Template::Parse(R"({"name": "Flash", "components": [{"type": "ParticleSystem",
        "fields": {"duration": 0.5, "loop": false, "startSpeed": 0, "maxParticles": 3, "collisionEnabled": true}}]})",
                                        "Flash");
    ASSERT_NE(tmpl, nullptr);
    engine::GameObject* go = engine::Object::Instantiate(*tmpl);
    ASSERT_NE(go, nullptr);
    auto* p = go->GetComponentInChildren<ParticleSystem>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_FLOAT_EQ(p->duration, 0.5f);
    EXPECT_FALSE(p->loop);
    EXPECT_EQ(p->maxParticles, 3);
    EXPECT_TRUE(p->collision.enabled);
}

}  // namespace
