/*
 * Checks the static LocalStorage, which keeps the registration and server address in prefs.db and
 * the cookie's secret in a separate "secure" folder. The preferences hold only a reference to that
 * secret, so an installation counts as inited only when the flag is set and the secret can still
 * be read. SetInitFlag replaces everything stored before, or on failure leaves all of it as it
 * was. Since the storage is shared by the whole process, the fixture opens it on a fresh folder
 * for each test and closes it afterwards.
 */
#include "net/LocalStorage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <fstream>

#include "NetTestSupport.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Preferences.h"

namespace {

// Distinctive text, so a match in a log line or in the preference bytes means that the cookie
// leaked there.
constexpr const char* kCookie = "c00kie-5ecret-value";

class LocalStorageTest : public testing::Test {
  protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs on storage that
    // did not open.
    void SetUp() override { ASSERT_TRUE(LocalStorage::Open(dir_.Path())); }
    // Runs before `dir_` is destroyed, so the database is closed by the time its folder is
    // deleted.
    void TearDown() override { LocalStorage::Close(); }

    // Everything on disk, as bytes: the cookie must be in the secure folder only.
    std::string PreferencesBytes() const {
        std::string all;
        // SQLite's write-ahead log can hold recent writes that are not yet in the main file, so
        // both are searched. A file that does not exist adds no bytes.
        for (const char* name : {"prefs.db", "prefs.db-wal"}) {
            std::ifstream in(dir_.Path() / name, std::ios::binary);
            std::array<char, 4096> chunk{};
            // The last, short read fails but still delivers bytes, which gcount() reveals: 5000
            // bytes arrive as 4096 and then 904, and the next read gives 0 and ends the loop.
            while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
                all.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
            }
        }
        return all;
    }

    nettest::TempDir dir_;
};

TEST_F(LocalStorageTest, FreshInstallationIsNotInited) {
    EXPECT_FALSE(LocalStorage::IsInited());
    EXPECT_EQ(LocalStorage::GetCookie(), "");
    EXPECT_EQ(LocalStorage::GetPlayerName(), "");
    EXPECT_EQ(LocalStorage::GetDefalutServerAddress(), "");
}

TEST_F(LocalStorageTest, DefaultServerIsStoredAndLogged) {
    engine::LogCapture log;
    LocalStorage::SetDefaultServerAddress("10.1.2.3:9001");
    EXPECT_EQ(LocalStorage::GetDefalutServerAddress(), "10.1.2.3:9001");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "SetServerAddress:10.1.2.3:9001"));
}

TEST_F(LocalStorageTest, SetInitFlagWipesEverythingThenStoresTheRegistration) {
    LocalStorage::SetDefaultServerAddress("host:1");
    LocalStorage::Preferences()->SetString("Other", "x");
    ASSERT_TRUE(LocalStorage::SetInitFlag("abc", kCookie));

    auto* prefs = LocalStorage::Preferences();
    // "Other" and the server address are gone. "Cookie" is listed because the reference is stored
    // under that key, not the secret.
    EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"Cookie", "InitFlag", "PlayerName"}));
    EXPECT_EQ(prefs->GetInt("InitFlag"), 1);
    EXPECT_EQ(LocalStorage::GetPlayerName(), "abc");
    EXPECT_EQ(LocalStorage::GetCookie(), kCookie);
    EXPECT_EQ(LocalStorage::GetDefalutServerAddress(), "");
    EXPECT_TRUE(LocalStorage::IsInited());
}

TEST_F(LocalStorageTest, RegistrationSurvivesReopenAndASecondOneReplacesIt) {
    ASSERT_TRUE(LocalStorage::SetInitFlag("abc", kCookie));
    LocalStorage::Close();
    ASSERT_TRUE(LocalStorage::Open(dir_.Path()));
    EXPECT_TRUE(LocalStorage::IsInited());
    EXPECT_EQ(LocalStorage::GetCookie(), kCookie);

    ASSERT_TRUE(LocalStorage::SetInitFlag("def", "second-cookie"));
    LocalStorage::Close();
    ASSERT_TRUE(LocalStorage::Open(dir_.Path()));
    EXPECT_EQ(LocalStorage::GetPlayerName(), "def");
    EXPECT_EQ(LocalStorage::GetCookie(), "second-cookie");
    // Counts the entries in the secure folder; a secret left over from the first registration
    // would make it 2.
    std::size_t secrets = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.Path() / "secure"))
        ++secrets;
    EXPECT_EQ(secrets, 1u);  // the old cookie is gone
}

