/*
 * Exercises the code that turns players' contacts with plates, boxes, traps and healing pools into
 * packages, and the layout reader that supplies object ids and ground areas. The rule tests call
 * it with a room, a scene and a role, then parse the returned bytes; an absent body means nothing
 * is sent. State is kept in the StandinTriggers object by room, so the order of calls inside a
 * test matters. Some layout tests use a small scene held in a string, others read real scenes
 * through ConfigStore. Pool tests pass the time in as a number, so they never wait on a clock.
 */
#include <gtest/gtest.h>

#include "data/ConfigStore.h"
#include "tools/standin/lib/StandinTriggers.h"

namespace {

// An absent body gives a default package, so a caller that must tell "nothing sent" from "sent
// with zero values" has to check the optional before calling this.
protoPB::OperatePackage Parsed(const std::optional<StandinTriggers::Body>& body) {
    protoPB::OperatePackage op;
    if (body) op.ParseFromArray(body->data(), static_cast<int>(body->size()));
    return op;
}

// Only the id and the on/off state are filled in; the position fields of the message stay unset
// because the plate rules are tested by id.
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

// Ties the rule table to the scene data: a plate, an effect target or a box whose id is renamed in
// a layout fails here, with the scene and id in the message.
TEST(StandinTriggersTest, EveryIdTheRulesNameIsAnObjectOfItsSceneLayout) {
    const ConfigReader read = ConfigStore::Reader();
    for (const auto& [scene, rules] : StandinTriggers::Table()) {
        SCOPED_TRACE(scene);
        const auto layout = read("Scenes/" + scene);
        // A fatal check, because the layout is dereferenced on the next line.
        ASSERT_TRUE(layout.has_value());
        const std::set<std::int32_t> ids = StandinTriggerLayout::Ids(*layout);
        for (const auto& plate : rules.plates) {
            EXPECT_TRUE(ids.contains(plate.id)) << plate.id;
            // Effects name other objects, such as the box a plate opens, so their ids must be in
            // the same scene as the plate.
            for (const auto& e : plate.effects) EXPECT_TRUE(ids.contains(e.id)) << e.id;
        }
        for (const auto& box : rules.boxes) EXPECT_TRUE(ids.contains(box.id)) << box.id;
    }
}

// The cases share one object and run in order, so each sees the state the earlier ones left. Plate
// 211 answers the first contact with state 1 and one effect, then stays silent on a second contact
// and on the exit. Plate 221 follows its contact both ways: 1 on entry, 0 on exit.
TEST(StandinTriggersTest, PlatesAnswerContactsByTheirKind) {
    StandinTriggers t;
    struct Case {
        std::int32_t plate;
        bool on;
        std::optional<int> state;  // the echo's state; none: nothing sent
        int effects;
    };
    // The last three send nothing here for different reasons: 201 is counted through Ready, 231 is
    // the pool that Pools reports, and 999 has no rule.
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
        // Silence was expected and confirmed by the check above, so there is no package to parse.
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

// Box 412 goes 1, 0, 1 over three operates, and its two props come with the first opening only.
// Box 421 refuses until plate 213 has been stepped on, then hands over one prop and refuses from
// then on.
TEST(StandinTriggersTest, BoxesToggleAndHandOutTheirPropsOnceTheTaijiBoxOnlyWhileOpen) {
    StandinTriggers t;
    // Keeps a refusal (no value) apart from an answer whose state is 0, which a parsed empty
    // message could not show.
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
    // The returned echo is dropped on purpose; what counts is that the contact changes box 421
    // inside the same room.
    t.Contact(1, "CaveScene", 2, Contact(213, true));
    auto taiji = operate(421);
    ASSERT_TRUE(taiji);
    ASSERT_EQ(taiji->findprops_size(), 1);
    EXPECT_EQ(taiji->findprops(0), protoPB::TuLongDao);
    EXPECT_FALSE(operate(421));
    EXPECT_FALSE(operate(999));
}

// A player who stepped on the plate and then operates the box it opened finds
// the props at once, instead of shutting the box first.
TEST(StandinTriggersTest, ABoxItsPlateOpenedGivesItsPropsAtTheFirstOperate) {
    StandinTriggers t;
    // Plate 211 opens box 411 as its effect, so the box is already at state 1 when the first
    // operate arrives.
    t.Contact(1, "CaveScene", 2, Contact(211, true));
    std::vector<std::pair<int, int>> seen;  // (state, props)
    for (int i = 0; i < 3; ++i) {
        protoPB::OpTriggerOpRes res;
        res.ParseFromString(Parsed(t.Operate(1, "CaveScene", 2, BoxTarget(411))).data());
        seen.emplace_back(res.state(), res.findprops_size());
    }
    // The first operate keeps state 1 and gives the prop, the second shuts the box, and the third
    // opens it empty. A plain toggle would have started with 0.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 1}, {0, 0}, {1, 0}}));
}

// The trap is laid in room 1 with id 7 by role 1. The refused steps come first to show that
// neither the layer nor a player in another room uses it up. Role 2 then sets it off, and role 3
// finds it gone.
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
    // The answer names the role that was hit, not the one that laid the trap.
    EXPECT_EQ(res.roleid(), 2);
    EXPECT_FALSE(t.StepOnTrap(1, 3, step));
}

// The count runs over the whole room, not one plate: role 1 on 201 and role 2 on 202 make 2.
// Leaving takes one off, and after Reset a new contact counts from nothing, giving 1.
TEST(StandinTriggersTest, ReadyPlatesCountThePlayersStandingOnThem) {
    StandinTriggers t;
    EXPECT_EQ(t.Ready(1, 1, Contact(201, true)), 1u);
    EXPECT_EQ(t.Ready(1, 2, Contact(202, true)), 2u);
    EXPECT_EQ(t.Ready(1, 1, Contact(201, false)), 1u);
    t.Reset(1);
    EXPECT_EQ(t.Ready(1, 2, Contact(202, true)), 1u);
}

namespace {

// A parent moved and scaled, a templated pool, an object with its own
// collider, a template that is gone, and one without any collider.
constexpr const char* kLayout = R"({"objects": [
  {"name": "Room", "position": [10, 0, 0], "children": [
    {"name": "Pool-5", "template": "T/Pool", "position": [100, 0, 50]},
    {"name": "Lost-9", "template": "T/Gone", "position": [0, 0, 0],
     "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]}]},
  {"name": "Big", "position": [0, 0, 0], "scale": [2, 1, 2], "children": [
    {"name": "Zone-6", "position": [5, 0, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
    {"name": "Stretched-7", "template": "T/Pool", "position": [0, 0, 0], "scale": [0.5, 1, 1]}]},
  {"name": "Bare-8", "position": [3, 0, 3]}]})";

// The collider sits off centre by 2 in x, so an area that ignored the centre would be wrong by 2.
// The MeshRenderer before it checks that the collider is found by type and not by position in the
// list.
constexpr const char* kPoolTemplate = R"({"name": "Pool",
  "components": [{"type": "MeshRenderer"}, {"type": "BoxCollider", "fields": {"center": [2, 4, 0], "size": [20, 8, 10]}}]})";

// Takes the place of the config reader: one known template, and no value for any other path, which
// is how "T/Gone" comes to be absent.
std::optional<std::string> FixtureRead(std::string_view path) {
    if (path == "T/Pool") return kPoolTemplate;
    return std::nullopt;
}

// Ground positions in messages are flat: their y is the scene's z.
protoPB::Vector Ground(float x, float y) {
    protoPB::Vector v;
    v.set_x(x);
    v.set_y(y);
    return v;
}

}  // namespace

// Pool-5 stands at x 10 + 100 = 110, its centre moves that to 112, and half of size 20 gives 102
// to 122; in z, 50 with half of 10 gives 45 to 55. Zone-6 under scale 2 moves from 5 to 10 and
// grows from 4 to 8, giving 6 to 14.
TEST(StandinTriggerLayoutTest, AnObjectsAreaIsItsColliderOnTheGroundAboutItsWorldPosition) {
    struct Case {
        std::int32_t id;
        std::optional<StandinTriggerLayout::Area> area;
    };
    // For id 7 the scales multiply: 0.5 * 2 = 1 in x and 1 * 2 = 2 in z, so x runs 2 - 10 to 2 +
    // 10 and z runs -10 to 10. Id 8 exists without a collider and id 4 does not exist; both give
    // no area.
    const Case cases[] = {
        {5, StandinTriggerLayout::Area{102, 45, 122, 55}},  // the template's collider, off its centre
        {9, StandinTriggerLayout::Area{9, -1, 11, 1}},      // its own, where the template is gone
        {6, StandinTriggerLayout::Area{6, -4, 14, 4}},      // the parent's scale on place and size
        {7, StandinTriggerLayout::Area{-8, -10, 12, 10}},   // its own scale over the parent's
        {8, std::nullopt},
        {4, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto area = StandinTriggerLayout::AreaOf(kLayout, c.id, FixtureRead);
        ASSERT_EQ(area.has_value(), c.area.has_value());
        if (!area) continue;
        EXPECT_FLOAT_EQ(area->minX, c.area->minX);
        EXPECT_FLOAT_EQ(area->minY, c.area->minY);
        EXPECT_FLOAT_EQ(area->maxX, c.area->maxX);
        EXPECT_FLOAT_EQ(area->maxY, c.area->maxY);
    }
    // Text that does not parse gives no area instead of an exception.
    EXPECT_FALSE(StandinTriggerLayout::AreaOf("not a layout", 5, FixtureRead));
    // Ids come from the number at the end of an object's name, at any depth. "Room" and "Big" have
    // none and are left out, while Bare-8 counts although it has no collider.
    EXPECT_EQ(StandinTriggerLayout::Ids(kLayout), (std::set<std::int32_t>{5, 6, 7, 8, 9}));
}

// The points sit close to the borders: the right edge must fall between x -156 and -153, and the
// lower one between y -2 and 1.
TEST(StandinTriggerLayoutTest, TheCavesBloodPoolCoversItsPoolOnly) {
    const auto layout = ConfigStore::Reader()("Scenes/CaveScene");
    ASSERT_TRUE(layout);
    const auto pool = StandinTriggerLayout::AreaOf(*layout, 231, ConfigStore::Reader());
    ASSERT_TRUE(pool);
    EXPECT_TRUE(pool->Holds(Ground(-165, 10)));
    EXPECT_TRUE(pool->Holds(Ground(-156, 1)));
    EXPECT_FALSE(pool->Holds(Ground(-153, 10)));
    EXPECT_FALSE(pool->Holds(Ground(-165, -2)));
}

// Feeds positions and times to one room's pool. Healed roles come back from each call at once,
// while echoes pile up until a test asks for them, so one check can cover several ticks.
class StandinPoolsTest : public testing::Test {
  protected:
    static constexpr float kX = -165.0f;
    static constexpr float kY = 10.0f;

    // Who is healed at `now`; the pool's state echoes are kept apart.
    std::vector<std::int32_t> At(double now, const std::map<std::int32_t, protoPB::Vector>& where,
                                 const std::string& scene = "CaveScene") {
        auto soak = triggers_.Pools(1, scene, where, now);
        for (const auto& body : soak.echoes) echoes_.push_back(Parsed(body));
        return soak.healed;
    }
    // The pool echoes since the last call: (cause, state).
    std::vector<std::pair<int, int>> Echoes() {
        std::vector<std::pair<int, int>> out;
        for (const auto& op : echoes_) {
            // These checks run for every collected echo, so a package about another trigger fails
            // whichever test caused it.
            EXPECT_EQ(op.optype(), protoPB::OnTrigger);
            protoPB::OnTriggerRes res;
            res.ParseFromString(op.data());
            EXPECT_EQ(res.triggerid(), 231);
            out.emplace_back(op.oprole(), res.state());
        }
        // Emptying the list makes the next call report only what happened after this one.
        echoes_.clear();
        return out;
    }

    const protoPB::Vector in_ = Ground(kX, kY);
    // 40 units to the right gives x -125, well past the pool's right edge.
    const protoPB::Vector out_ = Ground(kX + 40, kY);
    StandinTriggers triggers_;
    std::vector<protoPB::OperatePackage> echoes_;
};

using Heals = std::vector<std::int32_t>;
using PoolEchoes = std::vector<std::pair<int, int>>;

// The period is one second, counted for each role from its own entry. Role 1 enters at 0.0 and is
// healed at 1.0, 2.0 and 3.0; role 2 enters at 2.0 and is out again by 2.9, so it gets nothing.
TEST_F(StandinPoolsTest, ARoleInThePoolIsHealedEachPeriodAfterItStepsInAndThePoolSinksMeanwhile) {
    EXPECT_EQ(At(0.0, {{1, in_}, {2, out_}}), Heals{});
    EXPECT_EQ(Echoes(), (PoolEchoes{{1, 1}}));
    EXPECT_EQ(At(0.9, {{1, in_}, {2, out_}}), Heals{});
    EXPECT_EQ(At(1.0, {{1, in_}, {2, out_}}), Heals{1});
    EXPECT_EQ(At(1.5, {{1, in_}, {2, out_}}), Heals{});
    EXPECT_EQ(At(2.0, {{1, in_}, {2, in_}}), Heals{1});
    // Two walking through: neither stays a period, and the pool stays down for the first.
    EXPECT_EQ(At(2.9, {{1, in_}, {2, out_}}), Heals{});
    EXPECT_EQ(At(3.0, {{1, in_}, {2, out_}}), Heals{1});
    // Role 2 going in and out causes no echo, because role 1 keeps the pool down the whole time.
    EXPECT_EQ(Echoes(), PoolEchoes{});
    EXPECT_EQ(At(3.5, {{1, out_}, {2, out_}}), Heals{});
    EXPECT_EQ(Echoes(), (PoolEchoes{{1, 0}}));
    EXPECT_EQ(At(4.0, {{1, out_}, {2, out_}}), Heals{});
    // Stepping in again starts a fresh period.
    EXPECT_EQ(At(4.2, {{1, in_}}), Heals{});
    // The entry at 4.2 makes the next heal due at 5.2, so 5.0 is still too early.
    EXPECT_EQ(At(5.0, {{1, in_}}), Heals{});
    EXPECT_EQ(At(5.2, {{1, in_}}), Heals{1});
    // After a stalled tick one heal, not a burst.
    EXPECT_EQ(At(9.0, {{1, in_}}), Heals{1});
    // The next period counts from the late heal at 9.0, which makes it due at 10.0 and not on the
    // old 5.2, 6.2 rhythm.
    EXPECT_EQ(At(9.5, {{1, in_}}), Heals{});
    EXPECT_EQ(At(10.0, {{1, in_}}), Heals{1});
}

TEST_F(StandinPoolsTest, ThePoolRisesWhenItsLastRoleLeavesAndOnlyScenesWithAPoolHeal) {
    // Two roles entering in the same tick give a single sink echo, under role 1.
    At(0.0, {{1, in_}, {2, in_}});
    EXPECT_EQ(Echoes(), (PoolEchoes{{1, 1}}));
    At(0.5, {{1, in_}, {2, out_}});
    EXPECT_EQ(Echoes(), PoolEchoes{});
    // The last one leaves the match: the rise is told by whoever is still there.
    At(0.6, {{2, out_}});
    EXPECT_EQ(Echoes(), (PoolEchoes{{2, 0}}));
    // Nobody left at all: nothing to tell, and the next one in sinks it again.
    At(1.0, {{3, in_}});
    At(1.1, {});
    // Role 3's entry was told, but the rise in the empty tick was not, as there was no one to name
    // or to send it to.
    EXPECT_EQ(Echoes(), (PoolEchoes{{3, 1}}));
    At(1.2, {{4, in_}});
    EXPECT_EQ(Echoes(), (PoolEchoes{{4, 1}}));
    // The echo names who stepped in or out, not whoever else is in the match.
    At(1.3, {{1, out_}, {4, in_}});
    At(1.4, {{1, out_}, {4, out_}});
    // Role 1 has the lower id and is present but outside, so picking the first role in the map
    // would wrongly give 1 here.
    EXPECT_EQ(Echoes(), (PoolEchoes{{4, 0}}));
    At(1.5, {{1, out_}, {4, in_}});
    EXPECT_EQ(Echoes(), (PoolEchoes{{4, 1}}));

    StandinTriggers other;
    // Three seconds cover several heal periods, so a scene that healed by mistake would show up.
    for (double t = 0.0; t < 3.0; t += 0.5) {
        EXPECT_TRUE(other.Pools(1, "GameScene", {{1, Ground(0, 0)}}, t).healed.empty());
        EXPECT_TRUE(other.Pools(1, "NoScene", {{1, in_}}, t).healed.empty());
    }
    // Another room of the same scene keeps its own pool.
    EXPECT_TRUE(other.Pools(2, "CaveScene", {{1, in_}}, 0.0).healed.empty());
    // Room 2's role has been in since 0.0 and is healed at 1.0. Room 3 sees its role for the first
    // time at 1.0, so its period only starts then.
    EXPECT_EQ(other.Pools(2, "CaveScene", {{1, in_}}, 1.0).healed, Heals{1});
    EXPECT_TRUE(other.Pools(3, "CaveScene", {{1, in_}}, 1.0).healed.empty());
}
