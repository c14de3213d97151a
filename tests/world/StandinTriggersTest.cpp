#include <gtest/gtest.h>

#include "data/ConfigStore.h"
#include "tools/standin/lib/StandinTriggers.h"

namespace {

protoPB::OperatePackage Parsed(const std::optional<StandinTriggers::Body>& body) {
    protoPB::OperatePackage op;
    if (body) op.ParseFromArray(body->data(), static_cast<int>(body->size()));
    return op;
}

protoPB::OpTrigger Contact(std::int32_t id, bool on) {
    protoPB::OpTrigger c;
    c.set_triggerid(id);
    c.set_state(on);
    return c;
}

protoPB::OpTarget BoxTarget(std::int32_t id) {
    protoPB::OpTarget t;
    t.set_targettype(protoPB::TriggerOp);
    t.set_targetid(id);
    return t;
}

}  // namespace

TEST(StandinTriggersTest, EveryIdTheRulesNameIsAnObjectOfItsSceneLayout) {
    const ConfigReader read = ConfigStore::Reader();
    for (const auto& [scene, rules] : StandinTriggers::Table()) {
        SCOPED_TRACE(scene);
        const auto layout = read("Scenes/" + scene);
        ASSERT_TRUE(layout.has_value());
        const std::set<std::int32_t> ids = StandinTriggers::LayoutIds(*layout);
        for (const auto& plate : rules.plates) {
            EXPECT_TRUE(ids.contains(plate.id)) << plate.id;
            for (const auto& e : plate.effects) EXPECT_TRUE(ids.contains(e.id)) << e.id;
        }
        for (const auto& box : rules.boxes) EXPECT_TRUE(ids.contains(box.id)) << box.id;
    }
}

TEST(StandinTriggersTest, PlatesAnswerContactsByTheirKind) {
    StandinTriggers t;
    struct Case {
        std::int32_t plate;
        bool on;
        std::optional<int> state;  // the echo's state; none: nothing sent
        int effects;
    };
    const Case cases[] = {
        {211, true, 1, 1},
        {211, true, std::nullopt, 0},
        {211, false, std::nullopt, 0},  // latched
        {221, true, 1, 0},
        {221, false, 0, 0},
        {201, true, std::nullopt, 0},  // ready: elsewhere
        {231, true, std::nullopt, 0},
        {999, true, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plate);
        const auto echo = t.Contact(1, "CaveScene", 1, Contact(c.plate, c.on));
        ASSERT_EQ(echo.has_value(), c.state.has_value());
        if (!echo) continue;
        const protoPB::OperatePackage op = Parsed(echo);
        EXPECT_EQ(op.optype(), protoPB::OnTrigger);
        protoPB::OnTriggerRes res;
        res.ParseFromString(op.data());
        EXPECT_EQ(res.triggerid(), c.plate);
        EXPECT_EQ(res.state(), *c.state);
        EXPECT_EQ(res.effectreslist_size(), c.effects);
    }
}

TEST(StandinTriggersTest, BoxesToggleAndHandOutTheirPropsOnceTheTaijiBoxOnlyWhileOpen) {
    StandinTriggers t;
    auto operate = [&](std::int32_t id) {
        const auto echo = t.Operate(1, "CaveScene", 2, BoxTarget(id));
        std::optional<protoPB::OpTriggerOpRes> res;
        if (echo) {
            res.emplace();
            res->ParseFromString(Parsed(echo).data());
        }
        return res;
    };
    auto first = operate(412);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->state(), 1);
    EXPECT_EQ(first->findprops_size(), 2);
    EXPECT_EQ(operate(412)->state(), 0);
    auto again = operate(412);
    EXPECT_EQ(again->state(), 1);
    EXPECT_EQ(again->findprops_size(), 0);

    EXPECT_FALSE(operate(421));  // shut until its plate opens it
    t.Contact(1, "CaveScene", 2, Contact(213, true));
    auto taiji = operate(421);
    ASSERT_TRUE(taiji);
    ASSERT_EQ(taiji->findprops_size(), 1);
    EXPECT_EQ(taiji->findprops(0), protoPB::TuLongDao);
    EXPECT_FALSE(operate(421));
    EXPECT_FALSE(operate(999));
}

TEST(StandinTriggersTest, ATrapGoesOffOnceAndNeverForItsLayer) {
    StandinTriggers t;
    t.LayTrap(1, 7, 1);
    protoPB::OpPropTrigger step;
    step.set_proptriggerid(7);
    EXPECT_FALSE(t.StepOnTrap(1, 1, step));
    EXPECT_FALSE(t.StepOnTrap(2, 2, step));  // another room has no such trap
    const auto hit = t.StepOnTrap(1, 2, step);
    ASSERT_TRUE(hit);
    protoPB::OpPropTriggerRes res;
    res.ParseFromString(Parsed(hit).data());
    EXPECT_TRUE(res.result());
    EXPECT_EQ(res.roleid(), 2);
    EXPECT_FALSE(t.StepOnTrap(1, 3, step));
}

TEST(StandinTriggersTest, ReadyPlatesCountThePlayersStandingOnThem) {
    StandinTriggers t;
    EXPECT_EQ(t.Ready(1, 1, Contact(201, true)), 1u);
    EXPECT_EQ(t.Ready(1, 2, Contact(202, true)), 2u);
    EXPECT_EQ(t.Ready(1, 1, Contact(201, false)), 1u);
    t.Reset(1);
    EXPECT_EQ(t.Ready(1, 2, Contact(202, true)), 1u);
}
