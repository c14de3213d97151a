/*
 * Checks how map records become objects in the scene and how the map keeps them by id. SpawnProp
 * and SpawnMaterial turn away bad records with a log line, and place and register good ones in one
 * table of ids that both kinds share. GetProp and RemoveProp work on that table, while a removed
 * object itself leaves the scene with the next frame, so tests that search the scene step once
 * first. The last test covers the wall that is switched on at the mission's start.
 */
#include <cmath>
#include <limits>

#include "engine/physics/BoxCollider.h"
#include "engine/platform/LogCapture.h"
#include "tests/world/MatchTestSupport.h"
#include "world/props/GameStartComp.h"
#include "world/props/Gold.h"
#include "world/props/MapPropComp.h"
#include "world/props/PropMaterial.h"
#include "world/props/UpDownProp.h"

using namespace matchtest;

namespace {

// The y given here is the map's second axis and ends up as the world's z. The count defaults to 1,
// since a record with a count of 0 is skipped.
protoPB::MapProp PropRecord(std::int32_t id, protoPB::EPropType type, float x, float y,
                            std::int32_t count = 1) {
    protoPB::MapProp p;
    p.set_propid(id);
    p.mutable_prop()->set_proptype(type);
    p.mutable_prop()->set_count(count);
    p.mutable_position()->set_x(x);
    p.mutable_position()->set_y(y);
    return p;
}

protoPB::MapMaterial MaterialRecord(std::int32_t id, protoPB::EPropMaterial type, float x, float y,
                                    std::int32_t count = 1) {
    protoPB::MapMaterial m;
    m.set_materialid(id);
    m.mutable_material()->set_type(type);
    m.mutable_material()->set_count(count);
    m.mutable_position()->set_x(x);
    m.mutable_position()->set_y(y);
    return m;
}

class MapPropTest : public MatchTest {
  protected:
    // Enters a match without a map reply, so the props in the table are those the test puts there.
    // The component belongs to the scene's hub.
    MapPropComp& Map() {
        GameScene& hub = EnterMatch("GameScene", 1);
        return *hub.PropMap();
    }
};

TEST_F(MapPropTest, APropStandsOnItsColliderWithItsIdCountAndFall) {
    MapPropComp& map = Map();
    map.SpawnProp(PropRecord(7, protoPB::ExpBall, 30, -20, 3));
    engine::GameObject* obj = map.GetProp(7);
    ASSERT_NE(obj, nullptr);
    auto* prop = obj->GetComponent<UpDownProp>();
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->TargetID, 7);
    EXPECT_EQ(prop->Count, 3);
    EXPECT_EQ(prop->PropType, protoPB::ExpBall);
    EXPECT_TRUE(prop->FromRoleBag());
    const auto* box = obj->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // The extents are half the collider's size, so a centre at this height puts the bottom of the
    // box on the ground at 0.
    const float half = box->bounds().extents.y;
    EXPECT_GT(half, 0.0f);
    EXPECT_FLOAT_EQ(obj->transform().position().y, half);
    EXPECT_FLOAT_EQ(obj->transform().position().x, 30.0f);
    EXPECT_FLOAT_EQ(obj->transform().position().z, -20.0f);
}

TEST_F(MapPropTest, AMaterialCarriesItsIdAndCount) {
    MapPropComp& map = Map();
    map.SpawnMaterial(MaterialRecord(9, protoPB::Wood, 5, 5, 4));
    // Guards against a missing object, so that a failed spawn ends in the assertion and not in a
    // crash.
    auto* material = map.GetProp(9) ? map.GetProp(9)->GetComponent<PropMaterial>() : nullptr;
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->Count, 4);
    EXPECT_EQ(material->Type, protoPB::Wood);
    EXPECT_TRUE(material->IsTarget());
}

// Props and materials draw on the same ids. The gold that came first keeps 5, and the material
// made for the same id is destroyed again.
TEST_F(MapPropTest, APropAndAMaterialWithOneIdKeepTheFirstAndRemoveTheCopy) {
    MapPropComp& map = Map();
    map.SpawnProp(PropRecord(5, protoPB::Gold, 0, 0));
    engine::GameObject* first = map.GetProp(5);
    engine::LogCapture log;
    map.SpawnMaterial(MaterialRecord(5, protoPB::YellowPaper, 10, 0));
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "map prop id taken: 5"));
    // The copy goes at the end of the frame, so the scene is searched after it.
    Step();
    EXPECT_EQ(map.GetProp(5), first);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<PropMaterial>(), nullptr);
}

