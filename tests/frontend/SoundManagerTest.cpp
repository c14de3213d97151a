/*
 * Drives the sound manager frame by frame and checks what the audio recorder noted: source, clip,
 * place and time. A test that plays something builds one manager, calls it, steps the harness and
 * then reads audio().plays(). Interface sounds share one source, positional sounds get short-lived
 * objects of their own, and music repeats on a separate source after random waits. A request whose
 * clip is null or unknown must start nothing.
 */
#include "data/Global.h"
#include "data/RoomData.h"
#include "engine/core/Random.h"
#include "engine/platform/LogCapture.h"
#include "frontend/sound/SoundManager.h"
#include "tests/frontend/FrontendTestSupport.h"

using frontendtest::FrontendTest;

namespace {

class SoundManagerTest : public FrontendTest {
  protected:
    SoundManager& MakeManager() {
        engine::GameObject* go = Make(frontendtest::kSoundManager, "SoundManager");
        EXPECT_NE(go, nullptr);
        return *go->GetComponent<SoundManager>();
    }
    // CurrentGameType is static and the music test sets it, so it is cleared to keep that room
    // type out of the next test.
    ~SoundManagerTest() override { RoomData::CurrentGameType = nullptr; }
};

TEST_F(SoundManagerTest, InstanceLooksAgainOnceTheKnownManagerIsGone) {
    SoundManager& first = MakeManager();
    EXPECT_EQ(SoundManager::Instance(), &first);
    engine::Object::DestroyImmediate(first.gameObject());
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    SoundManager& second = MakeManager();
    EXPECT_EQ(SoundManager::Instance(), &second);
}

TEST_F(SoundManagerTest, InterfaceSoundsShareOneFlatSourceSoTheLaterCutsTheEarlier) {
    SoundManager& sound = MakeManager();
    sound.UIPlay(ESound::Click);
    sound.UIPlay(ESound::PopWindow);
    harness_.Step();
    const auto& plays = audio().plays();
    ASSERT_EQ(plays.size(), 2u);
    // Both plays are recorded on uiAs, so starting PopWindow replaces Click there; music has
    // another source and is not cut by interface sounds.
    EXPECT_EQ(plays[0].source, plays[1].source);
    EXPECT_EQ(plays[0].source, sound.uiAs->GetInstanceID());
    EXPECT_NE(sound.uiAs->GetInstanceID(), sound.bgAudioSource->GetInstanceID());
    EXPECT_FALSE(plays[1].positional);
    EXPECT_EQ(sound.uiAs->clip->name(), "popwindow");
    EXPECT_TRUE(sound.uiAs->isPlaying());
}

TEST_F(SoundManagerTest, AnInterfaceSoundWithoutClipCutsTheOneBefore) {
    SoundManager& sound = MakeManager();
    // The key stays in the table with a null clip. Click must be sounding before the second call,
    // or there would be no stop to record.
    sound.soundData->data[ESound::PopWindow] = nullptr;
    sound.UIPlay(ESound::Click);
    harness_.Step();
    ASSERT_TRUE(sound.uiAs->isPlaying());
    engine::LogCapture log;
    sound.UIPlay(ESound::PopWindow);
    harness_.Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "sound PopWindow is null"));
    EXPECT_EQ(sound.uiAs->clip, nullptr);
    EXPECT_FALSE(sound.uiAs->isPlaying());
    EXPECT_EQ(audio().stops(), std::vector<engine::InstanceId>{sound.uiAs->GetInstanceID()});
}

TEST_F(SoundManagerTest, EveryTableValueHasItsClipAndTheStartUpSoundLoadsOnRequest) {
    SoundManager& sound = MakeManager();
    EXPECT_EQ(sound.soundData->data.size(), 14u);
    EXPECT_EQ(sound.soundData->data.count(ESound::InitScene), 0u);
    // Fifteen values are asked for and the table holds 14, so GetAudioClip must also serve a value
    // without an entry, as it does for InitScene.
    for (int v = 1; v <= 15; ++v) {
        const auto clip = sound.soundData->GetAudioClip(static_cast<ESound>(v));
        EXPECT_NE(clip, nullptr) << v;
    }
    EXPECT_EQ(sound.soundData->GetAudioClip(ESound::InitScene)->name(), "initsound");
    EXPECT_EQ(sound.soundData->GetAudioClip(ESound::Tmp)->name(), "bg");
}

