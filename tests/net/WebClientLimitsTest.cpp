#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "NetTestSupport.h"
#include "engine/platform/Base64.h"
#include "engine/platform/LogCapture.h"
#include "net/LocalStorage.h"
#include "net/WebClient.h"
#include "tools/standin/lib/StandinHttp.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Title and content joined by a bar, the form in which SetUp's callback records a box.
const char* const kFailureBox = "提示|获取服务地址失败,请尝试重启游戏";

// A web client against a web service (and a fallback server) that misbehave.
class WebClientLimitsTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(LocalStorage::Open(dir_.Path()));
        fallback_.SetGameServer("127.0.0.1", 9200);
        LocalStorage::SetDefaultServerAddress("127.0.0.1:" + std::to_string(fallback_.Port()));
        client_ = std::make_unique<WebClient>(http_, "http://127.0.0.1:" + std::to_string(web_.Port()),
                                              [this](const std::string& title, const std::string& content) {
                                                  boxes_.push_back(title + "|" + content);
                                              });
    }
    void TearDown() override {
        // The web client goes first, while the storage is still open and the HTTP client and box
        // list it refers to still exist.
        client_.reset();
        LocalStorage::Close();
    }

    // Runs discovery to its end, noting when each request reached the web service.
    void Discover() {
        client_->GetServer("1.2", [this](const nlohmann::json& root) {
            replies_.push_back(root);
            return true;
        });
        // The bound on rounds turns a discovery that never ends into a failed check instead of a
        // hang. Arrivals are noted after each round, so a noted time can be slightly late.
        for (int i = 0; i < 4000 && client_->IsDiscovering(); ++i) {
            http_.Poll(5);
            client_->Update();
            while (arrivals_.size() < web_.Requests().size()) arrivals_.push_back(Clock::now());
        }
        ASSERT_FALSE(client_->IsDiscovering());
    }

    nettest::TempDir dir_;
    engine::LogCapture log_;
    engine::HttpClient http_;
    StandinHttp web_;
    StandinHttp fallback_;
    std::unique_ptr<WebClient> client_;
    std::vector<std::string> boxes_;
    std::vector<nlohmann::json> replies_;
    std::vector<Clock::time_point> arrivals_;
};

TEST_F(WebClientLimitsTest, AWebServiceThatNeverAnswersIsTriedThreeTimesThreeSecondsApartThenTheFallback) {
    web_.StallNextRequests(3);
    Discover();
    ASSERT_EQ(arrivals_.size(), 3u);
    for (std::size_t i = 1; i < arrivals_.size(); ++i) {
        // An arrival noted late shortens the gap to the next one, so the floor lies half a second
        // under the three-second time-out.
        const auto gap =
            std::chrono::duration_cast<std::chrono::milliseconds>(arrivals_[i] - arrivals_[i - 1]);
        EXPECT_GE(gap, 2500ms) << "try " << i + 1 << " came before the time-out";
        EXPECT_LE(gap, 6000ms) << "try " << i + 1;
    }
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "errTryTimes:" + std::to_string(n))) << n;
    }
    ASSERT_EQ(fallback_.Requests().size(), 1u);
    EXPECT_EQ(fallback_.Requests()[0].target, "/korvane?ver=1.2");
    ASSERT_EQ(replies_.size(), 1u);
    EXPECT_EQ(WebClient::ReadText(replies_[0], "port"), "9200");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(WebClientLimitsTest, AFallbackThatTakesTheConnectionAndNeverAnswersEndsInTheFailureBox) {
    // Dropped, not stalled: three stalls would take about nine seconds, past the five-second bound
    // below.
    web_.DropNextRequests(3);
    fallback_.StallNextRequests(1);
    client_->SetFallbackTimeOut(300ms);
    const auto start = Clock::now();
    Discover();
    EXPECT_LT(Clock::now() - start, 5s);
    ASSERT_EQ(fallback_.Requests().size(), 1u);
    EXPECT_TRUE(replies_.empty());
    EXPECT_EQ(boxes_, std::vector<std::string>{kFailureBox});
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "获取服务地址失败,请尝试重启游戏.尝试次数:3"));
}