TEST_F(MapPropTest, RemovePropTwiceIsTrueThenFalse) {
    MapPropComp& map = Map();
    map.SpawnProp(PropRecord(3, protoPB::Gold, 0, 0));
    EXPECT_TRUE(map.RemoveProp(3));
    EXPECT_FALSE(map.RemoveProp(3));
    // The id is free at once, before the object itself has gone.
    EXPECT_EQ(map.GetProp(3), nullptr);
    Step();
    EXPECT_EQ(engine::GameObject::FindObjectOfType<Gold>(), nullptr);
}

// The prop is destroyed directly, not through RemoveProp, so the map isn't told. It must still
// notice that the object is dead, answer null and let the id be used again.
TEST_F(MapPropTest, ADestroyedPropFreesItsId) {
    MapPropComp& map = Map();
    map.SpawnProp(PropRecord(3, protoPB::Gold, 0, 0));
    engine::Object::Destroy(*map.GetProp(3));
    Step();
    EXPECT_EQ(map.GetProp(3), nullptr);
    map.SpawnProp(PropRecord(3, protoPB::ExpBall, 0, 0));
    ASSERT_NE(map.GetProp(3), nullptr);
    // The second spawn is of another kind, which shows that this is the new prop and not the old
    // entry.
    EXPECT_NE(map.GetProp(3)->GetComponent<UpDownProp>(), nullptr);
}

// Each record is good but for one thing: no prefab for its type, a NaN or infinite coordinate, or
// a count of 0 or -2. A line is logged and its id stays free.
TEST_F(MapPropTest, BadRecordsAreSkippedWithALine) {
    MapPropComp& map = Map();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        protoPB::MapProp record;
        const char* line;
        engine::LogLevel level;
    } cases[] = {
        {PropRecord(1, protoPB::TaurenAttack, 0, 0), "prop prefab is null:TaurenAttack",
         engine::LogLevel::Error},
        {PropRecord(2, protoPB::Gold, nan, 0), "map prop 2 skipped: position not finite",
         engine::LogLevel::Warning},
        {PropRecord(3, protoPB::Gold, 0, inf), "map prop 3 skipped: position not finite",
         engine::LogLevel::Warning},
        {PropRecord(4, protoPB::Gold, 0, 0, 0), "map prop 4 skipped: count 0", engine::LogLevel::Warning},
        {PropRecord(5, protoPB::Gold, 0, 0, -2), "map prop 5 skipped: count -2", engine::LogLevel::Warning},
    };
    for (const auto& c : cases) {
        // A new capture for each record, so the line can't come from an earlier one.
        engine::LogCapture log;
        map.SpawnProp(c.record);
        EXPECT_TRUE(log.Contains(c.level, c.line)) << c.line;
        EXPECT_EQ(map.GetProp(c.record.propid()), nullptr) << c.line;
    }
    engine::LogCapture log;
    map.SpawnMaterial(MaterialRecord(6, protoPB::Wood, 0, 0, 0));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "map material 6 skipped: count 0"));
    map.SpawnMaterial(MaterialRecord(7, protoPB::MaterialNone, 0, 0));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cant find material prefab:MaterialNone"));
    // Covers the two materials as well as the props: no refused record has left an entry.
    EXPECT_EQ(map.Count(), 0u);
    Step();
    // Four of the records were gold, so an object made before its record was refused would turn up
    // here.
    EXPECT_EQ(engine::GameObject::FindObjectOfType<Gold>(), nullptr);
}

TEST_F(MapPropTest, OnlyPropsAndMaterialsAreRegistered) {
    MapPropComp& map = Map();
    engine::GameObject& stone = engine::GameObject::Create("Stone");
    engine::LogCapture log;
    // The object has neither a prop nor a material component, so it is refused and the caller is
    // told by the false.
    EXPECT_FALSE(map.AddProp(4, stone));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not a prop or material, not registered: Stone"));
    EXPECT_EQ(map.GetProp(4), nullptr);
}

TEST_F(MapPropTest, TheMissionStartSwitchesTheMagicWallOnAndAHubWithoutOneIsFine) {
    Map();
    engine::GameObject& wall = engine::GameObject::Create("MagicWall");
    // Switched off first, so that being active afterwards is the work of Init.
    wall.SetActive(false);
    auto& start = engine::GameObject::Create("Hub").AddComponent<GameStartComp>();
    start.maigcWall = &wall;
    start.Init();
    EXPECT_TRUE(wall.activeSelf());
    auto& bare = engine::GameObject::Create("BareHub").AddComponent<GameStartComp>();
    engine::LogCapture log;
    // No wall has been set here, and Init has to pass over that without an error.
    bare.Init();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
