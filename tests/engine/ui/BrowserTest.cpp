#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Browser.h"
#include "engine/platform/LogCapture.h"

namespace engine::test {
namespace {

TEST(BrowserTest, OnlyPlainWebAddressesPassTheCheck) {
    struct Case {
        std::string url;
        bool safe;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"https://download.example.com/client/latest.apk", true},
        {"HTTPS://Example.COM/a?b=1&c=%2F#top", true},
        {"http://10.0.0.1:8080/x", true},
        {"http://[::1]:9001/", true},
        {"https://a-b.example/path_x.~-/", true},
        {"ftp://example.com", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"http://", false},
        {"http:///path", false},
        {"http://user:pass@example.com/", false},
        {"http://example.com:0/", false},
        {"http://example.com:65536/", false},
        {"http://example.com:/", false},
        {"http://-bad.example/", false},
        {"http://bad..example/", false},
        {"http://example.com/a b", false},
        {"http://example.com/$(reboot)", false},
        {"http://example.com/`id`", false},
        {"http://example.com/'quote'", false},
        {"http://example.com/;rm", false},
        {"http://example.com/%zz", false},
        {"http://example.com/%4", false},
        {"http://example.com/a#b#c", false},
        {"http://example.com/\n", false},
        {"http://exämple.com/", false},
        {"http://example.com\\@evil.com/", false},
        {"--help", false},
        {"", false},
        {"http://example.com/" + std::string(2100, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 60));
        EXPECT_EQ(Browser::IsSafeWebAddress(c.url), c.safe);
    }
}

TEST(BrowserTest, HeadlessOpeningRecordsAcceptedAddressesOnly) {
    Browser::ClearOpened();
    ASSERT_FALSE(Browser::launchEnabled());
    LogCapture log;
    EXPECT_TRUE(Browser::OpenUrl("https://example.com/download"));
    EXPECT_FALSE(Browser::OpenUrl("https://example.com/x;$(rm -rf ~)"));
    EXPECT_EQ(Browser::opened(), (std::vector<std::string>{"https://example.com/download"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    Browser::ClearOpened();
}

}  // namespace
}  // namespace engine::test
