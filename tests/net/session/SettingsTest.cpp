/*
 * Feeds JSON text and files to Settings and compares untouched keys with a default-constructed
 * object, so those checks follow the defaults wherever they move. An accepted document changes the
 * keys it holds and leaves the rest, and a refused one returns false with its reason in the error
 * string. The address checker is also called directly, without a Settings object, and gives back a
 * value only when it objects.
 */
#include <gtest/gtest.h>

#include "net/Settings.h"

namespace {

TEST(SettingsTest, AFileOverridesOnlyTheKeysItNames) {
    Settings s;
    std::string error;
    ASSERT_TRUE(
        s.ApplyJson(R"({"webService": "https://game.example.org:8443", "clientVersion": "1.3"})", error))
        << error;
    EXPECT_EQ(s.webService, "https://game.example.org:8443");
    EXPECT_EQ(s.clientVersion, "1.3");
    EXPECT_EQ(s.defaultServer, Settings{}.defaultServer);
    EXPECT_FALSE(s.developerKeys);
}

TEST(SettingsTest, FramePacingIsReadWithZeroForNoCap) {
    Settings s;
    std::string error;
    EXPECT_TRUE(s.vsync);
    ASSERT_TRUE(s.ApplyJson(R"({"vsync": false, "frameCap": 0})", error)) << error;
    EXPECT_FALSE(s.vsync);
    EXPECT_EQ(s.frameCap, 0.0);
    // This document goes into the same object, so the false stored for vsync by the first one must
    // survive a text that names only frameCap.
    ASSERT_TRUE(s.ApplyJson(R"({"frameCap": 30})", error)) << error;
    EXPECT_EQ(s.frameCap, 30.0);
    EXPECT_FALSE(s.vsync);
}

TEST(SettingsTest, ABadFileChangesNothingAndSaysWhy) {
    struct Case {
        const char* json;
        const char* why;
    };
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {R"({"defaultServer": "127.0.0.1"})", "defaultServer"},
        {R"({"defaultServer": "127.0.0.1:70000"})", "defaultServer"},
        {R"({"webService": "ftp://x"})", "webService"},
        {R"({"webService": "http://a b"})", "webService"},
        {R"({"clientVersion": "1.2&x=1"})", "clientVersion"},
        {R"({"clientVersion": 12})", "clientVersion"},
        {R"j({"downloadPage": "javascript:alert(1)"})j", "downloadPage"},
        {R"({"developerKeys": "yes"})", "developerKeys"},
        {R"({"vsync": 1})", "vsync"},
        {R"({"frameCap": -1})", "frameCap"},
        {R"({"frameCap": "60"})", "frameCap"},
        {R"({"frameCap": 5000})", "frameCap"},
        {R"({"clientVersion": "9.9", "defaultServer": ":1"})", "defaultServer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Settings s;
        std::string error;
        EXPECT_FALSE(s.ApplyJson(c.json, error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // The last case puts a well-formed clientVersion of 9.9 before a bad defaultServer, so
        // this fails if keys are kept from a document that is refused later on.
        EXPECT_EQ(s.clientVersion, Settings{}.clientVersion);
        EXPECT_EQ(s.defaultServer, Settings{}.defaultServer);
    }
}

TEST(SettingsTest, ServerAddressesNeedAHostAndAPortInRange) {
    for (const char* ok : {"127.0.0.1:9001", "game-1.example.org:1", "localhost:65535"}) {
        EXPECT_FALSE(Settings::CheckServerAddress(ok).has_value()) << ok;
    }
    for (const char* bad :
         {"", "9001", ":9001", "host:", "host:0", "host:65536", "host:90a", "ho st:1", "h;rm:1"}) {
        // Ports 0 and 65536 lie just outside the ends that pass above, 1 and 65535. With host:90a
        // the digits must not be taken as port 90 and the rest dropped.
        EXPECT_TRUE(Settings::CheckServerAddress(bad).has_value()) << bad;
    }
}

TEST(SettingsTest, TheShippedSettingsFileReadsAsTheLoopbackDefaults) {
    Settings s;
    std::string error;
    ASSERT_TRUE(s.LoadFile(std::filesystem::path(KORVANE_ASSETS_DIR) / "settings.json", error)) << error;
    EXPECT_EQ(s.webService, Settings{}.webService);
    EXPECT_EQ(s.defaultServer, "127.0.0.1:9001");
    EXPECT_EQ(s.clientVersion, "1.2");
    // The object and the error string are reused here, so the failed load has to write its own
    // reason.
    EXPECT_FALSE(s.LoadFile("/nonexistent/settings.json", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
