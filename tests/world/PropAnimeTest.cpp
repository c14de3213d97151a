/*
 * Checks timed motion in the game world by advancing the harness clock and reading transforms:
 * props that bob, gold that turns, and the fall of a newly spawned prop. Each test enters a match,
 * creates its object and steps to a moment just before or after an expected change. The motions
 * advance in calls a tenth of a second apart, so the step lengths are chosen to fall between
 * calls. The last test needs no clock and covers how a point gets its id.
 */
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "tests/world/MatchTestSupport.h"
#include "world/props/Gold.h"
#include "world/props/MapPropComp.h"
#include "world/props/PointTarget.h"
#include "world/props/UpDownProp.h"

using namespace matchtest;

namespace {

class PropAnimeTest : public MatchTest {
  protected:
    // The object stands at its height before T is added, so T does not see it anywhere else.
    template <class T>
    T& Make(const char* name, float y) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.AddComponent<engine::BoxCollider>().SetSize(engine::Vector3(4, 4, 4));
        go.transform().SetPosition(engine::Vector3(0, y, 0));
        return go.AddComponent<T>();
    }
};

// The heights of a bob every 1/6 s of game time, a whole number of frames
// at both 30 and 144 frames a second.
std::vector<float> BobTrace(engine::TestHarness& h, UpDownProp& bob, int fps, int samples) {
    std::vector<float> out;
    for (int i = 0; i < samples; ++i) {
        // The division is in whole numbers: 30 gives 5 frames and 144 gives 24, each 1/6 s. A rate
        // that 6 does not divide would be cut short and drift away from the other trace.
        h.StepFrames(fps / 6, 1.0f / static_cast<float>(fps));
        out.push_back(bob.transform().position().y);
    }
    return out;
}

TEST_F(PropAnimeTest, ABobBetweenSixAndNineIsTheSameAtThirtyAndAHundredFortyFourFramesASecond) {
    EnterMatch();
    std::vector<std::vector<float>> traces;
    for (int fps : {30, 144}) {
        UpDownProp& bob = Make<UpDownProp>("Bob", 6.0f);
        traces.push_back(BobTrace(harness_, bob, fps, 25));
        // The first bob is removed before the next is made, so the two runs share a match but not
        // an object.
        engine::Object::DestroyImmediate(bob.gameObject());
    }
    // Both start outside the bob's range, so the first sample replaces them.
    float low = 100, high = -100;
    for (std::size_t i = 0; i < traces[0].size(); ++i) {
        // The two starts differ by less than a frame, so a call may land in
        // the sample either side; the bob itself goes step for step.
        EXPECT_NEAR(traces[0][i], traces[1][i], 0.55f) << i;
        for (const auto& trace : traces) {
            low = std::min(low, trace[i]);
            high = std::max(high, trace[i]);
        }
    }
    EXPECT_FLOAT_EQ(low, 6.0f);
    EXPECT_FLOAT_EQ(high, 9.0f);
    // Thirty-two calls by 4 1/6 s at either rate: up, down, up, down, up, then two down.
    EXPECT_NEAR(traces[0].back(), 9.0f - 2 * 0.54f, 1e-4f);
    // The last sample, at about 4.17 s, lies between the calls at 4.1 s and 4.2 s, so both rates
    // have made the same number of calls and the tolerance can be far tighter than above.
    EXPECT_NEAR(traces[1].back(), traces[0].back(), 1e-4f);
}

TEST_F(PropAnimeTest, ABobWaitsASecondThenTakesSixStepsEachWayAndReverses) {
    EnterMatch();
    UpDownProp& bob = Make<UpDownProp>("Bob", 6.0f);
    // Stopping 0.02 s short of the first call puts each later sample between two calls, so every
    // 0.1 s step adds exactly one.
    harness_.StepSeconds(0.98f, kFrame);
    EXPECT_FLOAT_EQ(bob.transform().position().y, 6.0f);
    std::vector<float> steps;
    for (int call = 0; call < 13; ++call) {
        harness_.StepSeconds(0.1f, kFrame);
        steps.push_back(bob.transform().position().y);
    }
    EXPECT_NEAR(steps[0], 6.54f, 1e-4f);
    // Five steps of 0.54 reach 8.70, so the sixth is cut to 0.30 to stop at the top.
    EXPECT_FLOAT_EQ(steps[5], 9.0f);  // the sixth call reaches the top
    EXPECT_NEAR(steps[6], 8.46f, 1e-4f);
    EXPECT_FLOAT_EQ(steps[11], 6.0f);  // and six more the bottom
    EXPECT_NEAR(steps[12], 6.54f, 1e-4f);
}

