/*
 * Builds effects by hand from particle systems, sounds and a blade, plays them for measured times
 * and checks what is left. The general effect is tested for its lifetime, delayed sounds and
 * choice of ground plane, the sword effect for its timed steps, and the homing effect for steering
 * particles into a target. AddSystem and AddSound prepare silent, stopped parts, so playback
 * starts when a test asks for it. Effects can destroy their own object, so tests that wait for the
 * end watch it through a handle.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/LogCapture.h"
#include "tests/world/MatchTestSupport.h"
#include "world/effects/AttackEffect.h"
#include "world/effects/NeedPlaneEffect.h"
#include "world/effects/ParticleEffect.h"
#include "world/effects/SwordTactics.h"

using namespace matchtest;

namespace {

// Clearing playOnAwake comes too late for a system that starts on being added, hence the Stop as
// well. Duration and looping are set after that, while nothing is running.
engine::ParticleSystem& AddSystem(engine::GameObject& go, float duration, bool loop, bool collide = false) {
    auto& system = go.AddComponent<engine::ParticleSystem>();
    system.playOnAwake = false;
    system.Stop();  // it started when it was added
    system.duration = duration;
    system.loop = loop;
    system.collision.enabled = collide;
    return system;
}

engine::AudioSource& AddSound(engine::GameObject& go) {
    auto& source = go.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.clip = engine::Resources::Load<engine::AudioClip>("Sounds/heal");
    return source;
}

class EffectTest : public MatchTest {};

TEST_F(EffectTest, AnEffectEndsWithItsSystemUnlessItLoopsAndWithItsLastSoundWithoutOne) {
    EnterMatch();
    const float clip = engine::Resources::Load<engine::AudioClip>("Sounds/heal")->length();
    ASSERT_GT(clip, 0.0f);
    const struct {
        const char* name;
        int system;  // 0 none, 1 one-shot of 2 s, 2 looping
        bool sound;
        float gone;  // seconds after Play; < 0: stays
    } cases[] = {{"one-shot", 1, false, 2.0f},
                 {"looping", 2, false, -1.0f},
                 {"sound only", 0, true, clip},
                 {"nothing at all", 0, false, 0.0f}};
    for (const auto& c : cases) {
        engine::GameObject& go = engine::GameObject::Create(c.name);
        if (c.system > 0) AddSystem(go, 2.0f, c.system == 2);
        if (c.sound) AddSound(go);
        // The effect removes its own object when it ends, so the test asks the handle and does not
        // touch go again after stepping.
        engine::Handle<engine::GameObject> held(go);
        ParticleEffect::PlayOn(go);
        if (c.gone > 0.0f) {
            // For the 2 s one-shot this stops at 1.9 s, still alive, and the next call adds 2.1 s,
            // well past the end. An effect with nothing to play has no time before its end to look
            // at, and a looping one has no end, so both skip this check.
            harness_.StepSeconds(c.gone - 0.1f, kFrame);
            EXPECT_TRUE(held.IsAlive()) << c.name;
        }
        harness_.StepSeconds(std::max(c.gone, 0.0f) + 0.1f, kFrame);
        EXPECT_EQ(held.IsAlive(), c.gone < 0.0f) << c.name;
        // A looping effect does not end by itself and would otherwise run on into the next case.
        if (held.IsAlive()) engine::Object::DestroyImmediate(*held.Get());
    }
}

TEST_F(EffectTest, ASystemOnAChildIsTheOneThatPlays) {
    EnterMatch();
    engine::GameObject& go = engine::GameObject::Create("Effect");
    engine::GameObject& child = engine::GameObject::Create("Sparks");
    child.transform().SetParent(&go.transform());
    // The root has no system of its own, so PlayOn has to search the children to find this one.
    engine::ParticleSystem& system = AddSystem(child, 1.0f, false);
    ParticleEffect& effect = ParticleEffect::PlayOn(go);
    EXPECT_EQ(effect.Particle(), &system);
    EXPECT_TRUE(system.isPlaying());
}

TEST_F(EffectTest, ListedSoundsStartAfterTheirDelaysAndTheOwnSourceStaysSilent) {
    EnterMatch();
    engine::GameObject& go = engine::GameObject::Create("Effect");
    AddSystem(go, 3.0f, false);
    engine::AudioSource& own = AddSound(go);
    engine::GameObject& a = engine::GameObject::Create("A");
    engine::GameObject& b = engine::GameObject::Create("B");
    a.transform().SetParent(&go.transform());
    b.transform().SetParent(&go.transform());
    engine::AudioSource& first = AddSound(a);
    engine::AudioSource& second = AddSound(b);
    // The component is added by hand because PlayOn would start it before the sound list could be
    // filled.
    auto& effect = go.AddComponent<ParticleEffect>();
    effect.soundList = {{&first, 0.0f}, {&second, 0.5f}};
    effect.Play();
    harness_.StepSeconds(0.24f, kFrame);
    EXPECT_GT(first.time(), 0.2f);
    EXPECT_LE(second.time(), 0.0f);
    // 0.74 s have passed since Play, so the sound delayed by 0.5 s has run for about 0.24 s; the
    // tolerance allows for starting on a whole frame.
    harness_.StepSeconds(0.5f, kFrame);
    EXPECT_NEAR(second.time(), 0.24f, 0.03f);
    // The object's own source has a clip and could play, but a list of sounds takes its place.
    EXPECT_FALSE(own.isPlaying());
}

// A plain effect gets the ground only if its system collides and has no plane yet. An effect that
// needs the plane gets it in either case, even over a preset one. The last row leaves out Init,
// and the effect must find the match in the scene.
TEST_F(EffectTest, TheGroundPlaneGoesOnlyWhereTheRulesSay) {
    GameScene& hub = EnterMatch();
    ASSERT_NE(hub.MainPlane.Get(), nullptr);
    engine::Transform* ground = &hub.MainPlane.Get()->transform();
    engine::Transform& preset = engine::GameObject::Create("Preset").transform();
    const struct {
        const char* name;
        bool needPlane;
        bool collide;
        bool presetPlane;
        bool known;  // the effect is given the match
        engine::Transform* plane;
    } cases[] = {
        {"colliding, unset", false, true, false, true, ground},
        {"colliding, preset", false, true, true, true, &preset},
        {"not colliding", false, false, false, true, nullptr},
        {"needs the plane, preset", true, true, true, true, ground},
        {"needs the plane, not colliding", true, false, false, true, ground},
        {"not initialised takes the scene's match", false, true, false, false, ground},
    };
    for (const auto& c : cases) {
        engine::GameObject& go = engine::GameObject::Create(c.name);
        engine::ParticleSystem& system = AddSystem(go, 1.0f, false, c.collide);
        if (c.presetPlane) system.collision.SetPlane(0, &preset);
        ParticleEffect* effect = nullptr;
        if (c.needPlane) {
            auto& need = go.AddComponent<NeedPlaneEffect>();
            need.effect = &system;
            effect = &need;
        } else {
            effect = &go.AddComponent<ParticleEffect>();
        }
        if (c.known) effect->Init(nullptr, &hub);
        effect->Play();
        EXPECT_EQ(system.collision.GetPlane(0), c.plane) << c.name;
    }
}

// Same setup as the colliding, unset row above, but with a bare harness and no match to take a
// ground from. The missing plane must not keep the system from playing.
TEST(EffectWithoutMatchTest, AnEffectOutsideAMatchLeavesThePlaneUnset) {
    engine::TestHarness harness;
    engine::GameObject& go = engine::GameObject::Create("Effect");
    engine::ParticleSystem& system = AddSystem(go, 1.0f, false, true);
    ParticleEffect::PlayOn(go);
    EXPECT_EQ(system.collision.GetPlane(0), nullptr);
    EXPECT_TRUE(system.isPlaying());
}

class SwordTacticsTest : public MatchTest {
  protected:
    // Plain pointers, good only until the effect destroys its object; a test that steps past the
    // end needs a handle to the object.
    struct Parts {
        SwordTactics* tactics;
        engine::GameObject* blade;
        engine::ParticleSystem* system;
    };
    Parts Make() {
        engine::GameObject& go = engine::GameObject::Create("SwordEffect");
        engine::GameObject& blade = engine::GameObject::Create("Blade");
        blade.transform().SetParent(&go.transform());
        // The blade starts at height 8, so a rise of 48 ends at 56.
        blade.transform().SetPosition(engine::Vector3(0, 8, 0));
        engine::GameObject& burst = engine::GameObject::Create("Burst");
        burst.transform().SetParent(&go.transform());
        engine::ParticleSystem& system = AddSystem(burst, 1.0f, false);
        auto& tactics = go.AddComponent<SwordTactics>();
        tactics.sword = &blade;
        tactics.effect = &system;
        return {&tactics, &blade, &system};
    }
};

TEST_F(SwordTacticsTest, TheTurnEndsAtTheFourthStepTheRiseAtTheSeventhThenTheEffectPlays) {
    GameScene& hub = EnterMatch();
    Parts p = Make();
    engine::Handle<engine::GameObject> held(p.tactics->gameObject());
    // Taken before Play, because the first step already begins to turn the blade and its forward
    // would no longer be the starting one.
    const engine::Quaternion turned = engine::LookRotation(-p.blade->transform().forward());
    p.tactics->Init(nullptr, &hub);
    // Steps are 0.05 s apart, so at 20 frames a second one frame gives one step. With the first at
    // time 0, step n falls at (n - 1) * 0.05 s, which puts the seventh at 0.3 s.
    const float dt = 1.0f / 20.0f;
    p.tactics->Play();                                  // the first step comes at once
    EXPECT_FLOAT_EQ(p.tactics->MoveToHeight(), 48.0f);  // no owner: a pawn's 16
    harness_.StepFrames(2, dt);                         // third step
    EXPECT_GT(engine::Angle(p.blade->transform().rotation(), turned), 1.0f);
    harness_.StepFrames(1, dt);  // fourth
    EXPECT_LT(engine::Angle(p.blade->transform().rotation(), turned), 0.01f);
    harness_.StepFrames(2, dt);  // sixth
    EXPECT_LT(p.blade->transform().position().y, 8.0f + 48.0f - 1.0f);
    EXPECT_FALSE(p.system->isPlaying());
    harness_.StepFrames(1, dt);  // seventh, 0.3 s after Play
    EXPECT_NEAR(p.blade->transform().position().y, 56.0f, 1e-3f);
    EXPECT_TRUE(p.system->isPlaying());
    EXPECT_EQ(p.system->collision.GetPlane(0), &hub.MainPlane.Get()->transform());
    // The burst lasts 1 s from the seventh step, after which the whole effect object must be gone.
    harness_.StepSeconds(1.1f, dt);
    EXPECT_FALSE(held.IsAlive());
}

// At 144 frames a second, one step per frame would be finished after seven frames, about 0.05 s.
// The effect must still be waiting after 0.251 s and have started by 0.301 s, just past the
// seventh call at 0.3 s.
TEST_F(SwordTacticsTest, TheStepsDoNotFollowTheFrameRate) {
    EnterMatch();
    Parts p = Make();
    p.tactics->Play();
    harness_.StepSeconds(0.251f, 1.0f / 144.0f);  // calls at 0, 0.05, ..., 0.25: six
    EXPECT_FALSE(p.system->isPlaying());
    harness_.StepSeconds(0.05f, 1.0f / 144.0f);
    EXPECT_TRUE(p.system->isPlaying());
}

class AttackEffectTest : public MatchTest {};

TEST_F(AttackEffectTest, ParticlesHomeInAndDieWithinTheTargetsWidth) {
    EnterMatch();
    engine::GameObject& go = engine::GameObject::Create("Homing");
    engine::ParticleSystem& system = AddSystem(go, 5.0f, true);
    system.startSpeed = 50.0f;  // one unit per 1/50 s step
    // With nothing emitted, the two particles set by hand are the only ones to count.
    system.emissionRate = 0.0f;
    auto& homing = go.AddComponent<AttackEffect>();
    engine::GameObject& target = engine::GameObject::Create("Target");
    target.transform().SetPosition(engine::Vector3(10, 0, 0));
    std::vector<engine::Particle> start(2);
    // One step moves it from 8.5 to 9.5, which is 0.5 from the target at 10 and inside the width
    // of 1, so it dies. The other goes from 0 to 1 and lives on.
    start[0].position = engine::Vector3(8.5f, 0, 0);  // within 1 after one step
    start[1].position = engine::Vector3(0, 0, 0);
    // A lifetime far longer than the test, so a particle that disappears was removed by the homing
    // and not by age.
    for (auto& q : start) q.remainingLifetime = 5.0f;
    Step();
    homing.SetTarget(&target, 1.0f);
    system.SetParticles(start);
    Step();
    std::vector<engine::Particle> live;
    ASSERT_EQ(system.GetParticles(live), 1);
    EXPECT_NEAR(live[0].position.x, 1.0f, 0.05f);
}

// Having no target is a normal state: the particle must survive the steps, and no error may be
// logged.
TEST_F(AttackEffectTest, WithoutATargetTheParticlesFlyOn) {
    EnterMatch();
    engine::GameObject& go = engine::GameObject::Create("Homing");
    engine::ParticleSystem& system = AddSystem(go, 5.0f, true);
    system.emissionRate = 0.0f;
    go.AddComponent<AttackEffect>();
    std::vector<engine::Particle> start(1);
    start[0].remainingLifetime = 5.0f;
    system.SetParticles(start);
    engine::LogCapture log;
    Step(3);
    std::vector<engine::Particle> live;
    EXPECT_EQ(system.GetParticles(live), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
