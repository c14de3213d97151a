/*
 * Checks how WebClient finds the game server, uploads error texts and reads replies. In the
 * fixture tests a request goes to web_, and after three network errors to the fallback named in
 * LocalStorage; the outcome is either a decoded reply for the callback or a failure box. Discover
 * polls until that is settled, and the tests then compare replies, boxes, log lines and the
 * requests each server saw. The tests at the end need no server: they hand encoded text or parsed
 * JSON straight to the reading functions.
 */
#include "net/WebClient.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "NetTestSupport.h"
#include "engine/platform/Base64.h"
#include "engine/platform/LogCapture.h"
#include "net/LocalStorage.h"
#include "tools/standin/lib/StandinHttp.h"

namespace {

using namespace std::chrono_literals;

std::uint16_t ClosedPort() {
    // The server lives just for this call. Its port was valid a moment ago and has no listener
    // after the return, so connections to it fail fast.
    StandinHttp gone;
    return gone.Port();
}

// A web client against the stand-in, with the boxes and replies it gives recorded.
class WebClientTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(LocalStorage::Open(dir_.Path()));
        // The two servers announce different game ports, so the port in a reply tells which of
        // them answered: 9100 for the web service, 9200 for the fallback.
        web_.SetGameServer("127.0.0.1", 9100);
        fallback_.SetGameServer("127.0.0.1", 9200);
        LocalStorage::SetDefaultServerAddress("127.0.0.1:" + std::to_string(fallback_.Port()));
    }
    void TearDown() override { LocalStorage::Close(); }

    // Made per test and not in SetUp, because some tests need a base address where nothing
    // listens.
    std::unique_ptr<WebClient> MakeClient(const std::string& base) {
        return std::make_unique<WebClient>(http_, base,
                                           [this](const std::string& title, const std::string& content) {
                                               boxes_.push_back(title + "|" + content);
                                           });
    }
    std::string WebBase() const { return "http://127.0.0.1:" + std::to_string(web_.Port()); }

    void Discover(WebClient& client, bool accept = true) {
        client.GetServer("1.2", [this, accept](const nlohmann::json& root) {
            replies_.push_back(root);
            // The callback's answer says whether the values were usable; false makes the client
            // treat the reply as unreadable.
            return accept;
        });
        // Poll moves the transfers and Update lets the client act on them, so a retry needs both.
        // The count keeps a stuck discovery from hanging the test.
        for (int i = 0; i < 1000 && client.IsDiscovering(); ++i) {
            http_.Poll(5);
            client.Update();
        }
        ASSERT_FALSE(client.IsDiscovering());
    }

    // Picks out the retry and fallback lines in the order they were logged, so a test can compare
    // the whole sequence and would notice an extra try.
    std::vector<std::string> TryLines() const {
        std::vector<std::string> lines;
        for (const auto& line : log_.lines()) {
            if (line.text.starts_with("errTryTimes:") || line.text.starts_with("web 获取服务地址失败")) {
                lines.push_back(line.text);
            }
        }
        return lines;
    }

    nettest::TempDir dir_;
    engine::LogCapture log_;
    engine::HttpClient http_;
    StandinHttp web_;
    StandinHttp fallback_;
    std::vector<std::string> boxes_;
    std::vector<nlohmann::json> replies_;
};

const char* const kFailureBox = "提示|获取服务地址失败,请尝试重启游戏";

TEST_F(WebClientTest, ReplyReachesTheCallbackDecoded) {
    web_.SetMaintenance(true, "维护");
    auto client = MakeClient(WebBase());
    Discover(*client);
    ASSERT_EQ(replies_.size(), 1u);
    EXPECT_EQ(WebClient::ReadText(replies_[0], "port"), "9100");
    EXPECT_EQ(WebClient::ReadBool(replies_[0], "ismaintenance"), true);
    EXPECT_EQ(WebClient::ReadText(replies_[0], "maintenance_info"), "维护");  // travelled as \u escapes
    EXPECT_TRUE(boxes_.empty());
    const auto requests = web_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/api/takegold.php?ver=1.2");
    EXPECT_TRUE(fallback_.Requests().empty());
}

TEST_F(WebClientTest, NetworkErrorIsRetriedAtOnce) {
    // A dropped request still shows in Requests(), so one drop and one answer make the two counted
    // below.
    web_.DropNextRequests(1);
    auto client = MakeClient(WebBase());
    Discover(*client);
    EXPECT_EQ(TryLines(), std::vector<std::string>{"errTryTimes:1"});
    EXPECT_EQ(replies_.size(), 1u);
    EXPECT_EQ(web_.Requests().size(), 2u);
    EXPECT_TRUE(fallback_.Requests().empty());
}

