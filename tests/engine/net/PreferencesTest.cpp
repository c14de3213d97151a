/*
 * Exercises a key-value store kept in a file: the fixture's tests open it in a temporary folder of
 * their own, write through the returned handle and read back. Where persistence matters, the first
 * handle is closed by an inner scope and the file opened again, so the values must come from disk.
 * Readings are optional values, so a missing key and a key of another kind look the same to the
 * caller. The last test covers how the data folder is chosen and works on process-wide environment
 * variables instead of files.
 */
#include "engine/platform/Preferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/platform/LogCapture.h"

namespace {

class PreferencesTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("korvane-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted earlier run may have left, since stale keys would upset the exact
        // Keys() lists.
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Neither the folder nor sub is created by the fixture, so Open has to make the missing
    // parents.
    std::filesystem::path File() const { return dir_ / "sub" / "prefs.db"; }

    std::filesystem::path dir_;
};

TEST_F(PreferencesTest, ValuesSurviveReopen) {
    {
        auto prefs = engine::Preferences::Open(File());
        ASSERT_TRUE(prefs);
        EXPECT_TRUE(prefs->SetString("DefalutServer", "127.0.0.1:9001"));
        EXPECT_TRUE(prefs->SetInt("InitFlag", 1));
        EXPECT_TRUE(prefs->SetString("PlayerName", "老王"));
        EXPECT_TRUE(prefs->SetString("PlayerName", "abc"));  // replaces
    }
    auto prefs = engine::Preferences::Open(File());
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetString("DefalutServer"), "127.0.0.1:9001");
    EXPECT_EQ(prefs->GetString("PlayerName"), "abc");
    EXPECT_EQ(prefs->GetInt("InitFlag"), 1);
    EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"DefalutServer", "InitFlag", "PlayerName"}));
}

TEST_F(PreferencesTest, MissingOrOtherKindReadsAsNothing) {
    auto prefs = engine::Preferences::Open(File());
    ASSERT_TRUE(prefs);
    prefs->SetInt("n", 7);
    prefs->SetString("s", "");
    EXPECT_FALSE(prefs->GetString("absent").has_value());
    EXPECT_FALSE(prefs->GetString("n").has_value());
    EXPECT_FALSE(prefs->GetInt("s").has_value());
    EXPECT_TRUE(prefs->Has("s"));  // an empty text is still present
    EXPECT_EQ(prefs->GetString("s"), "");
}

TEST_F(PreferencesTest, DeleteAndDeleteAll) {
    auto prefs = engine::Preferences::Open(File());
    ASSERT_TRUE(prefs);
    prefs->SetString("a", "1");
    prefs->SetString("b", "2");
    EXPECT_TRUE(prefs->Delete("a"));
    // Deleting a key that is not there counts as success: the wanted state already holds.
    EXPECT_TRUE(prefs->Delete("never-there"));
    EXPECT_FALSE(prefs->Has("a"));
    EXPECT_TRUE(prefs->DeleteAll());
    EXPECT_TRUE(prefs->Keys().empty());
}

TEST_F(PreferencesTest, TransactionIsAllOrNothing) {
    {
        auto prefs = engine::Preferences::Open(File());
        ASSERT_TRUE(prefs);
        prefs->SetString("keep", "old");
        EXPECT_FALSE(prefs->Transaction([](engine::Preferences& p) {
            p.DeleteAll();
            p.SetString("new", "value");
            return false;  // gave up half-way
        }));
        // An exception undoes the work like a false return does, then passes on to the caller. The
        // explicit bool is needed because a body that only throws would be deduced as void.
        EXPECT_THROW(prefs->Transaction([](engine::Preferences& p) -> bool {
            p.DeleteAll();
            throw std::runtime_error("boom");
        }),
                     std::runtime_error);
        EXPECT_EQ(prefs->GetString("keep"), "old");
        EXPECT_FALSE(prefs->Has("new"));
        EXPECT_TRUE(prefs->Transaction(
            [](engine::Preferences& p) { return p.DeleteAll() && p.SetString("new", "value"); }));
    }
    // Reopening shows the third transaction was committed as a whole: keep is gone and new is
    // there.
    auto prefs = engine::Preferences::Open(File());
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->Keys(), std::vector<std::string>{"new"});
}

TEST_F(PreferencesTest, UnopenableFileIsReportedNotThrown) {
    std::filesystem::create_directories(dir_);
    std::filesystem::create_directory(dir_ / "prefs.db");  // a folder where the file should be
    engine::LogCapture log;
    EXPECT_FALSE(engine::Preferences::Open(dir_ / "prefs.db"));
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1u);
}

TEST(PreferencesDataDir, OverrideThenXdgThenHome) {
    const char* saved = std::getenv("KORVANE_DATA_DIR");
    // Copied at once, as the environment calls below may invalidate the pointer from getenv.
    const std::string savedDir = saved ? saved : "";
    ::unsetenv("KORVANE_DATA_DIR");
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ(engine::Preferences::DataDir(), std::filesystem::path("/tmp/xdg-data/korvane"));
    engine::Preferences::SetDataDir(std::filesystem::path("/tmp/korvane-elsewhere"));
    EXPECT_EQ(engine::Preferences::DataDir(), std::filesystem::path("/tmp/korvane-elsewhere"));
    // While set, the override wins, so it must be cleared before the HOME fallback can be seen.
    engine::Preferences::SetDataDir(std::nullopt);
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(engine::Preferences::DataDir(), std::filesystem::path("/home/someone/.local/share/korvane"));
    if (saved) ::setenv("KORVANE_DATA_DIR", savedDir.c_str(), 1);
}

}  // namespace
