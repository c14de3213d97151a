/*
 * Builds particle systems with known settings, advances them by fixed frame times and compares the
 * live particles with exact values or bounds. System() hands out a stopped emitter, so a test sets
 * its fields and then either calls Play, for emission over time and bursts, or Emit, for a given
 * number at once, before stepping. Positions and velocities are read back through GetParticles in
 * world terms, in both simulation spaces. Tests that run several settings in a loop destroy the
 * emitter at the end of each round. The layout tests take the other way in, through a parsed
 * template.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Core.h"
#include "engine/core/TestHarness.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

using engine::Color;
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
        // Stops the system before it is set up, so emission begins at the test's own Play and with
        // the final settings.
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
    // One second of emission is 10 frames and the 0.5 s lifetime adds 5. The checks fall one frame
    // before and one after the expected end, at 9 and 11 or 14 and 16, because ten sums of 0.1f
    // need not land exactly on 1.0.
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
    // 1.1 s outlasts the 1 s lifetime of a particle born just before Stop.
    harness.StepFrames(11, 0.1f);
    EXPECT_FALSE(p.IsAlive());
}

TEST_F(ParticleScene, ZeroDurationLoopDoesNotHang) {
    // With a duration of 0, subtracting cycles until the time falls inside one would never end.
    ParticleSystem& p = System(0.0f, true, 5.0f, 1.0f);
    p.Play();
    harness.StepFrames(3, 0.1f);
    EXPECT_TRUE(p.isPlaying());
}

TEST_F(ParticleScene, EmitsAtItsRateUpToTheMaximum) {
    ParticleSystem& p = System(10.0f, false, 20.0f, 5.0f);
    p.Play();
    harness.StepFrames(10, 0.05f);
    // 0.5 s at 20 per second gives 10. Another 0.5 s would bring 20, so the count of 12 below
    // comes from the limit, as no particle reaches its 5 s lifetime.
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
    // The particle sits still in the frame it is born in, so just the 0.5 s step counts: x = 1 + 4
    // * 0.5 = 3, and 5 - 0.5 = 4.5 s of life remain.
    EXPECT_NEAR(live[0].position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(live[0].remainingLifetime, 4.5f, 1e-4f);
}

TEST_F(ParticleScene, WrittenParticlesAreKeptAndMinusOneKills) {
    ParticleSystem& p = System(1.0f, true, 0.0f, 5.0f);
    p.Play();
    // A default Particle counts as live: the first and third are kept without a lifetime being
    // set.
    std::vector<Particle> in(3);
    in[0].position = Vector3(1.0f);
    in[1].remainingLifetime = -1.0f;
    in[2].position = Vector3(2.0f);
    p.SetParticles(in);
    std::vector<Particle> out;
    ASSERT_EQ(p.GetParticles(out), 2);
    EXPECT_EQ(out[0].position, Vector3(1.0f));
    EXPECT_EQ(out[1].position, Vector3(2.0f));
    // Writing replaces the particles, so the count drops to the one given entry. Asked for 99
    // next, the call takes the 3 there are and drops the dead one.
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
        // At -10 per second, 0.2 s covers 2 units, from y = 1 to -1 through the plane at 0, so the
        // side the particle ends on tells the two cases apart.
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

// Returns a copy, so Live(p)[0] is a snapshot and has to be fetched again after a step to see new
// values.
std::vector<Particle> Live(const ParticleSystem& p) {
    std::vector<Particle> out;
    p.GetParticles(out);
    return out;
}

void ExpectColor(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, 0.01f);
    EXPECT_NEAR(got.g, want.g, 0.01f);
    EXPECT_NEAR(got.b, want.b, 0.01f);
    EXPECT_NEAR(got.a, want.a, 0.01f);
}

TEST_F(ParticleScene, AConeKeepsEveryParticleInsideItsAngle) {
    struct Case {
        float angle, radius;
    };
    for (const Case c : {Case{30.0f, 0.0f}, Case{30.0f, 2.0f}, Case{60.0f, 1.0f}}) {
        SCOPED_TRACE(::testing::Message() << "angle " << c.angle << ", radius " << c.radius);
        ParticleSystem& p = System(1.0f, false, 0.0f, 5.0f);
        p.shape.angle = c.angle;
        p.shape.radius = c.radius;
        p.transform().SetPosition(Vector3(3.0f, 1.0f, -2.0f));
        p.transform().SetRotation(engine::Euler(20.0f, 70.0f, 10.0f));
        p.Emit(500);
        // With radius 0 all particles start at the apex, where an angle has no meaning, so they
        // need time to move away first.
        harness.Step(0.5f);
        // The cone's apex sits behind the disc, where its sides meet.
        const Vector3 forward = p.transform().forward();
        // The sides open by the angle from apex to disc edge, so the apex lies radius / tan(angle)
        // behind: 3.46 units for radius 2 at 30 degrees, 0 for radius 0.
        const Vector3 apex =
            p.transform().position() - forward * (c.radius / std::tan(glm::radians(c.angle)));
        // Guards against a narrow beam, which would pass the upper bound as well.
        float widest = 0.0f;
        for (const Particle& q : Live(p)) {
            const float off = engine::Angle(forward, q.position - apex);
            EXPECT_LE(off, c.angle + 0.05f);
            widest = std::max(widest, off);
        }
        EXPECT_GT(widest, c.angle * 0.9f) << "the cone is filled out to its side";
        engine::Object::DestroyImmediate(p.gameObject());
    }
}

TEST_F(ParticleScene, SpheresAndBoxesBearTheirParticlesInside) {
    ParticleSystem& ball = System(1.0f, false, 0.0f, 5.0f);
    ball.shape.type = engine::ParticleShapeType::Sphere;
    ball.shape.radius = 2.0f;
    ball.startSpeed = 1.0f;
    ball.Emit(300);
    float farthest = 0.0f;
    for (const Particle& q : Live(ball)) {
        EXPECT_LE(glm::length(q.position), 2.0f + 1e-4f);
        EXPECT_GE(engine::Dot(q.velocity, q.position), 0.0f) << "leaves outwards";
        farthest = std::max(farthest, glm::length(q.position));
    }
    EXPECT_GT(farthest, 1.5f);

    ParticleSystem& box = System(1.0f, false, 0.0f, 5.0f);
    box.shape.type = engine::ParticleShapeType::Box;
    // Full edge lengths, so the local offsets reach 2 in x and 1 in y. The turn puts local x on
    // world z and leaves y alone, which is why the limits below are 2 for z and 1 for y.
    box.shape.boxSize = Vector3(4.0f, 2.0f, 0.0f);
    box.transform().SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));  // faces +x
    box.Emit(300);
    for (const Particle& q : Live(box)) {
        EXPECT_NEAR(q.position.x, 0.0f, 1e-4f) << "a flat box across forward";
        EXPECT_LE(std::abs(q.position.z), 2.0f + 1e-4f);
        EXPECT_LE(std::abs(q.position.y), 1.0f + 1e-4f);
        EXPECT_NEAR(q.velocity.x, 5.0f, 1e-4f);
    }
}

TEST_F(ParticleScene, ColourAndSizeFollowTheirCurvesToTheEndKey) {
    ParticleSystem& p = System(1.0f, false, 0.0f, 1.0f);
    p.startColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    p.startSize = 2.0f;
    // Keys out of order on purpose: they are taken by their times.
    p.colorOverLifetime = {{1.0f, Color{1.0f, 0.0f, 0.0f, 0.0f}}, {0.0f, Color{1.0f, 1.0f, 0.0f, 1.0f}}};
    // Factors on startSize, not sizes: half-way the factor is 0.625 and the size 2 * 0.625 = 1.25.
    p.sizeOverLifetime = {{0.0f, 1.0f}, {1.0f, 0.25f}};
    p.Emit(1);
    ExpectColor(Live(p)[0].color, Color{1.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(Live(p)[0].size, 2.0f);
    harness.Step(0.5f);
    ExpectColor(Live(p)[0].color, Color{1.0f, 0.5f, 0.0f, 0.5f});
    EXPECT_NEAR(Live(p)[0].size, 1.25f, 1e-4f);
    // Stops at 0.999 of a 1 s lifetime: a full second would kill the particle before its last
    // colour could be read.
    harness.Step(0.499f);
    ASSERT_EQ(p.particleCount(), 1);
    ExpectColor(Live(p)[0].color, Color{1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(Live(p)[0].size, 0.5f, 0.01f);
    // A start colour tints the whole curve.
    EXPECT_EQ(engine::Evaluate(p.colorOverLifetime, 2.0f).a, 0.0f) << "held after the last key";
    EXPECT_EQ(engine::Evaluate(std::vector<engine::ColorKey>{}, 0.3f), Color{}) << "no keys: white";
}

TEST_F(ParticleScene, ABurstEmitsItsCountOncePerCycle) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "one-shot");
        ParticleSystem& p = System(1.0f, loop, 0.0f, 10.0f);
        p.bursts = {{0.0f, 20}, {0.5f, 5}};
        p.Play();
        // Each cycle adds 20 at its start and 5 half-way. Step 4 reaches 1.0 s, where the loop
        // wraps and fires the first burst again: 25 + 20 = 45, then 50 at 1.5 s and 70 at 2.0 s.
        // The 10 s lifetime outlasts the test, so counts never fall, and 0.25 adds up without
        // rounding.
        const int looped = loop ? 45 : 25;
        const int expected[] = {20, 25, 25, looped, looped, loop ? 50 : 25, loop ? 50 : 25, loop ? 70 : 25};
        for (int want : expected) {
            harness.Step(0.25f);
            EXPECT_EQ(p.particleCount(), want);
        }
        engine::Object::DestroyImmediate(p.gameObject());
    }
}

TEST_F(ParticleScene, WorldSpaceLeavesParticlesBehindAMovingEmitter) {
    using Space = ParticleSystem::Space;
    for (Space space : {Space::World, Space::Local}) {
        SCOPED_TRACE(space == Space::World ? "world" : "local");
        ParticleSystem& p = System(1.0f, false, 0.0f, 5.0f);
        p.simulationSpace = space;
        p.startSpeed = 1.0f;  // along forward, +z
        p.Emit(1);
        harness.Step(1.0f);
        // The particle has gone 1 unit along +z. In world space it carries on to (0, 0, 2); in
        // local space its offset of 2 along forward is carried to the new pose, 10 + 2 = 12 on x.
        p.transform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
        p.transform().SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));  // forward becomes +x
        harness.Step(1.0f);
        const Particle q = Live(p)[0];
        if (space == Space::World) {
            EXPECT_NEAR(glm::distance(q.position, Vector3(0.0f, 0.0f, 2.0f)), 0.0f, 1e-4f);
        } else {
            EXPECT_NEAR(glm::distance(q.position, Vector3(12.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
            EXPECT_NEAR(q.velocity.x, 1.0f, 1e-4f) << "turned with the emitter";
        }
        engine::Object::DestroyImmediate(p.gameObject());
    }
}

TEST_F(ParticleScene, GravityPullsAlongTheWorldsDownInEitherSpace) {
    using Space = ParticleSystem::Space;
    for (Space space : {Space::World, Space::Local}) {
        SCOPED_TRACE(space == Space::World ? "world" : "local");
        ParticleSystem& p = System(1.0f, false, 0.0f, 5.0f);
        p.simulationSpace = space;
        p.startSpeed = 0.0f;
        p.gravity = Vector3(0.0f, -10.0f, 0.0f);
        // Pitched so that the emitter's own down is the world's -z; gravity applied in local axes
        // without turning it would show as a velocity along z.
        p.transform().SetRotation(engine::Euler(90.0f, 0.0f, 0.0f));
        p.Emit(1);
        harness.StepFrames(10, 0.1f);
        const Particle q = Live(p)[0];
        EXPECT_NEAR(glm::distance(q.velocity, Vector3(0.0f, -10.0f, 0.0f)), 0.0f, 1e-3f);
        // The exact fall after 1 s is 5 units. Ten steps give 4.5 or 5.5 depending on whether
        // position or velocity is advanced first, and both pass.
        EXPECT_LT(q.position.y, -4.0f);
        engine::Object::DestroyImmediate(p.gameObject());
    }
}

TEST_F(ParticleScene, StartSpeedAndRotationAreDrawnFromTheirRanges) {
    ParticleSystem& p = System(1.0f, false, 0.0f, 5.0f);
    p.startSpeed = 2.0f;
    p.startSpeedMax = 6.0f;
    p.startRotation = {-45.0f, 45.0f};
    // Equal ends fix the rate, so 0.5 s turns a particle by 45 degrees whatever its start angle.
    p.rotationSpeed = {90.0f, 90.0f};
    p.Emit(200);
    float slowest = 1e9f;
    float fastest = 0.0f;
    for (const Particle& q : Live(p)) {
        const float speed = glm::length(q.velocity);
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 6.0f + 1e-4f);
        EXPECT_GE(q.rotation, -45.0f);
        EXPECT_LE(q.rotation, 45.0f);
        slowest = std::min(slowest, speed);
        fastest = std::max(fastest, speed);
    }
    EXPECT_GT(fastest - slowest, 3.0f) << "spread over the range";
    const float before = Live(p)[0].rotation;
    harness.Step(0.5f);
    EXPECT_NEAR(Live(p)[0].rotation, before + 45.0f, 1e-3f);
}

TEST_F(ParticleScene, LayoutSetsTheLookOfAnEffect) {
    // A range may be given as a pair or a single number: the startSpeed pair fills startSpeed and
    // startSpeedMax, while the plain 30 for rotationSpeed still lands in a range.
    auto tmpl = engine::Template::Parse(R"({"name": "Heal", "components": [{"type": "ParticleSystem",
        "fields": {"startSpeed": [2, 4], "startColor": [0.2, 1, 0.4, 1], "startSize": 3,
                   "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}],
                   "sizeOverLifetime": [{"time": 1, "size": 0.5}], "shape": "Cone", "angle": 25, "radius": 1.5,
                   "boxSize": [1, 2, 3], "gravity": [0, -5, 0], "startRotation": [0, 360],
                   "rotationSpeed": 30, "simulationSpace": "Local", "blend": "Alpha",
                   "bursts": [{"time": 0, "count": 12}]}}]})",
                                        "Heal");
    ASSERT_NE(tmpl, nullptr);
    engine::GameObject* go = engine::Object::Instantiate(*tmpl);
    ASSERT_NE(go, nullptr);
    auto* p = go->GetComponent<ParticleSystem>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->startSpeed, 2.0f);
    EXPECT_EQ(p->startSpeedMax, 4.0f);
    EXPECT_EQ(p->startColor, (Color{0.2f, 1.0f, 0.4f, 1.0f}));
    EXPECT_EQ(p->startSize, 3.0f);
    ASSERT_EQ(p->colorOverLifetime.size(), 2u);
    EXPECT_EQ(p->colorOverLifetime[1].color.a, 0.0f);
    ASSERT_EQ(p->sizeOverLifetime.size(), 1u);
    EXPECT_EQ(p->shape.type, engine::ParticleShapeType::Cone);
    EXPECT_EQ(p->shape.angle, 25.0f);
    EXPECT_EQ(p->shape.radius, 1.5f);
    EXPECT_EQ(p->shape.boxSize, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(p->gravity, Vector3(0.0f, -5.0f, 0.0f));
    EXPECT_EQ(p->startRotation.max, 360.0f);
    EXPECT_EQ(p->rotationSpeed.min, 30.0f);
    EXPECT_EQ(p->simulationSpace, ParticleSystem::Space::Local);
    EXPECT_EQ(p->blend, ParticleSystem::Blend::Alpha);
    ASSERT_EQ(p->bursts.size(), 1u);
    EXPECT_EQ(p->bursts[0].count, 12);
    // A copy of the live system keeps the look.
    engine::GameObject* copy = engine::Object::Instantiate(*go);
    auto* c = copy->GetComponent<ParticleSystem>();
    EXPECT_EQ(c->shape.radius, 1.5f);
    EXPECT_EQ(c->startSpeedMax, 4.0f);
    EXPECT_EQ(c->bursts.size(), 1u);
}

}  // namespace
