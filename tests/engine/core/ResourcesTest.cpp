// Loading resources by path, caching, registered kinds and refused paths.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/TestHarness.h"
#include "engine/platform/LogCapture.h"
#include "tests/engine/core/LayoutTypes.h"

using engine::Resources;
using engine::TextAsset;

namespace {

// Checks how assets are found by path below the root folder given to the harness, with no file
// extension in the path. The fixture builds a new harness on the fixture folder for each test, and
// the static Resources calls then work against it. Results are compared by content and also by
// pointer, which proves that a second load returns the cached object. Refusals are read from a log
// capture, which has to exist before the load that writes the line.
class ResourceLoading : public ::testing::Test {
  protected:
    engine::TestHarness h{coretest::FixtureRoot()};
};

TEST_F(ResourceLoading, TextAssetsKeepTheirBytesAndAreCached) {
    auto ini = Resources::Load<TextAsset>("Config/Strings");
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->text(), "[Mission]\nMission_1=hello\n");
    auto bin = Resources::Load<TextAsset>("Config/PropCfg");
    ASSERT_TRUE(bin);
    // The length is given because the data holds a zero byte: without it the string would end
    // after two bytes and the comparison would miss the rest.
    EXPECT_EQ(bin->bytes(), std::string("\x01\x02\x00\x03", 4));
    EXPECT_EQ(Resources::Load<TextAsset>("Config/Strings"), ini);
}

TEST_F(ResourceLoading, MissingIsNullAndEscapingPathsAreRefused) {
    engine::LogCapture log;
    EXPECT_FALSE(Resources::Load<TextAsset>("Config/Nothing"));
    EXPECT_EQ(log.lines().size(), 0u);  // a miss is silent; callers test for nothing
    for (const char* bad : {"../engine_core/Config/Strings", "/etc/passwd", "Config/../../x", "C:/x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Resources::Load<TextAsset>(bad));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("refused resource path: ") + bad));
    }
}

struct Shout {
    std::string text;
};

TEST_F(ResourceLoading, RegisteredKindsLoadByTheirExtensionsAndLoadAllWalksFolders) {
    int loads = 0;
    Resources::RegisterLoader<Shout>({".json"}, [&](const engine::ResourceFile& f) {
        ++loads;
        return std::make_shared<Shout>(Shout{f.path});
    });
    auto a = Resources::Load<Shout>("Prefab/Effects/A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "Prefab/Effects/A");
    Resources::Load<Shout>("Prefab/Effects/A");
    EXPECT_EQ(loads, 1);
    auto all = Resources::LoadAll<Shout>("Prefab/Effects");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->text, "Prefab/Effects/A");
    EXPECT_EQ(all[1]->text, "Prefab/Effects/Sub/B");
    EXPECT_TRUE(Resources::LoadAll<Shout>("Prefab/None").empty());
    // The same two files load as a second kind, so registering Shout for .json takes nothing away
    // from Template, and an object cached as one kind is not handed out as the other.
    EXPECT_EQ(Resources::LoadAll<engine::Template>("Prefab/Effects").size(), 2u);
}

TEST(ResourceFolders, LoadAllThroughALinkedRootNamesFilesUnderTheRoot) {
    // Test fixtures reach the shipped assets through a symbolic link: the walk must name what it finds
    // by the link, not by where the link points, or every path it builds is refused.
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "korvane-linked-root";
    // A run that broke off may have left the link behind, and creating it again would throw.
    // remove_all deletes a link without following it, so the fixtures it points to survive both
    // calls.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_directory_symlink(fs::absolute(coretest::FixtureRoot()), dir / "assets");
    engine::TestHarness h{dir / "assets"};
    engine::LogCapture log;
    EXPECT_EQ(Resources::LoadAll<engine::Template>("Prefab/Effects").size(), 2u);
    EXPECT_FALSE(log.ContainsFragment(engine::LogLevel::Error, "refused resource path"));
    fs::remove_all(dir);
}

TEST_F(ResourceLoading, AKindWithoutLoaderIsAnErrorLine) {
    struct Unknown {};
    engine::LogCapture log;
    EXPECT_FALSE(Resources::Load<Unknown>("Config/Strings"));
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "no loader for resource type"));
}

}  // namespace
