#include <gtest/gtest.h>

#include "engine/anim/AnimatorController.h"

using engine::AnimatorController;

namespace {

TEST(AnimatorController, RejectsBrokenAssetsWithAReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_EQ(AnimatorController::Parse(c.json, "x", &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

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
    EXPECT_EQ(c->defaultState(), 1);
    EXPECT_EQ(c->FindParameter("State")->defaultInt, 1);
    EXPECT_TRUE(c->FindParameter("IsOpen")->defaultBool);
    EXPECT_FLOAT_EQ(c->states()[1].speed, 2.0f);
    ASSERT_EQ(c->transitions().size(), 1u);
    EXPECT_EQ(c->transitions()[0].from, 1);
    EXPECT_EQ(c->transitions()[0].to, 0);
    EXPECT_EQ(c->transitions()[0].conditions.size(), 2u);
}

}  // namespace