TEST_F(WebClientTest, ThreeNetworkErrorsFallBackToTheStoredServer) {
    web_.DropNextRequests(3);
    auto client = MakeClient(WebBase());
    Discover(*client);
    const std::string fallbackUrl =
        "http://127.0.0.1:" + std::to_string(fallback_.Port()) + "/korvane?ver=1.2";
    // The fallback line comes after the third failed try and holds the full address, which is why
    // the expected text is built from the port in use.
    EXPECT_EQ(TryLines(), (std::vector<std::string>{"errTryTimes:1", "errTryTimes:2", "errTryTimes:3",
                                                    "web 获取服务地址失败,尝试默认地址:" + fallbackUrl}));
    ASSERT_EQ(fallback_.Requests().size(), 1u);
    EXPECT_EQ(fallback_.Requests()[0].target, "/korvane?ver=1.2");
    ASSERT_EQ(replies_.size(), 1u);
    EXPECT_EQ(WebClient::ReadText(replies_[0], "port"), "9200");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(WebClientTest, FailedFallbackUploadsAndOffersTheRestart) {
    // Neither the web service nor the fallback has a listener here, so discovery runs through all
    // its steps and fails at the last.
    auto client = MakeClient("http://127.0.0.1:" + std::to_string(ClosedPort()));
    LocalStorage::SetDefaultServerAddress("127.0.0.1:" + std::to_string(ClosedPort()));
    Discover(*client);
    EXPECT_EQ(boxes_, std::vector<std::string>{kFailureBox});
    EXPECT_TRUE(replies_.empty());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "获取服务地址失败,请尝试重启游戏.尝试次数:3"));
}

TEST_F(WebClientTest, FailureUploadCarriesTheTryCount) {
    // The web service drops discovery but takes uploads; the fallback is dead.
    web_.DropNextRequests(3);
    // The three drops are used up by the three discovery tries. The fourth request to web_ is the
    // upload, and that one is answered.
    LocalStorage::SetDefaultServerAddress("127.0.0.1:" + std::to_string(ClosedPort()));
    auto client = MakeClient(WebBase());
    Discover(*client);
    // The upload can still be under way when discovery has ended, so polling goes on until nothing
    // is pending.
    for (int i = 0; i < 200 && http_.Pending() > 0; ++i) http_.Poll(10);
    ASSERT_TRUE(web_.WaitForUploads(1, 2s));
    EXPECT_EQ(web_.Uploads()[0], (StandinHttp::Form{{"game", "korvane"},
                                                    {"wlog", "获取服务地址失败,请尝试重启游戏.尝试次数:3"}}));
    EXPECT_EQ(boxes_, std::vector<std::string>{kFailureBox});
}

TEST_F(WebClientTest, UnreadableRepliesShowTheFailureBox) {
    const struct {
        const char* name;
        std::optional<std::string> body;
        bool accept;
    } cases[] = {
        {"error page", std::string("<html>500</html>"), true},
        {"not json", engine::Base64::Encode(std::string("not json")), true},
        {"json array", engine::Base64::Encode(std::string("[1,2]")), true},
        {"values rejected by the hub", std::nullopt, false},
    };
    for (const auto& c : cases) {
        // Cleared so that the comparison with exactly one box holds for each case on its own.
        boxes_.clear();
        web_.SetDiscoveryBody(c.body);
        auto client = MakeClient(WebBase());
        Discover(*client, c.accept);
        EXPECT_EQ(boxes_, std::vector<std::string>{kFailureBox}) << c.name;
        EXPECT_TRUE(log_.ContainsFragment(engine::LogLevel::Error, "discovery reply unreadable")) << c.name;
    }
}

TEST_F(WebClientTest, EmptyBodyEndsQuietlyAndErrorStatusIsStillAReply) {
    web_.SetDiscoveryBody(std::string());
    auto client = MakeClient(WebBase());
    Discover(*client);
    EXPECT_TRUE(replies_.empty());
    EXPECT_TRUE(boxes_.empty());

    web_.SetDiscoveryBody(std::nullopt);
    web_.SetStatus(500);
    // The body decides and not the status: a 500 with a readable body reaches the callback, and no
    // try is logged as failed.
    Discover(*client);
    EXPECT_EQ(replies_.size(), 1u);
    EXPECT_TRUE(TryLines().empty());
}