TEST_F(PropAnimeTest, GoldTurnsFifteenDegreesATenthFromOneSecondOn) {
    EnterMatch();
    Gold& gold = Make<Gold>("Gold", 3.0f);
    harness_.StepSeconds(0.98f, kFrame);
    EXPECT_NEAR(gold.transform().eulerAngles().y, 0.0f, 1e-3f);
    // This crosses the one-second mark, where the first turn is due.
    harness_.StepSeconds(0.04f, kFrame);
    EXPECT_NEAR(gold.transform().eulerAngles().y, 15.0f, 1e-3f);
    // At 1.52 s the turns at 1.0 to 1.5 s have been made: 6 x 15 = 90 degrees.
    harness_.StepSeconds(0.5f, kFrame);
    EXPECT_NEAR(gold.transform().eulerAngles().y, 90.0f, 1e-3f);
    // The same turns at another frame rate.
    Gold& other = Make<Gold>("Gold", 3.0f);
    harness_.StepSeconds(1.52f, 1.0f / 144.0f);
    EXPECT_NEAR(other.transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(PropAnimeTest, ARegistryPropFallsWithItsColliderOffThenBobsFromWhereItFell) {
    GameScene& hub = EnterMatch();
    protoPB::MapProp record;
    record.set_propid(4);
    record.mutable_prop()->set_proptype(protoPB::ExpBall);
    record.mutable_prop()->set_count(1);
    hub.PropMap()->SpawnProp(record);
    engine::GameObject* obj = hub.PropMap()->GetProp(4);
    ASSERT_NE(obj, nullptr);
    auto* box = obj->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // Position and scale are read before any frame runs, because the fall changes both.
    const engine::Vector3 ground = obj->transform().position();
    const engine::Vector3 scale = obj->transform().localScale();
    Step();
    EXPECT_FALSE(box->enabled());
    harness_.StepSeconds(0.42f, kFrame);  // five calls up; each moves to the progress before its step
    EXPECT_NEAR(obj->transform().position().y, ground.y + 8.0f, 1e-3f);
    EXPECT_NEAR(obj->transform().localScale().x, scale.x * 1.5f, 1e-3f);
    harness_.StepSeconds(0.6f, kFrame);  // a pause, then five calls down
    EXPECT_TRUE(box->enabled());
    const auto* bob = obj->GetComponent<UpDownProp>();
    ASSERT_NE(bob, nullptr);
    EXPECT_FALSE(bob->FromRoleBag());
    EXPECT_NEAR(obj->transform().position().y, ground.y, 1e-4f);
    EXPECT_NEAR(obj->transform().localScale().x, scale.x, 1e-4f);
    // Only a range is checked here: above the ground, and at most the 3 units that a bob rises.
    harness_.StepSeconds(1.3f, kFrame);
    EXPECT_GT(obj->transform().position().y, ground.y);
    EXPECT_LE(obj->transform().position().y, ground.y + 3.0f + 1e-4f);
}

TEST_F(PropAnimeTest, AMarkedGoldKeepsItsColliderAndPlaysNoFall) {
    EnterMatch();
    Gold& gold = Make<Gold>("Gold", 3.0f);
    // The mark is made before the first frame. In the test above, a single frame is enough to
    // switch a falling prop's collider off.
    gold.FallFromRole();
    Step(30);
    const auto* box = gold.GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->enabled());
    EXPECT_FLOAT_EQ(gold.transform().position().y, 3.0f);
}

TEST_F(PropAnimeTest, APointTakesItsIdFromItsName) {
    EnterMatch();
    const struct {
        const char* name;
        // A name without a number after the dash gives 0.
        std::int32_t id;
    } cases[] = {{"Point-12", 12}, {"Point", 0}, {"Point-x", 0}};
    for (const auto& c : cases) {
        auto& point = engine::GameObject::Create(c.name).AddComponent<PointTarget>();
        EXPECT_EQ(point.GetID(), c.id) << c.name;
    }
}

}  // namespace
