/*
 * Checks that a logo animation that has played through raises bLogoAnimeDone on InitScene, and
 * does so a single time. One test lets the real animator run on the simulated clock; the other
 * hands animator states straight to a behaviour to reach a second loop. The sound manager is made
 * before the entry object, whose logo plays a sound in its first frame.
 */
#include "engine/anim/Animator.h"
#include "frontend/loading/LogoAnimeBehaviour.h"
#include "net/InitScene.h"
#include "tests/frontend/FrontendTestSupport.h"

using frontendtest::FrontendTest;

namespace {

constexpr const char* kEntry = R"({"name": "Entry", "components": [{"type": "InitScene"}],
  "children": [{"name": "Logo", "components": [
    {"type": "Animator", "fields": {"controller": "Prefab/UI/Logo/LogoController"}}]}]})";

class LogoAnimeBehaviourTest : public FrontendTest {
  protected:
    void SetUp() override {
        ClientHooks::InitGlobalData = nullptr;
        Make(frontendtest::kSoundManager, "SoundManager");
        entry_ = Make(kEntry, "Entry");
        ASSERT_NE(entry_, nullptr);
        init_ = entry_->GetComponent<InitScene>();
        animator_ = entry_->GetComponentInChildren<engine::Animator>();
        ASSERT_NE(animator_, nullptr);
    }
    engine::GameObject* entry_ = nullptr;
    InitScene* init_ = nullptr;
    engine::Animator* animator_ = nullptr;
};

TEST_F(LogoAnimeBehaviourTest, TheLogoPlaysTheStartUpSoundAndReportsOnceItHasPlayedThrough) {
    harness_.Step(0.05f);
    EXPECT_EQ(Played(), std::vector<std::string>{"initsound"});
    const float length = animator_->GetCurrentAnimatorStateInfo().length;
    // With the first 0.05 s this stops 0.05 s short of the clip's end; the next 0.2 s pass it.
    harness_.StepSeconds(length - 0.1f, 0.05f);
    EXPECT_FALSE(init_->bLogoAnimeDone);
    harness_.StepSeconds(0.2f, 0.05f);
    EXPECT_TRUE(init_->bLogoAnimeDone);
}

TEST_F(LogoAnimeBehaviourTest, ALoopingLogoIsReportedOnlyOnce) {
    LogoAnimeBehaviour behaviour;
    engine::AnimatorStateInfo state;
    state.loop = true;
    state.normalizedTime = 0.99f;
    behaviour.OnStateUpdate(*animator_, state);
    EXPECT_FALSE(init_->bLogoAnimeDone);
    state.normalizedTime = 1.0f;
    behaviour.OnStateUpdate(*animator_, state);
    EXPECT_TRUE(init_->bLogoAnimeDone);
    // Lowering the flag by hand makes a second report visible. At 2.0 a second pass has ended, but
    // isAnimeDone remembers the first.
    init_->bLogoAnimeDone = false;
    state.normalizedTime = 2.0f;
    behaviour.OnStateUpdate(*animator_, state);
    EXPECT_FALSE(init_->bLogoAnimeDone);
    EXPECT_TRUE(behaviour.isAnimeDone);
}

}  // namespace
