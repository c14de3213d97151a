// Point markers of the match layouts and the map items the stand-in lays on them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "StandinRoomTestSupport.h"
#include "data/ConfigStore.h"
#include "tools/standin/lib/StandinArena.h"
#include "tools/standin/lib/StandinMarkers.h"

using namespace standintest;

namespace {

// Walls round a square of 400 and five prop points, one of them against the east wall.
constexpr const char* kLayout = R"({"objects": [
  {"name": "Walls", "children": [
    {"name": "N", "layer": "Static", "position": [0, 5, 205], "components": [{"type": "BoxCollider", "size": [420, 10, 10]}]},
    {"name": "S", "layer": "Static", "position": [0, 5, -205], "components": [{"type": "BoxCollider", "size": [420, 10, 10]}]},
    {"name": "E", "layer": "Static", "position": [205, 5, 0], "components": [{"type": "BoxCollider", "size": [10, 10, 420]}]},
    {"name": "W", "layer": "Static", "position": [-205, 5, 0], "components": [{"type": "BoxCollider", "size": [10, 10, 420]}]}]},
  {"name": "PropPointTargetRoot", "position": [10, 0, 20], "scale": [2, 1, 2], "children": [
    {"name": "Point-1", "position": [50, 0, 50], "components": [{"type": "PointTarget", "fields": {"type": "PropPoint"}}]},
    {"name": "Point-2", "position": [-50, 0, 50], "components": [{"type": "PointTarget", "fields": {"type": "PropPoint"}}]},
    {"name": "Point-3", "position": [50, 0, -50], "components": [{"type": "PointTarget", "fields": {"type": "PropPoint"}}]},
    {"name": "Point-4", "position": [-50, 0, -50], "components": [{"type": "PointTarget", "fields": {"type": "PropPoint"}}]},
    {"name": "Point-5", "position": [93, 0, 0], "components": [{"type": "PointTarget", "fields": {"type": "PropPoint"}}]},
    {"name": "Point-101", "position": [0, 0, 30], "components": [{"type": "PointTarget", "fields": {"type": "RoleInitPoint"}}]},
    {"name": "Point-x", "position": [0, 0, 40], "components": [{"type": "PointTarget", "fields": {"type": "PropPoint"}}]},
    {"name": "Point-6", "position": [0, 0, 40], "components": [{"type": "MeshRenderer"}]}]}]})";

// Reads the made-up layout above, where the parent's position and scale must be applied to each
// child's own position.
TEST(StandinMarkersTest, MarkersAreReadWithTheirIdTypeAndWorldPointAndOthersLeftOut) {
    const auto markers = StandinMarkers::FromLayout(kLayout);
    ASSERT_EQ(markers.size(), 6u);  // "Point-x" has no id, "Point-6" no marker
    EXPECT_EQ(markers[0].id, 1);
    EXPECT_EQ(markers[0].type, protoPB::PropPoint);
    EXPECT_FLOAT_EQ(markers[0].at.x(), 110.0f);  // 10 + 2 * 50
    EXPECT_FLOAT_EQ(markers[0].at.y(), 120.0f);  // 20 + 2 * 50
    // Markers keep the order of the layout: five prop points come first, so index 5 is Point-101
    // with its different type.
    EXPECT_EQ(markers[5].id, 101);
    EXPECT_EQ(markers[5].type, protoPB::RoleInitPoint);
    // Empty text, broken JSON, a wrong type for "objects" and a list at the top must each give an
    // empty result and not an exception.
    for (const char* bad : {"", "{", R"({"objects": 3})", R"([1, 2])"})
        EXPECT_TRUE(StandinMarkers::FromLayout(bad).empty()) << bad;
}

TEST(StandinMarkersTest, TheArenaKeepsThePropPointsClearOfTheWalls) {
    const StandinArena arena = StandinArena::FromLayout(kLayout, "test");
    // Point-5 lies at x 196, by the east wall's inner face at 200.
    ASSERT_EQ(arena.PropPoints().size(), 4u);
    // The four points kept lie at x 110 or -90, while the one by the wall lies at 10 + 2 * 93 =
    // 196. A bound of 150 tells them apart.
    for (const auto& p : arena.PropPoints()) EXPECT_LT(p.x(), 150.0f);
}

// Adds nothing to the room fixture. The separate name keeps these tests apart from the plain
// StandinMarkersTest ones, since one gtest suite cannot mix TEST and TEST_F.
class StandinMarkersMatchTest : public StandinRoomTest {};

TEST_F(StandinMarkersMatchTest, TheFirstItemsLieOneOnEachPropPointAndTheRestWhereverClear) {
    const ConfigReader shipped = ConfigStore::Reader();
    StandinMatch::Options options;
    // Swaps in the small layout for the cave scene alone and passes other paths on to the shipped
    // tables. The reader is captured by value because the options are moved into the match and
    // outlive this scope.
    options.tables = [shipped](std::string_view path) -> std::optional<std::string> {
        if (path == "Scenes/CaveScene") return std::string(kLayout);
        return shipped(path);
    };
    Match(std::move(options));
    FakePeer& ann = Join("ann");
    const auto map = Play(ann, kCave);
    // Built from the same layout text as the match uses, so the points can be compared as exact
    // floats with no tolerance.
    const StandinArena arena = StandinArena::FromLayout(kLayout, "test");
    std::set<std::pair<float, float>> points;
    for (const auto& p : arena.PropPoints()) points.insert({p.x(), p.y()});
    std::set<std::pair<float, float>> used;
    std::size_t onPoints = 0;
    for (const auto& p : map.proplist()) {
        const std::pair<float, float> at{p.position().x(), p.position().y()};
        // Items lying anywhere else are passed over here; the size check at the end accounts for
        // them.
        if (!points.contains(at)) continue;
        ++onPoints;
        used.insert(at);
    }
    // onPoints counts items while `used` counts distinct places. Both must match the four points,
    // so two items on one point fail the test even if the others are covered.
    EXPECT_EQ(onPoints, points.size());  // the first four items, one on each point
    EXPECT_EQ(used, points);
    // More items than points shows that the rest were laid somewhere else and not left out.
    EXPECT_GT(map.proplist_size(), 4);
}

// Every prop point the stand-in uses is a marker of the shipped layout it reads.
TEST(StandinMarkersTest, ThePointsUsedInTheShippedScenesAreTheirLayoutsMarkers) {
    for (const char* scene : {"Scenes/GameScene", "Scenes/CaveScene", "Scenes/FoyerScene"}) {
        const auto layout = ConfigStore::Read(scene);
        ASSERT_TRUE(layout) << scene;
        const auto markers = StandinMarkers::FromLayout(*layout);
        const StandinArena arena = StandinArena::FromLayout(*layout, scene);
        for (const auto& p : arena.PropPoints()) {
            // Checked in one direction only: the arena may leave out markers that lie too near a
            // wall, but it must not bring in a point that no marker has.
            EXPECT_TRUE(std::any_of(markers.begin(), markers.end(), [&](const auto& m) {
                return m.type == protoPB::PropPoint && m.at.x() == p.x() && m.at.y() == p.y();
            })) << scene;
        }
        // The set is new for each scene, so an id may come back in another scene but not twice in
        // the same one.
        std::set<std::int32_t> ids;
        for (const auto& m : markers) EXPECT_TRUE(ids.insert(m.id).second) << scene << " Point-" << m.id;
    }
}

}  // namespace
