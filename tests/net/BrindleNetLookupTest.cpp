/*
 * Exercises connecting by host name while the lookup is held open, then abandoned, answered or
 * left to the system. The stalled lookup is set up before Connect, and WaitForLookup makes sure
 * the transport has reached it before a test goes on. Outcomes are read from the queue as a
 * Connect package whose single byte is 1 for success and 0 for failure.
 */
#include <gtest/gtest.h>

#include "LoopbackListener.h"
#include "NetTestSupport.h"
#include "StalledLookup.h"
#include "net/BrindleNet.h"
#include "protocol/protoPB.pb.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// A game server given by name, with a name server that does not answer.
TEST(BrindleNetLookup, ATransportWaitingForANameEndsAtOnce) {
    // Declared first and so destroyed last, after the transport that may still be waiting on it.
    // The transport is held by pointer so that its destruction can be timed.
    StalledLookup lookup;
    PackageQueue queue;
    auto net = std::make_unique<BrindleNet>(queue);
    net->Connect("game.korvane.test", 9001);
    ASSERT_TRUE(lookup.WaitForLookup(5s));
    EXPECT_TRUE(net->IsConnectPending());
    EXPECT_TRUE(ReturnsWithoutTheLookup(lookup, 10s, [&] { net.reset(); }))
        << "ending the transport waited for the name server";
    EXPECT_FALSE(queue.TryDequeue()) << "an ended transport reports nothing";
}

TEST(BrindleNetLookup, AConnectGivenUpBeforeItsNameResolvesOpensNoConnection) {
    StalledLookup lookup;
    LoopbackListener server;
    PackageQueue queue;
    BrindleNet net(queue);
    net.Connect("game.korvane.test", server.Port());
    ASSERT_TRUE(lookup.WaitForLookup(5s));
    // True means the timer ended the attempt, and it posts the failure itself.
    ASSERT_TRUE(net.OnConnectTimeOut());
    auto event = nettest::NextPackage(queue);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->GetCmd(), protoPB::Connect);
    EXPECT_EQ(event->GetData(), Bytes{0});

    // The late answer leads to a listener that really accepts, so a connection opened after giving
    // up would be noticed.
    lookup.Answer({"127.0.0.1"});
    // Either no connection comes, or the one that comes is closed by the client.
    if (server.Accept(1000ms)) {
        EXPECT_TRUE(server.WaitForPeerClose(3000ms)) << "the late connection is left open";
    }
    EXPECT_FALSE(net.IsConnected());
    EXPECT_TRUE(net.IsConnectTimeOut());
    EXPECT_FALSE(nettest::NextPackage(queue, 200ms)) << "the given-up connect reports nothing more";
}

TEST(BrindleNetLookup, ANameThatResolvesConnectsAndOneThatDoesNotFails) {
    LoopbackListener server;
    struct Case {
        std::vector<std::string> answer;
        Bytes event;
    };
    // An empty answer stands for a name without addresses and must end in the failure byte 0.
    for (const Case& c : {Case{{"127.0.0.1"}, {1}}, Case{{}, {0}}}) {
        SCOPED_TRACE(c.answer.size());
        StalledLookup lookup;
        PackageQueue queue;
        BrindleNet net(queue);
        net.Connect("game.korvane.test", server.Port());
        ASSERT_TRUE(lookup.WaitForLookup(5s));
        lookup.Answer(c.answer);
        auto event = nettest::NextPackage(queue);
        ASSERT_TRUE(event);
        EXPECT_EQ(event->GetCmd(), protoPB::Connect);
        EXPECT_EQ(event->GetData(), c.event);
        EXPECT_EQ(net.IsConnected(), c.event == Bytes{1});
        if (net.IsConnected()) {
            EXPECT_TRUE(server.Accept(1000ms));
        }
    }
}

TEST(BrindleNetLookup, TheSystemsLookupFindsLocalhost) {
    LoopbackListener server;
    PackageQueue queue;
    BrindleNet net(queue);
    // No stalled lookup exists here, so the name goes through the real resolver.
    net.Connect("localhost", server.Port());
    auto event = nettest::NextPackage(queue);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->GetData(), Bytes{1});
    EXPECT_TRUE(server.Accept(1000ms));
}

}  // namespace