TEST_F(LocalStorageTest, InitFlagWithoutCookieIsNotInited) {
    LocalStorage::Preferences()->SetInt("InitFlag", 1);
    EXPECT_FALSE(LocalStorage::IsInited());
    // A cookie reference whose secret vanished counts as no cookie either.
    ASSERT_TRUE(LocalStorage::SetInitFlag("abc", kCookie));
    // Empties the folder behind the storage's back, so the reference in the preferences now points
    // at nothing.
    std::filesystem::remove_all(dir_.Path() / "secure");
    std::filesystem::create_directories(dir_.Path() / "secure");
    EXPECT_FALSE(LocalStorage::IsInited());
    EXPECT_EQ(LocalStorage::GetCookie(), "");
}

TEST_F(LocalStorageTest, FailedRegistrationLeavesTheOldOneWhole) {
    ASSERT_TRUE(LocalStorage::SetInitFlag("old", "old-cookie"));
    LocalStorage::SetDefaultServerAddress("host:1");
    {
        // Sabotage the last write of the transaction from a second connection.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_.Path() / "prefs.db").c_str(), &db), SQLITE_OK);
        // The trigger is stored in the database file, so it also acts on the storage's own
        // connection after this one is closed. It rejects only the InitFlag row; the writes that
        // came before it must then be rolled back.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER sabotage BEFORE INSERT ON prefs WHEN NEW.key = 'InitFlag' "
                               "BEGIN SELECT RAISE(ABORT, 'disk gone'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    engine::LogCapture log;
    EXPECT_FALSE(LocalStorage::SetInitFlag("new", "new-cookie"));
    EXPECT_EQ(LocalStorage::GetPlayerName(), "old");
    EXPECT_EQ(LocalStorage::GetCookie(), "old-cookie");
    EXPECT_EQ(LocalStorage::GetDefalutServerAddress(), "host:1");
    EXPECT_TRUE(LocalStorage::IsInited());
    // The error path must not quote the rejected cookie either.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("new-cookie"), std::string::npos) << line.text;
}

TEST_F(LocalStorageTest, CookieIsKeptPrivateAndNeverLogged) {
    // Covers storing, reading and the inited check, since each of them handles the cookie.
    engine::LogCapture log;
    ASSERT_TRUE(LocalStorage::SetInitFlag("abc", kCookie));
    EXPECT_EQ(LocalStorage::GetCookie(), kCookie);
    EXPECT_TRUE(LocalStorage::IsInited());
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(kCookie), std::string::npos) << line.text;
    EXPECT_EQ(PreferencesBytes().find(kCookie), std::string::npos);

    const auto secure = dir_.Path() / "secure";
    struct stat info {};
    ASSERT_EQ(::stat(secure.c_str(), &info), 0);
    // The mask strips the file type bits from st_mode. 0700 lets only the owner into the folder,
    // and 0600 below lets only the owner read or write a secret.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    for (const auto& entry : std::filesystem::directory_iterator(secure)) {
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << entry.path();
    }
}

TEST_F(LocalStorageTest, DeleteAllRemovesPreferencesAndCookie) {
    ASSERT_TRUE(LocalStorage::SetInitFlag("abc", kCookie));
    LocalStorage::SetDefaultServerAddress("host:1");
    EXPECT_TRUE(LocalStorage::DeleteAll());
    EXPECT_TRUE(LocalStorage::Preferences()->Keys().empty());
    EXPECT_FALSE(LocalStorage::IsInited());
    // is_empty throws for a path that does not exist, so the folder itself has to survive
    // DeleteAll.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path() / "secure"));
}

}  // namespace
