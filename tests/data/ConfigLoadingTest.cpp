/*
 * Checks how the configuration loaders treat good, missing and damaged assets. A table of cases
 * runs the same three tests on each listed loader, with a probe that builds the loader from a
 * given reader and reports whether it holds records. The shipped assets come from ConfigStore, the
 * altered ones from in-memory readers, so no test changes a file. Separate tests cover the folder
 * prefix, duplicate keys and the limits of the folder reader.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/LevelCfg.h"
#include "data/MallCfgData.h"
#include "data/PawnCfg.h"
#include "data/PropConfig.h"
#include "data/PropMakeCfg.h"
#include "data/PropMaterialConfig.h"
#include "data/RoomData.h"
#include "engine/platform/LogCapture.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Loads the table from `read` and tells whether it holds any record.
using Probe = std::function<bool(const ConfigReader& read)>;

// One loader under test. The path serves twice, as the key of the in-memory asset and as the start
// of the expected parse error, so it must match the loader's own path exactly; missingLine is
// compared as a whole too.
struct LoaderCase {
    const char* name;
    const char* path;
    const char* missingLine;
    Probe holdsRecords;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoaderCase. It makes a failing case print its name instead of raw bytes.
void PrintTo(const LoaderCase& c, std::ostream* os) {
    *os << c.name;
}

// Every probe builds a new loader from the reader it is given, so no records carry over from one
// test to the next. A new loader needs only an entry here to get all three tests.
const LoaderCase kLoaders[] = {
    {"PropConfig", "Config/PropCfg", "PropCfg is null",
     [](const ConfigReader& r) { return !PropConfig(r).AllProps().empty(); }},
    {"RoomData", "Config/RoomCfg", "load RoomCfg failed !",
     [](const ConfigReader& r) { return !RoomData("Config/", r).GetAllRoomCfg().Empty(); }},
    {"LevelCfg", "Config/LevCfg", "LevCfg is null",
     [](const ConfigReader& r) { return LevelCfg("Config/", r).GetLevelCfg(1) != nullptr; }},
    {"PropMakeCfg", "Config/PropMakeCfg", "PropMakeCfg is null",
     [](const ConfigReader& r) { return !PropMakeCfg("Config/", r).Data().empty(); }},
    {"MallCfgData", "Config/MallCfg", "load mallconfig failed !",
     [](const ConfigReader& r) {
         LogCapture quiet;  // a miss logs; that line is not what this probe checks
         return MallCfgData("Config/", r).GetMallTagData(protoPB::MainMallTag) != nullptr;
     }},
    {"PropMaterialConfig", "Config/PropMaterialCfg", "PropMaterialCfg is null",
     [](const ConfigReader& r) {
         LogCapture quiet;
         return PropMaterialConfig("Config/", r).GetMaterial(protoPB::YellowPaper) != nullptr;
     }},
    {"PawnCfg", "Config/AICfg", "AICfg is null",
     [](const ConfigReader& r) { return PawnCfg(r).GetPawnCfg(1) != nullptr; }},
};

class EveryLoader : public ::testing::TestWithParam<LoaderCase> {
  protected:
    std::string Shipped() const {
        const auto bytes = ConfigStore::Read(GetParam().path);
        // A fatal assertion cannot be used in a function that returns a value; the exception fails
        // the test instead.
        if (!bytes) throw std::runtime_error(std::string("shipped asset missing: ") + GetParam().path);
        return *bytes;
    }
};

TEST_P(EveryLoader, LoadsTheShippedAssetWithoutAnErrorLine) {
    LogCapture log;
    EXPECT_TRUE(GetParam().holdsRecords(ConfigStore::Reader()));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_P(EveryLoader, MissingAssetLogsItsOwnLineOnceAndLeavesTheTableEmpty) {
    LogCapture log;
    // A store with nothing put into it stands for the missing asset.
    EXPECT_FALSE(GetParam().holdsRecords(datatest::MemoryAssets().Reader()));
    const auto lines = log.lines();
    // Fatal, because front() on an empty list would be undefined.
    ASSERT_FALSE(lines.empty());
    // Only the first line is compared, as a probe's own lookup may log a miss after the loader's
    // line.
    EXPECT_EQ(lines.front(), (engine::LogLine{LogLevel::Error, GetParam().missingLine}));
}

TEST_P(EveryLoader, UnparsableAssetLogsItsPathAndKeepsNoHalfReadTable) {
    // A valid table followed by a broken record: nothing of the valid part may stay.
    const std::string bytes = Shipped() + datatest::Corrupt();
    LogCapture log;
    // The valid part alone would make the probe return true, so false shows that the records read
    // before the damage were dropped.
    EXPECT_FALSE(GetParam().holdsRecords(datatest::MemoryAssets().Put(GetParam().path, bytes).Reader()));
    const auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              (engine::LogLine{LogLevel::Error, std::string(GetParam().path) + " parse failed"}));
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Tables, EveryLoader, ::testing::ValuesIn(kLoaders),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ConfigLoading, FolderGivenToTheConstructorFormsThePath) {
    // Only the other folder exists in this store, so a loader that ignored its argument and read
    // from Config/ would find nothing.
    const auto read = datatest::MemoryAssets()
                          .Put("Other/LevCfg", *ConfigStore::Read("Config/LevCfg"))
                          .Put("Other/RoomCfg", *ConfigStore::Read("Config/RoomCfg"))
                          .Reader();
    EXPECT_NE(LevelCfg("Other/", read).GetLevelCfg(1), nullptr);
    EXPECT_NE(RoomData("Other/", read).GetRoomCfg(protoPB::GTCave), nullptr);
}

TEST(ConfigLoading, DuplicateKeyTakesTheLaterRecordInTheFirstPlaceWithAWarning) {
    const auto read = datatest::MemoryAssets()
                          .Put("Config/LevCfg", datatest::EncodeFixture<protoPB::LevelCfgList>("LevCfg"))
                          .Put("Config/PropCfg", datatest::EncodeFixture<protoPB::SkillJsonArray>("PropCfg"))
                          .Reader();
    // One capture serves both loaders; the path at the start of each warning tells them apart.
    LogCapture log;
    const LevelCfg levels("Config/", read);
    ASSERT_NE(levels.GetLevelCfg(2), nullptr);
    // The value of the later record, which shows that it replaced the earlier one.
    EXPECT_EQ(levels.GetLevelCfg(2)->exp(), 250);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Config/LevCfg holds key 2 twice; the later record replaces the earlier"));

    const PropConfig props(read);
    // Checked fatally before the indexing below. The size also shows that the duplicate added no
    // entry of its own.
    ASSERT_EQ(props.AllProps().size(), 3u);
    EXPECT_EQ(props.AllProps()[0].first, protoPB::Sword);  // first place kept
    EXPECT_EQ(props.AllProps()[0].second->name(), "second sword");
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Config/PropCfg holds key Sword twice; the later record replaces the earlier"));
}

TEST(ConfigLoading, FolderReaderStaysInsideItsRoot) {
    const ConfigReader read = ConfigStore::FolderReader(datatest::FixturePath("tables"));
    // Proves that the file exists, so the two refusals below are due to the form of the path and
    // not to a missing file.
    EXPECT_TRUE(read("corrupt.bin").has_value());
    // Leaves the root and comes back to the same file, yet is still refused.
    EXPECT_FALSE(read("../tables/corrupt.bin").has_value());
    EXPECT_FALSE(read(datatest::FixturePath("tables/corrupt.bin").string()).has_value());
    // A plain name with no file behind it gives an empty result, not an exception.
    EXPECT_FALSE(read("absent").has_value());
}

}  // namespace