TEST_F(SoundManagerTest, ValuesOutsideTheTableAreLoggedAndSilent) {
    SoundManager& sound = MakeManager();
    engine::LogCapture log;
    // An unknown value leaves an error from the lookup and another from the play; 99 is logged as
    // a number, 0 as None.
    sound.UIPlay(static_cast<ESound>(99));
    sound.Play(static_cast<ESound>(0), engine::Vector3(0.0f));
    harness_.Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cant GetAudioClip Type:99"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "sound 99 is null"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cant GetAudioClip Type:None"));
    EXPECT_TRUE(audio().plays().empty());
}

TEST_F(SoundManagerTest, APositionalSoundIsAOneShotObjectGoneAfterItsClip) {
    SoundManager& sound = MakeManager();
    const engine::Vector3 at(10.0f, 0.0f, -4.0f);
    sound.Play("thunder", at);
    sound.Play("no-such-clip", at);
    harness_.Step();
    const auto& plays = audio().plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].positional);
    EXPECT_EQ(plays[0].clip, "thunder");
    EXPECT_FLOAT_EQ(plays[0].position.x, 10.0f);
    EXPECT_FLOAT_EQ(plays[0].position.z, -4.0f);
    const float length = SoundData::CreateAudioClip("thunder")->length();
    auto oneShots = [] { return engine::GameObject::Find("OneShot") != nullptr; };
    EXPECT_TRUE(oneShots());
    // The object is still found about 0.1 s before its clip ends and is gone about 0.1 s after.
    harness_.StepSeconds(length - 0.1f, 0.05f);
    EXPECT_TRUE(oneShots());
    harness_.StepSeconds(0.2f, 0.05f);
    EXPECT_FALSE(oneShots());
}

TEST_F(SoundManagerTest, MusicStartsAfterTheSeededWaitRepeatsAndStaysOffAfterStop) {
    Global::Instance().InitGlobalData();
    RoomData::CurrentGameType = [] { return protoPB::GTCave; };
    SoundManager& sound = MakeManager();
    harness_.Step(0.05f);
    // The draws are made once to learn the waits, then the same seed is set again so PlayBg gets
    // the same numbers. Ranges and order must match the manager's: 5 to 12 first, then 5 to 15.
    engine::Random::Seed(7);
    const float firstWait = engine::Random::Range(5.0f, 12.0f);
    const float nextWait = engine::Random::Range(5.0f, 15.0f);
    engine::Random::Seed(7);
    const double start = harness_.engine().frameTime();
    sound.PlayBg();
    ASSERT_TRUE(sound.bPlayBgSound);
    // A third start would come at least 5 s after the second, so the extra 0.2 s admits exactly
    // two. Each wait can end up to a 0.05 s frame late, hence the wider tolerance for the second.
    harness_.StepSeconds(firstWait + nextWait + 0.2f, 0.05f);
    std::vector<double> starts;
    for (const auto& p : audio().plays()) {
        if (p.clip == "bg") starts.push_back(p.time - start);
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[0], firstWait, 0.06);
    EXPECT_NEAR(starts[1], firstWait + nextWait, 0.11);

    engine::LogCapture log;
    sound.StopBg();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "stop bgm"));
    EXPECT_FALSE(sound.bgAudioSource->isPlaying());
    audio().Clear();
    // Longer than two of the longest waits (2 x 15 s), so a loop that outlived StopBg would be
    // heard.
    harness_.StepSeconds(40.0f, 0.1f);
    EXPECT_TRUE(audio().plays().empty());
}

class SoundWithoutClipsTest : public FrontendTest {
  protected:
    SoundWithoutClipsTest() : FrontendTest(std::filesystem::path(KORVANE_TEST_DATA) / "session") {}
};

TEST_F(SoundWithoutClipsTest, AMissingClipIsLoggedAndPlaysNothing) {
    engine::GameObject& go = engine::GameObject::Create("SoundManager");
    SoundManager& sound = go.AddComponent<SoundManager>();
    // at() throws for an absent key, so this also shows that a missing clip leaves its entry in
    // place, holding null.
    EXPECT_EQ(sound.soundData->data.at(ESound::Click), nullptr);
    engine::LogCapture log;
    sound.UIPlay(ESound::Click);
    sound.Play(ESound::Heal, engine::Vector3(0.0f));
    harness_.Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "sound Click is null"));
    EXPECT_TRUE(audio().plays().empty());
}

}  // namespace
