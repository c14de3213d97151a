/*
 * Tests when sources start, stop and count as playing, against a headless backend that records
 * plays and stops instead of sounding them. The fixture owns the engine harness, installs the
 * audio system in it and hands out sources that share one clip. Tests move the game clock by
 * stepping frames, then compare isPlaying with what the recorder holds. Two further cases cover a
 * source built from a template and the position of the listener.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Core.h"
#include "engine/core/TestHarness.h"
#include "engine/platform/LogCapture.h"

using engine::AudioSource;
using engine::Vector3;

namespace {

class AudioScene : public ::testing::Test {
  protected:
    AudioScene() : system(engine::AudioSystem::Install(harness.engine())) {}

    // Turns playOnAwake off, so a recorded play comes from the test's own call.
    AudioSource& Source(const char* name, Vector3 at = Vector3(0.0f)) {
        auto& go = engine::GameObject::Create(name);
        go.transform().SetPosition(at);
        auto& s = go.AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = clip;
        return s;
    }
    const std::vector<engine::AudioPlay>& plays() { return system.recorder()->plays(); }

    // Must stay above system: members are built in declaration order, and system is bound to
    // something installed in this harness's engine.
    engine::TestHarness harness;
    engine::AudioSystem& system;
    // The timing tests count on this clip lasting 0.5 s.
    std::shared_ptr<engine::AudioClip> clip =
        std::make_shared<engine::AudioClip>("click", "Sounds/click", 1000, 1, 500);
};

TEST_F(AudioScene, APlayIsRecordedWithSourceClipPlaceAndTime) {
    // Moves the clock off zero first, so a play time of 1.0 can't be mistaken for a default. Steps
    // of 0.25 add up exactly in binary, which allows the strict comparison.
    harness.StepSeconds(1.0f, 0.25f);
    AudioSource& s = Source("trap", Vector3(3.0f, 0.0f, 4.0f));
    s.spatialBlend = 1.0f;
    s.Play();
    ASSERT_EQ(plays().size(), 1u);
    const engine::AudioPlay& p = plays()[0];
    EXPECT_EQ(p.source, s.GetInstanceID());
    EXPECT_EQ(p.clip, "click");
    EXPECT_EQ(p.clipPath, "Sounds/click");
    EXPECT_TRUE(p.positional);
    EXPECT_EQ(p.position, Vector3(3.0f, 0.0f, 4.0f));
    EXPECT_DOUBLE_EQ(p.time, 1.0);
}

TEST_F(AudioScene, IsPlayingEndsAfterTheClipLengthUnlessLooping) {
    AudioSource& once = Source("once");
    AudioSource& looped = Source("looped");
    looped.loop = true;
    once.Play();
    looped.Play();
    harness.StepFrames(4, 0.1f);  // 0.4 s of a 0.5 s clip
    EXPECT_TRUE(once.isPlaying());
    harness.StepFrames(1, 0.1f);
    EXPECT_FALSE(once.isPlaying());
    harness.StepFrames(20, 0.1f);
    EXPECT_TRUE(looped.isPlaying());
    looped.Stop();
    EXPECT_FALSE(looped.isPlaying());
    // The clip that ran out by itself leaves no stop record; just the explicit Stop of the looped
    // source does.
    EXPECT_EQ(system.recorder()->stops(), std::vector<engine::InstanceId>{looped.GetInstanceID()});
}

TEST_F(AudioScene, PlayDelayedStartsOnTheGameClock) {
    AudioSource& s = Source("effect");
    s.PlayDelayed(0.3f);
    EXPECT_TRUE(s.isPlaying()) << "a waiting source counts as playing";
    // Two frames reach 0.2 s, short of the 0.3 s delay. Two more reach 0.4 s, clearly past it, and
    // the play must still carry the time 0.3.
    harness.StepFrames(2, 0.1f);
    EXPECT_TRUE(plays().empty());
    harness.StepFrames(2, 0.1f);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_NEAR(plays()[0].time, 0.3, 1e-6);
    harness.StepFrames(3, 0.1f);  // 0.7 s: the clip ends at 0.3 + 0.5
    EXPECT_TRUE(s.isPlaying());
    // Now at 0.9 s, past the end at 0.8 s.
    harness.StepFrames(2, 0.1f);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioScene, StopBeforeADelayedStartCancelsIt) {
    AudioSource& s = Source("effect");
    s.PlayDelayed(0.2f);
    s.Stop();
    harness.StepFrames(5, 0.1f);
    EXPECT_TRUE(plays().empty());
    EXPECT_TRUE(system.recorder()->stops().empty()) << "nothing was sounding";
}

TEST_F(AudioScene, PlayingAgainCutsThePreviousSound) {
    AudioSource& ui = Source("ui");
    ui.Play();
    harness.StepFrames(2, 0.1f);
    ui.Play();
    EXPECT_EQ(plays().size(), 2u);
    EXPECT_EQ(system.recorder()->stops().size(), 1u);
    // At 0.6 s the first start would have ended at 0.5 s, but the second, made at 0.2 s, lasts
    // until 0.7 s.
    harness.StepFrames(4, 0.1f);
    EXPECT_TRUE(ui.isPlaying()) << "the length counts from the second start";
}

TEST_F(AudioScene, NothingToPlayIsALogLineNotAPlay) {
    engine::LogCapture log;
    AudioSource& empty = Source("empty");
    empty.clip = nullptr;
    empty.Play();
    EXPECT_FALSE(empty.isPlaying());
    AudioSource& hidden = Source("hidden");
    hidden.gameObject().SetActive(false);
    hidden.Play();
    EXPECT_FALSE(hidden.isPlaying());
    EXPECT_TRUE(plays().empty());
    // One warning for the missing clip and one for the inactive object.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

TEST_F(AudioScene, DeactivatingASourceSilencesIt) {
    AudioSource& walk = Source("walk");
    // Looping rules out a natural end, and no frame is stepped, so the silence must come from
    // SetActive itself.
    walk.loop = true;
    walk.Play();
    walk.gameObject().SetActive(false);
    EXPECT_FALSE(walk.isPlaying());
    EXPECT_EQ(system.recorder()->stops().size(), 1u);
}

TEST(AudioLayout, ASourcePlaysOnAwakeAtItsPlace) {
    engine::TestHarness harness(std::string(KORVANE_TEST_DATA) + "/media");
    auto& system = engine::AudioSystem::Install(harness.engine());
    auto tmpl = engine::Template::Parse(R"({"name": "boom", "position": [1, 2, 3], "components": [
        {"type": "AudioSource", "fields": {"clip": "Sounds/click", "loop": true, "spatialBlend": 1, "volume": 0.5}}]})",
                                        "boom");
    ASSERT_NE(tmpl, nullptr);
    engine::GameObject* go = engine::Object::Instantiate(*tmpl);
    ASSERT_NE(go, nullptr);
    // No frame has run yet: the play was made during Instantiate. It already carries the
    // template's position, loop and volume, so these have to be applied before the source awakes.
    const auto& plays = system.recorder()->plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "click");
    EXPECT_EQ(plays[0].file.filename(), "click.wav") << "a device backend can open the file";
    EXPECT_EQ(plays[0].position, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
}

TEST_F(AudioScene, TheListenerPlacementReachesTheBackend) {
    auto& cam = engine::GameObject::Create("camera");
    auto& listener = cam.AddComponent<engine::AudioListener>();
    auto& role = engine::GameObject::Create("role");
    role.transform().SetPosition(Vector3(7.0f, 0.0f, 0.0f));
    role.AddComponent<engine::AudioListener>();
    // Both listeners are enabled here, and the camera's, added first, is the one that counts. It
    // moves after the listener was added, so the position must be read later than at creation.
    cam.transform().SetPosition(Vector3(0.0f, 100.0f, 0.0f));
    harness.Step();
    EXPECT_EQ(system.recorder()->listenerPosition(), Vector3(0.0f, 100.0f, 0.0f));
    // The hub switches the camera's listener off and gives the role one.
    listener.SetEnabled(false);
    harness.Step();
    EXPECT_EQ(system.recorder()->listenerPosition(), Vector3(7.0f, 0.0f, 0.0f));
}

}  // namespace
