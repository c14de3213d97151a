/*
 * Pushes key, text and pointer events into the input system, advances the engine by one frame and
 * checks what the static Input queries report. A pushed event shows in those queries after the
 * next Step; the went-down and typed-text readings last for that single frame, while a held key
 * carries over. The order is therefore push, Step, query, and a further Step ends the one-off
 * readings.
 */
#include <gtest/gtest.h>

#include "engine/core/TestHarness.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace engine::test {
namespace {

class InputTest : public ::testing::Test {
  protected:
    InputTest() : input_(InputSystem::Of(harness_.engine())) {}
    void Step() { harness_.Step(1.0f / 60.0f); }

    // Declared before input_, because members are initialised in declaration order and input_ is
    // bound to the system of this harness's engine.
    TestHarness harness_;
    InputSystem& input_;
};

TEST_F(InputTest, KeyWentDownOnlyInTheFrameItWasPressed) {
    input_.PushKeyDown(KeyCode::T);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::T));
    EXPECT_TRUE(Input::GetKey(KeyCode::T));
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::T));
    EXPECT_TRUE(Input::GetKey(KeyCode::T));

    input_.PushKeyDown(KeyCode::T);  // auto-repeat of a held key
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::T));

    input_.PushKeyUp(KeyCode::T);
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::T));
    EXPECT_FALSE(Input::GetKey(KeyCode::T));
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameStillCountsAsWentDown) {
    input_.PushKeyDown(KeyCode::F4);
    input_.PushKeyUp(KeyCode::F4);
    input_.PushKeyDown(KeyCode::W);
    input_.PushKeyDown(KeyCode::E);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F4));
    EXPECT_FALSE(Input::GetKey(KeyCode::F4));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::T));
}

TEST_F(InputTest, KeysSeenByComponentsInTheFrameTheyArrive) {
    // Polled from Update, the way game code reads keys.
    struct Poller : Component {
        int downs = 0;
        void Update() override { downs += Input::GetKeyDown(KeyCode::W) ? 1 : 0; }
    };
    auto& poller = GameObject::Create("Poller").AddComponent<Poller>();
    Step();
    input_.PushKeyDown(KeyCode::W);
    Step();
    // W is still held here, so a count of 1 shows the press was seen in a single frame.
    Step();
    EXPECT_EQ(poller.downs, 1);
}

TEST_F(InputTest, TypedTextAndPointerPositionAreKeptForTheFrame) {
    input_.PushText("名");
    input_.PushText("字");
    input_.PushPointerDown({10, 20});
    input_.PushPointerMove({30, 40});
    Step();
    EXPECT_EQ(Input::inputString(), "名字");
    EXPECT_EQ(Input::pointerPosition(), Vector2(30, 40));
    EXPECT_TRUE(input_.anyPointerPressed());
    Step();
    EXPECT_EQ(Input::inputString(), "");
}

// Uses plain TEST, because the InputTest fixture calls InputSystem::Of in its constructor and the
// readings must stay empty without that.
TEST(InputWithoutModuleTest, PollingWithoutAnInputModuleReadsNothing) {
    TestHarness harness;
    harness.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F4));
    EXPECT_EQ(Input::inputString(), "");
}

}  // namespace
}  // namespace engine::test
