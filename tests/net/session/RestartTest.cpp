/*
 * Checks that confirming the connect-failure box replaces the whole session: the old hub, its
 * socket and its timers end, and the entry scene starts a fresh one. One test does this while a
 * name lookup is stuck, the other with an open connection. Both remember the old hub's id, press
 * OK through the recorded box, step two frames, and then let more than one timer period pass to
 * catch leftovers.
 */
#include <nlohmann/json.hpp>

#include "net/Restart.h"
#include "tests/net/LoopbackListener.h"
#include "tests/net/StalledLookup.h"
#include "tests/net/session/SessionTestSupport.h"

using namespace std::chrono_literals;
using sessiontest::Code;
using sessiontest::SessionTest;

namespace {

class RestartTest : public SessionTest {
  protected:
    // The entry scene with its hub, which waits for the test to discover.
    Client& StartEntry() {
        // Non-fatal checks, because a function that returns a value cannot use the fatal ones.
        EXPECT_TRUE(harness_.LoadScene("Init"));
        harness_.Step();
        Client* client = Client::GetInstance();
        EXPECT_NE(client, nullptr);
        return *client;
    }

    void ExpectConnectFailureBox() const {
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].title, "网络异常");
        EXPECT_EQ(boxes_[0].content, "网络链接失败,尝试重新连接");
        ASSERT_TRUE(boxes_[0].ok);
    }

    // Takes the old id and not a pointer, since the old hub no longer exists when this runs.
    void ExpectFreshHub(engine::InstanceId oldId) const {
        Client* fresh = Client::GetInstance();
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh->GetInstanceID(), oldId);
        EXPECT_EQ(engine::GameObject::FindObjectsOfType<Client>().size(), 1u);
        EXPECT_FALSE(fresh->IsInvoking()) << "no timer of the old hub lives on";
        EXPECT_FALSE(fresh->net->IsConnectPending());
        // One load came from StartEntry and the second from the restart.
        EXPECT_EQ(dataLoads_, 2) << "the whole start-up runs again";
    }
};

// The game server is given by name and the name server never answers: the
// timer reports the connect failed, and the box's OK must restart at once.
TEST_F(RestartTest, TheConnectFailureBoxRestartsWithoutWaitingForTheNameServer) {
    StalledLookup lookup;
    Client& old = StartEntry();
    const auto oldId = old.GetInstanceID();
    ASSERT_TRUE(old.OnRespose({{"isoldver", "false"}, {"server", "game.korvane.test"}, {"port", "9001"}}));
    // The lookup must already be stuck when the box is confirmed, or the restart would have
    // nothing to wait for.
    ASSERT_TRUE(lookup.WaitForLookup(5s));
    // Starts the pings by hand, as no version was accepted, so that a repeating timer is running
    // too when the restart comes.
    old.StartNotifyTick();
    harness_.StepSeconds(5.5f);
    ExpectConnectFailureBox();
    EXPECT_TRUE(old.IsInvoking("PingToServer"));

    EXPECT_TRUE(ReturnsWithoutTheLookup(lookup, 10s, [&] { boxes_[0].ok(); }))
        << "the restart waited for the name server";
    // Still unanswered, so the OK action returned on its own and not because the lookup had ended.
    EXPECT_FALSE(lookup.Answered());
    harness_.StepFrames(2);
    ExpectFreshHub(oldId);
    // Longer than the five-second connect timer, so a timer surviving from the old hub would show
    // a second box.
    harness_.StepSeconds(6.0f);
    EXPECT_EQ(boxes_.size(), 1u) << "nothing of the old hub reports later";
}

TEST_F(RestartTest, TheConnectFailureBoxOkEndsTheOldConnectionAndItsTimers) {
    LoopbackListener server;
    Client& old = StartEntry();
    const auto oldId = old.GetInstanceID();
    ASSERT_TRUE(old.OnRespose(
        {{"isoldver", "false"}, {"server", "127.0.0.1"}, {"port", std::to_string(server.Port())}}));
    ASSERT_TRUE(server.Accept(3000ms));
    // The empty send queue means that the version check has left, so the connection is really in
    // use.
    ASSERT_TRUE(StepUntil([&] { return old.net->IsConnected() && old.SendPackageQueue.empty(); }));
    old.StartNotifyTick();
    harness_.Step();
    EXPECT_TRUE(old.IsInvoking("PingToServer"));
    // A successful connect does not cancel this timer, so the restart has two timers to end.
    EXPECT_TRUE(old.IsInvoking("ConnectTimeOut"));

    // A failure reported for this connection (the timer's late report, say).
    old.RecvPackageQueue->Enqueue(Package::WithByte(Code(protoPB::Connect), 0));
    harness_.Step();
    ExpectConnectFailureBox();
    boxes_[0].ok();
    EXPECT_EQ(Client::GetInstance(), nullptr);
    // Seen from the server's side: the peer's close arrives only if the old socket was really
    // shut.
    EXPECT_TRUE(server.WaitForPeerClose(3000ms)) << "the old socket is still open";
    harness_.StepFrames(2);
    ExpectFreshHub(oldId);
    harness_.StepSeconds(6.0f);
    EXPECT_EQ(boxes_.size(), 1u);
}

}  // namespace
