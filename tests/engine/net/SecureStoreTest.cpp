/*
 * Checks a store that keeps each secret as a file named after it inside one private folder. The
 * tests open the store on a temporary folder, go through Put, Get, Names and Remove, and look at
 * the files directly for permission bits and leftovers that the store's own calls would not show.
 * Opening also does upkeep: it narrows the folder's mode and clears half-written temporary files
 * before names are listed. Failures come back as false or an empty optional.
 */
#include "engine/platform/SecureStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <unistd.h>
#include <fstream>

#include "engine/platform/LogCapture.h"

namespace {

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Keeps the permission bits and drops the file type bits that st_mode also carries.
    return info.st_mode & 0777;
}

class SecureStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root_ = std::filesystem::temp_directory_path() /
                ("korvane-secure-" + std::to_string(::getpid()) + "-" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::filesystem::path Dir() const { return root_ / "secure"; }

    std::filesystem::path root_;
};

TEST_F(SecureStoreTest, SecretIsPrivateAndSurvivesReopen) {
    {
        auto store = engine::SecureStore::Open(Dir());
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->Put("cookie-1", "s3cr3t\n"));
    }
    EXPECT_EQ(ModeOf(Dir()), 0700u);
    EXPECT_EQ(ModeOf(Dir() / "cookie-1"), 0600u);
    auto store = engine::SecureStore::Open(Dir());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Get("cookie-1"), "s3cr3t\n");
    EXPECT_EQ(store->Names(), std::vector<std::string>{"cookie-1"});
}

TEST_F(SecureStoreTest, WiderFolderIsTightened) {
    std::filesystem::create_directories(Dir());
    ::chmod(Dir().c_str(), 0755);
    ASSERT_TRUE(engine::SecureStore::Open(Dir()));
    EXPECT_EQ(ModeOf(Dir()), 0700u);
}

TEST_F(SecureStoreTest, ReplaceIsWholeAndLeavesNoTemporaryFile) {
    auto store = engine::SecureStore::Open(Dir());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Put("c", std::string(10000, 'a')));
    // Shorter than the first value on purpose: overwriting in place without truncating would leave
    // 9995 old characters behind.
    ASSERT_TRUE(store->Put("c", "short"));
    EXPECT_EQ(store->Get("c"), "short");
    std::size_t files = 0;
    // The iterator also lists dot files, so a forgotten temporary file would raise the count to 2.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Dir())) ++files;
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(ModeOf(Dir() / "c"), 0600u);
}

TEST_F(SecureStoreTest, LeftoverOfInterruptedWriteIsRemovedAndNotASecret) {
    std::filesystem::create_directories(Dir());
    // The leading dot cannot clash with a secret, since Put refuses names that start with one.
    std::ofstream(Dir() / ".tmp-c-ABCDEF") << "half";
    auto store = engine::SecureStore::Open(Dir());
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Names().empty());
    EXPECT_FALSE(std::filesystem::exists(Dir() / ".tmp-c-ABCDEF"));
}

TEST_F(SecureStoreTest, NamesThatCouldLeaveTheFolderAreRefused) {
    auto store = engine::SecureStore::Open(Dir());
    ASSERT_TRUE(store);
    engine::LogCapture log;
    for (const char* bad : {"", "../x", "a/b", ".hidden", "a b"}) {
        EXPECT_FALSE(store->Put(bad, "v")) << bad;
        EXPECT_FALSE(store->Get(bad).has_value()) << bad;
    }
    // Where ../x would have landed if it had been joined to the folder.
    EXPECT_FALSE(std::filesystem::exists(root_ / "x"));
}

TEST_F(SecureStoreTest, RemoveAndMissing) {
    auto store = engine::SecureStore::Open(Dir());
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->Get("none").has_value());
    EXPECT_TRUE(store->Remove("none"));
    store->Put("x", "1");
    EXPECT_TRUE(store->Remove("x"));
    EXPECT_FALSE(store->Get("x").has_value());
}

TEST_F(SecureStoreTest, SecretNeverReachesTheLog) {
    engine::LogCapture log;
    auto store = engine::SecureStore::Open(Dir());
    ASSERT_TRUE(store);
    store->Put("c", "TOPSECRET-COOKIE");
    store->Get("c");
    std::filesystem::permissions(Dir(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    store->Put("c", "TOPSECRET-COOKIE");  // fails: folder not writable (unless root)
    // Gives write access back, without which TearDown could not delete the files inside.
    std::filesystem::permissions(Dir(), std::filesystem::perms::owner_all);
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("TOPSECRET"), std::string::npos) << line.text;
}

}  // namespace
