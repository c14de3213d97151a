#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <memory>

#include "tools/standin/lib/StandinHttp.h"

namespace {

using namespace std::chrono_literals;

// Polling one request also moves on the others of the same client. The loop is bounded so that a
// stuck request fails the test instead of hanging it; the assertion ends this helper only, and the
// caller carries on.
void WaitDone(engine::HttpClient& http, const engine::HttpRequest& request) {
    for (int i = 0; i < 500 && !request.IsDone(); ++i) http.Poll(10);
    ASSERT_TRUE(request.IsDone()) << request.Url();
}

// The port is read before the server is destroyed on return, which leaves a number that was just
// in use and now has no listener.
std::uint16_t ClosedPort() {
    StandinHttp gone;
    return gone.Port();
}

TEST(HttpClient, ReplyStatusAndNetworkErrorAreTold) {
    StandinHttp web;
    engine::HttpClient http;
    const std::string base = "http://127.0.0.1:" + std::to_string(web.Port());

    // All three are started before the first wait, so they are under way together in one client.
    auto ok = http.Get(base + "/api/takegold.php?ver=1.2", 3s);
    auto missing = http.Get(base + "/nowhere");
    auto refused = http.Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", 3s);
    for (const auto& request : {ok, missing, refused}) WaitDone(http, *request);

    EXPECT_FALSE(ok->IsNetworkError());
    EXPECT_EQ(ok->Status(), 200);
    EXPECT_FALSE(ok->Text().empty());
    EXPECT_FALSE(missing->IsNetworkError());  // an HTTP error status is a reply
    EXPECT_EQ(missing->Status(), 404);
    EXPECT_TRUE(refused->IsNetworkError());
    EXPECT_FALSE(refused->Error().empty());
    EXPECT_EQ(http.Pending(), 0u);
}

TEST(HttpClient, ClosedWithoutReplyIsANetworkError) {
    StandinHttp web;
    // Set before the request is sent, as it applies to the next one to arrive.
    web.DropNextRequests(1);
    engine::HttpClient http;
    auto request = http.Get("http://127.0.0.1:" + std::to_string(web.Port()) + "/korvane?ver=1", 3s);
    WaitDone(http, *request);
    EXPECT_TRUE(request->IsNetworkError());
}

TEST(HttpClient, NoAnswerWithinTheTimeOutIsANetworkError) {
    StandinHttp web;
    // One stall for each of the two requests below.
    web.StallNextRequests(2);
    engine::HttpClient http;
    const std::string url = "http://127.0.0.1:" + std::to_string(web.Port()) + "/api/takegold.php?ver=1";
    auto timed = http.Get(url, 300ms);
    auto untimed = http.Get(url);  // no time-out of its own: still waiting
    WaitDone(http, *timed);
    EXPECT_TRUE(timed->IsNetworkError());
    // Both requests were polled for the same time, so the time-out belongs to the single request
    // and not to the client.
    EXPECT_FALSE(untimed->IsDone());
}

TEST(HttpClient, FormIsUrlEncodedInFieldOrder) {
    // A space becomes %20 rather than a plus sign, and a character outside ASCII is escaped byte
    // by byte: 中 is three bytes in UTF-8, hence %E4%B8%AD.
    EXPECT_EQ(engine::HttpClient::EncodeForm({{"game", "korvane"}, {"wlog", "a b&c=d/中"}}),
              "game=korvane&wlog=a%20b%26c%3Dd%2F%E4%B8%AD");
    StandinHttp web;
    engine::HttpClient http;
    // The line break, colons and ampersand must survive the way through encoding and the server's
    // decoding.
    const std::string text = "GameEvent: std::runtime_error: x\n  at line 3 & more";
    auto request = http.PostForm("http://127.0.0.1:" + std::to_string(web.Port()) + "/api/bugs.php",
                                 {{"game", "korvane"}, {"wlog", text}});
    WaitDone(http, *request);
    ASSERT_TRUE(web.WaitForUploads(1, 2s));
    EXPECT_EQ(web.Uploads()[0], (StandinHttp::Form{{"game", "korvane"}, {"wlog", text}}));
    const auto requests = web.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
}

TEST(HttpClient, DestroyedClientEndsItsRequestsAsNetworkErrors) {
    StandinHttp web;
    // Shared ownership lets the request be read after its client is gone.
    std::shared_ptr<const engine::HttpRequest> request;
    {
        engine::HttpClient http;
        // Nobody polls, so it is the destruction of the client that ends this request.
        request = http.Get("http://127.0.0.1:" + std::to_string(web.Port()) + "/korvane");
    }
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsNetworkError());
}

}  // namespace
