/*
 * Feeds JSON text to AnimatorController::Parse and checks both outcomes. Broken input must give
 * null and put a reason into the caller's error string; good input must give a controller whose
 * parameters, states, poses and transitions hold what was written. State names in the text become
 * positions in the state list, which is how transitions and the default state refer to them.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimatorController.h"

using engine::AnimatorController;

namespace {

TEST(AnimatorController, RejectsBrokenAssetsWithAReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Some rows guard later arithmetic. Normalised time is divided by the clip length, so 0 is
    // refused, and 1e39 is beyond the largest float, about 3.4e38, and would become infinite. A
    // transition with neither a condition nor an exit time would "never wait". The row with the
    // unknown target B sets hasExitTime, so that this rule is not broken as well.
    const Case cases[] = {
        {"not json", "parse"},
        {R"({"states": []})", "no states"},
        {R"({"states": [{"name": "A", "length": 0}]})", "length must be above 0"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "declared twice"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "unknown default state B"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]})",
         "unknown state B"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
            "conditions": [{"parameter": "X", "mode": "If"}]}]})",
         "unknown parameter X"},
        {R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "N", "mode": "If"}]}]})",
         "does not fit"},
        {R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
         "never wait"},
        {R"({"parameters": [{"name": "N", "type": "long"}], "states": [{"name": "A"}]})",
         "unknown type long"},
        {R"({"states": [{"name": "A", "poses": {"path": "Lid"}}]})", "poses is not a list"},
        {R"({"states": [{"name": "A", "poses": [{"position": [0, 1, 0]}]}]})", "missing text \"path\""},
        {R"({"states": [{"name": "A", "poses": [{"path": "Lid", "rotation": [1, 2]}]}]})",
         "state A, pose Lid: expected Euler"},
        {R"({"states": [{"name": "A", "poses": [{"path": "Lid", "scale": [1, 1e39, 1]}]}]})", "not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Declared inside the loop, so a reason left by an earlier row cannot satisfy the search
        // below.
        std::string error;
        EXPECT_EQ(AnimatorController::Parse(c.json, "x", &error), nullptr);
        // Only a fragment is searched for, which leaves the rest of the message free to change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// A pose may give any of position, rotation and scale, and its flags record which ones were in the
// text. A part that is not given has to stay distinguishable from one given as zero.
TEST(AnimatorController, ReadsPosesWithOnlyThePartsGiven) {
    std::string error;
    auto c = AnimatorController::Parse(R"({"states": [{"name": "Open", "poses": [
        {"path": "Top/Lid", "position": [0, 4, 0], "rotation": [-90, 0, 0]}, {"path": "Gem", "scale": [2, 2, 2]}]}],
        "parameters": [{"name": "IsOpen", "type": "bool"}],
        "transitions": [{"from": "Open", "to": "Open", "duration": 0.2, "interruptible": true,
                         "conditions": [{"parameter": "IsOpen", "mode": "If"}]}]})",
                                       "box", &error);
    ASSERT_NE(c, nullptr) << error;
    // A reference into the controller, valid only while c is held.
    const auto& poses = c->states()[0].poses;
    ASSERT_EQ(poses.size(), 2u);
    EXPECT_EQ(poses[0].path, "Top/Lid");
    // Top/Lid gives position and rotation but no scale; Gem below is the reverse.
    EXPECT_TRUE(poses[0].hasPosition && poses[0].hasRotation && !poses[0].hasScale);
    EXPECT_EQ(poses[0].position, engine::Vector3(0.0f, 4.0f, 0.0f));
    EXPECT_FALSE(poses[1].hasPosition || poses[1].hasRotation);
    EXPECT_EQ(poses[1].scale, engine::Vector3(2.0f));
    EXPECT_TRUE(c->transitions()[0].interruptible);
}

// The transition is written from Close to Open while the states are listed Open first, so mixing
// up list order and transition order would be noticed.
TEST(AnimatorController, ReadsStatesTransitionsAndDefaults) {
    std::string error;
    auto c = AnimatorController::Parse(R"({
        "parameters": [{"name": "State", "type": "int", "default": 1}, {"name": "IsOpen", "type": "bool", "default": true}],
        "defaultState": "Close",
        "states": [{"name": "Open", "length": 0.5}, {"name": "Close", "length": 0.25, "loop": true, "speed": 2}],
        "transitions": [{"from": "Close", "to": "Open", "duration": 0.1,
                         "conditions": [{"parameter": "IsOpen", "mode": "If"}, {"parameter": "State", "mode": "Greater", "threshold": 0}]}]})",
                                       "box", &error);
    ASSERT_NE(c, nullptr) << error;
    // "Close" is the second state, hence 1; the transition further down therefore runs from 1 to
    // 0.
    EXPECT_EQ(c->defaultState(), 1);
    // The defaults differ from 0 and false, so a default that was never read would fail here.
    EXPECT_EQ(c->FindParameter("State")->defaultInt, 1);
    EXPECT_TRUE(c->FindParameter("IsOpen")->defaultBool);
    EXPECT_FLOAT_EQ(c->states()[1].speed, 2.0f);
    ASSERT_EQ(c->transitions().size(), 1u);
    EXPECT_EQ(c->transitions()[0].from, 1);
    EXPECT_EQ(c->transitions()[0].to, 0);
    EXPECT_EQ(c->transitions()[0].conditions.size(), 2u);
}

}  // namespace