TEST_F(WebClientLimitsTest, AReplyBodyOverTheLimitFailsWithoutRetryOrCallback) {
    web_.SetDiscoveryBody(std::string(WebClient::MaxReplyBytes + 1, 'A'));
    Discover();
    EXPECT_TRUE(replies_.empty());
    EXPECT_EQ(boxes_, std::vector<std::string>{kFailureBox});
    EXPECT_TRUE(log_.ContainsFragment(engine::LogLevel::Error, "discovery reply unreadable"));
    EXPECT_TRUE(log_.ContainsFragment(engine::LogLevel::Error, "larger than 1048576 bytes"));
    EXPECT_EQ(web_.Requests().size(), 1u) << "a reply that came is not fetched again";
    EXPECT_TRUE(fallback_.Requests().empty());

    // A reply just under the limit is read as usual.
    boxes_.clear();
    const std::string json = web_.DiscoveryJson();
    // Base64 turns 3 bytes into 4, so 786,432 bytes would encode to exactly the limit of
    // 1,048,576. The closing brace is cut (-1), the pad's key and quote add 8 and the ending adds
    // 2; with the 16 held back the text has 786,425 bytes, which encode to 1,048,568, 8 under the
    // limit.
    const std::string padded = json.substr(0, json.size() - 1) + R"(,"pad":")" +
                               std::string(WebClient::MaxReplyBytes / 4 * 3 - json.size() - 16, 'x') + "\"}";
    const std::string body = engine::Base64::Encode(padded);
    ASSERT_LE(body.size(), WebClient::MaxReplyBytes);
    web_.SetDiscoveryBody(body);
    Discover();
    EXPECT_EQ(replies_.size(), 1u);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(WebClientLimitsTest, ErrorUploadsInFlightAreBoundedAndTheRestDroppedWithALogLine) {
    web_.StallNextRequests(100);
    const std::size_t sent = WebClient::MaxUploadsInFlight + 5;
    for (std::size_t i = 0; i < sent; ++i)
        WebClient::SendErrorLog("GameEvent: bad package " + std::to_string(i));
    for (int i = 0; i < 300 && web_.Requests().size() < WebClient::MaxUploadsInFlight; ++i) http_.Poll(10);
    // The loop above stops once the allowed number has arrived; these further rounds give an
    // upload past the bound time to show up.
    for (int i = 0; i < 50; ++i) http_.Poll(10);
    EXPECT_EQ(web_.Requests().size(), WebClient::MaxUploadsInFlight);
    EXPECT_EQ(http_.Pending(), WebClient::MaxUploadsInFlight);
    std::size_t dropped = 0;
    // Each dropped upload must leave its own warning, five in all here.
    for (const auto& line : log_.lines()) {
        if (line.level == engine::LogLevel::Warning && line.text.starts_with("error upload dropped"))
            ++dropped;
    }
    EXPECT_EQ(dropped, sent - WebClient::MaxUploadsInFlight);
}

TEST_F(WebClientLimitsTest, UploadsThatEndFreeTheirPlace) {
    // Uploads that fail at once (nothing listens) never pile up.
    std::uint16_t closedPort = 0;
    {
        StandinHttp gone;
        closedPort = gone.Port();
    }
    WebClient dead(http_, "http://127.0.0.1:" + std::to_string(closedPort), {});
    // Three times the bound is sent, but each upload is polled to its end before the next starts.
    // A drop could then only mean that ended uploads kept their places.
    for (std::size_t i = 0; i < 3 * WebClient::MaxUploadsInFlight; ++i) {
        WebClient::SendErrorLog("failure " + std::to_string(i));
        for (int p = 0; p < 200 && http_.Pending() > 0; ++p) http_.Poll(5);
    }
    EXPECT_FALSE(log_.ContainsFragment(engine::LogLevel::Warning, "error upload dropped"));
}

}  // namespace