TEST_F(WebClientTest, SendErrorLogPostsTheTextUnchanged) {
    auto client = MakeClient(WebBase());
    WebClient::SendErrorLog("abc");
    // The characters &, = and % have a meaning in form data. Unless they are escaped on the way,
    // the text would arrive cut or split into other fields.
    WebClient::SendErrorLog("GameEvent: x & y = 100%");
    for (int i = 0; i < 200 && http_.Pending() > 0; ++i) http_.Poll(10);
    ASSERT_TRUE(web_.WaitForUploads(2, 2s));
    EXPECT_EQ(web_.Uploads()[0], (StandinHttp::Form{{"game", "korvane"}, {"wlog", "abc"}}));
    EXPECT_EQ(web_.Uploads()[1],
              (StandinHttp::Form{{"game", "korvane"}, {"wlog", "GameEvent: x & y = 100%"}}));
    EXPECT_EQ(web_.Requests()[0].target, "/api/bugs.php");
}

TEST(WebClientReading, DeeplyNestedReplyIsRefusedBeforeAnyValueIsRead) {
    // Reading such a value as text would recurse once per level and overflow the stack.
    const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
    std::string why;
    // The brackets balance, so this is well-formed JSON and its depth of a million levels is the
    // reason left to refuse it.
    EXPECT_FALSE(WebClient::DecodeReply(engine::Base64::Encode(R"({"isoldver":)" + deep + "}"), why));
    EXPECT_FALSE(why.empty());
    // Brackets inside texts are not nesting, and a flat reply is read as before.
    const std::string brackets = std::string(500, '[') + std::string(500, '{');
    // The text holds 1000 opening brackets and then an escaped quote, which must not be taken for
    // the end of the text. The port is a real array one level deep, so it passes.
    const auto flat = WebClient::DecodeReply(
        engine::Base64::Encode(R"({"maintenance_info":")" + brackets + R"(\"","port":[9001]})"), why);
    ASSERT_TRUE(flat) << why;
    EXPECT_EQ(WebClient::ReadText(*flat, "maintenance_info"), brackets + "\"");
    // A value that is not a text is given back as its JSON, here the array with its brackets.
    EXPECT_EQ(WebClient::ReadText(*flat, "port"), "[9001]");
}

TEST(WebClientReading, BytesAboveSevenBitsAreReadAsQuestionMarks) {
    const struct {
        std::string raw;
        std::string read;
    } cases[] = {
        {"\xE7\xBB\xB4\xE6\x8A\xA4", "??????"},  // two characters of UTF-8, six bytes
        {"a\x80z", "a?z"},
        {"\xFF", "?"},
        {"a\x7F", "a\x7F"},  // the highest 7-bit byte stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        std::string why;
        const auto root =
            WebClient::DecodeReply(engine::Base64::Encode(R"({"maintenance_info":")" + c.raw + R"("})"), why);
        ASSERT_TRUE(root) << why;
        EXPECT_EQ(WebClient::ReadText(*root, "maintenance_info"), c.read);
    }
}

TEST(WebClientReading, ValuesAreReadAsText) {
    // The values mix JSON types with texts that look like them, since a reply may hold either
    // form.
    const auto root =
        nlohmann::json::parse(R"({"a":"TRUE","b":false,"c":9001,"d":"90x","e":"","f":"False"})");
    // Upper and lower case do not matter in a text, and a JSON false is read as well. The number
    // 9001 is neither true nor false, so it gives no value, just as a missing key does.
    EXPECT_EQ(WebClient::ReadBool(root, "a"), true);
    EXPECT_EQ(WebClient::ReadBool(root, "b"), false);
    EXPECT_EQ(WebClient::ReadBool(root, "f"), false);
    EXPECT_EQ(WebClient::ReadBool(root, "c"), std::nullopt);
    EXPECT_EQ(WebClient::ReadBool(root, "missing"), std::nullopt);
    EXPECT_EQ(WebClient::ReadInt(root, "c"), 9001);
    // The whole text has to be a number: "90x" is not read as 90, and an empty text is not read as
    // 0.
    EXPECT_EQ(WebClient::ReadInt(root, "d"), std::nullopt);
    EXPECT_EQ(WebClient::ReadInt(root, "e"), std::nullopt);
    EXPECT_EQ(WebClient::ReadText(root, "c"), "9001");
    // An empty text is a valid text, though ReadInt finds no value in it.
    EXPECT_EQ(WebClient::ReadText(root, "e"), "");
}

}  // namespace
