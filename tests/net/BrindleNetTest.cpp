#include "net/BrindleNet.h"

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "engine/net/Asio.h"
#include "engine/platform/LogCapture.h"
#include "protocol/protoPB.pb.h"
#include "tools/standin/lib/StandinServer.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Writes the length lowest byte first, as the frames carry it: 2049 is 0x801 and becomes 01 08 00
// 00. Negative values keep their two's complement bytes, so -7 becomes F9 FF FF FF.
Bytes RawLength(std::int32_t n) {
    Bytes bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(n >> shift));
    return bytes;
}

// A transport connected to a stand-in that only records, so each test says what arrives.
class BrindleNetTest : public testing::Test {
  protected:
    // Port 0 lets the system choose a free port, which is read back through Port(). With automatic
    // replies off, the client gets only what a test sends.
    BrindleNetTest()
        : server_(StandinServer::Options{.port = 0, .rejectVersion = false, .autoReply = false}) {}

    // Takes the connect outcome off the queue, so the next package a test reads is its own. The
    // client can be up before the server has accepted, hence the wait for the server's side before
    // anything is sent to it.
    void Connect() {
        EXPECT_FALSE(net_.IsConnected());
        net_.Connect("127.0.0.1", server_.Port());
        auto event = nettest::NextPackage(queue_);
        ASSERT_TRUE(event);
        ASSERT_EQ(event->GetCmd(), protoPB::Connect);
        ASSERT_EQ(event->GetData(), Bytes{1});
        ASSERT_TRUE(server_.WaitForClients(1, 5s));
        EXPECT_TRUE(net_.IsConnected());
        EXPECT_FALSE(net_.IsConnectTimeOut());
    }

    // The disconnect must carry no data and stay the only one, so the queue is watched for another
    // 100 ms before the connection state is checked.
    void ExpectOnlyDisconnect() {
        auto event = nettest::NextPackage(queue_);
        ASSERT_TRUE(event);
        EXPECT_EQ(event->GetCmd(), protoPB::Disconnect);
        EXPECT_TRUE(event->GetData().empty());
        EXPECT_FALSE(nettest::NextPackage(queue_, 100ms)) << "one Disconnect only";
        EXPECT_FALSE(net_.IsConnected());
    }

    // net_ is built from queue_ and has to be declared after it. Members are destroyed in reverse
    // order, so the transport ends while the queue it posts to still exists.
    StandinServer server_;
    PackageQueue queue_;
    BrindleNet net_{queue_};
};

TEST_F(BrindleNetTest, SendsFramesInOrderWithNoDelay) {
    Connect();
    EXPECT_TRUE(net_.NoDelay());
    protoPB::RequestCheckVersion request;
    request.set_version("1.2");
    const std::string body = request.SerializeAsString();
    net_.Send(Package::BuildSendPackage(protoPB::CheckVersion, Bytes(body.begin(), body.end())));
    // The bodies run from 0 to 49 bytes, so the size of each received frame tells its place in the
    // order. With the version request in front that makes 51 frames.
    for (int i = 0; i < 50; ++i) net_.Send(Package::BuildSendPackage(protoPB::Ping, Bytes(i, 1)));
    ASSERT_TRUE(server_.WaitForReceivedCount(51, 5s));
    const auto received = server_.Received();
    EXPECT_EQ(received[0].GetCmd(), protoPB::CheckVersion);
    protoPB::RequestCheckVersion parsed;
    ASSERT_TRUE(
        parsed.ParseFromArray(received[0].GetData().data(), static_cast<int>(received[0].GetData().size())));
    EXPECT_EQ(parsed.version(), "1.2");
    for (int i = 0; i < 50; ++i) EXPECT_EQ(received[1 + i].GetData().size(), static_cast<std::size_t>(i));
}

TEST_F(BrindleNetTest, ReceivesBackToBackAndSplitFrames) {
    Connect();
    // Three frames in one write: N = 2, a small one, and the largest, N = 2048.
    Bytes stream = StandinServer::ServerFrame(protoPB::Ping, {});
    // N counts the 2 bytes of the command and the body, so 3 bytes of data give N = 5 and 2046
    // give the largest, 2048.
    const Bytes small = StandinServer::ServerFrame(protoPB::GameEvent, {1, 2, 3});
    const Bytes large = StandinServer::ServerFrame(protoPB::ReqOperate, Bytes(2046, 0x42));
    stream.insert(stream.end(), small.begin(), small.end());
    stream.insert(stream.end(), large.begin(), large.end());
    ASSERT_TRUE(server_.SendRawToClient(stream));
    // Then one frame in pieces: the length in two halves, the body in three.
    const Bytes split = StandinServer::ServerFrame(protoPB::NewRoleIn, {9, 8, 7, 6, 5, 4});
    // The frame is 12 bytes: 4 of length, 2 of command and 6 of data. The cuts fall inside the
    // length, after it, after the command and in the middle of the data. The last bound must equal
    // the frame's size, or the frame never completes.
    for (auto [from, to] : {std::pair{0, 2}, {2, 4}, {4, 6}, {6, 9}, {9, 12}}) {
        ASSERT_TRUE(server_.SendRawToClient(Bytes(split.begin() + from, split.begin() + to)));
        // The pause makes it likely that each piece reaches the client in a read of its own.
        std::this_thread::sleep_for(2ms);
    }
    const std::vector<std::pair<std::int16_t, std::size_t>> expected{
        {protoPB::Ping, 0}, {protoPB::GameEvent, 3}, {protoPB::ReqOperate, 2046}, {protoPB::NewRoleIn, 6}};
    for (const auto& [cmd, size] : expected) {
        auto package = nettest::NextPackage(queue_);
        ASSERT_TRUE(package);
        EXPECT_EQ(package->GetCmd(), cmd);
        EXPECT_EQ(package->GetData().size(), size);
    }
    EXPECT_FALSE(nettest::NextPackage(queue_, 50ms));
}

TEST_F(BrindleNetTest, ServerClosingPostsOneDisconnect) {
    Connect();
    ASSERT_TRUE(server_.SendToClient(Package(protoPB::Ping, {})));
    // The ping is taken first, so the disconnect that follows belongs to the close of a connection
    // that was working.
    auto ping = nettest::NextPackage(queue_);
    ASSERT_TRUE(ping);
    server_.CloseClient();
    ExpectOnlyDisconnect();
}

// The server's side on a plain blocking socket, so a test says exactly when
// bytes, the close or a reset leave.
class RawServer {
  public:
    // The acceptor is bound to a free loopback port and listening once it is built, so a client
    // may connect before accept is called.
    RawServer() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}), socket_(io_) {}
    std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }

    // Connects `net` and accepts it; false unless it reported a connect that succeeded.
    bool Connect(BrindleNet& net, PackageQueue& queue) {
        // Connect returns before the connection is made, which lets the same thread go on to
        // accept it. The calls on this side block by themselves, so nobody has to run io_.
        net.Connect("127.0.0.1", Port());
        acceptor_.accept(socket_);
        auto event = nettest::NextPackage(queue);
        return event && event->GetCmd() == protoPB::Connect && event->GetData() == Bytes{1};
    }
    void Write(const Bytes& bytes) { asio::write(socket_, asio::buffer(bytes)); }
    void Close() {
        // The client may already have closed its end, and shutdown would then report an error that
        // doesn't matter to the test.
        asio::error_code ignored;
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }
    // Closes with a reset: the client's read and every later send fail.
    void Reset() {
        // Lingering for 0 seconds makes close drop the connection with a reset instead of the
        // usual orderly end.
        socket_.set_option(asio::socket_base::linger(true, 0));
        socket_.close();
    }

  private:
    // The acceptor and the socket are both built on io_, so it has to be declared before them and
    // outlive them.
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    asio::ip::tcp::socket socket_;
};

TEST(BrindleNetEnd, FramesSentWithTheCloseAllArriveBeforeTheOneDisconnect) {
    // The frames and the end of the stream usually arrive in one burst of reads;
    // rounds give the timing several chances.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        RawServer server;
        PackageQueue queue;
        BrindleNet net(queue);
        ASSERT_TRUE(server.Connect(net, queue));
        Bytes burst;
        for (std::uint8_t i = 0; i < 10; ++i) {
            // The data byte is the frame's index, so both a lost frame and a changed order show up
            // below.
            const Bytes frame = StandinServer::ServerFrame(protoPB::GameEvent, {i});
            burst.insert(burst.end(), frame.begin(), frame.end());
        }
        // Writing and closing without a pause lets the end of the stream reach the client while
        // frames are still unread. Those frames must be delivered before the disconnect is posted.
        server.Write(burst);
        server.Close();
        for (std::uint8_t i = 0; i < 10; ++i) {
            auto package = nettest::NextPackage(queue);
            ASSERT_TRUE(package) << "frame " << int(i) << " lost";
            ASSERT_EQ(package->GetCmd(), protoPB::GameEvent) << "frame " << int(i);
            EXPECT_EQ(package->GetData(), Bytes{i});
        }
        auto end = nettest::NextPackage(queue);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->GetCmd(), protoPB::Disconnect);
        EXPECT_FALSE(nettest::NextPackage(queue, 20ms));
    }
}

TEST(BrindleNetEnd, AReceiveAndASendFailingTogetherPostOneDisconnect) {
    RawServer server;
    PackageQueue queue;
    BrindleNet net(queue);
    ASSERT_TRUE(server.Connect(net, queue));
    // Capturing starts before the reset, so the send error can't be logged unseen.
    engine::LogCapture log;
    server.Reset();
    // The outstanding read ends at once (reset, or end of stream when a send
    // took the reset first); the first send after the reset may still be
    // taken, the next ones fail.
    for (int i = 0; i < 500 && !log.ContainsFragment(engine::LogLevel::Error, "socket send failed"); ++i) {
        net.Send(Package::BuildSendPackage(protoPB::Ping, {}));
        std::this_thread::sleep_for(1ms);
    }
    // Proves that a send really failed. Otherwise a single Disconnect could come from the read
    // alone and the test would show nothing about the two together.
    ASSERT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "socket send failed"));
    auto event = nettest::NextPackage(queue);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->GetCmd(), protoPB::Disconnect);
    // More sends on the dead connection fail too, and still post nothing.
    for (int i = 0; i < 5; ++i) net.Send(Package::BuildSendPackage(protoPB::Ping, {}));
    EXPECT_FALSE(nettest::NextPackage(queue, 100ms)) << "a second Disconnect";
}

TEST_F(BrindleNetTest, LengthThatCannotBeFramedPostsDisconnect) {
    // Valid lengths run from 2, a command without data, to 2048. The cases are just under and just
    // over that range, plus zero and a negative value. Each needs a new connection, because the
    // one before ends in a disconnect.
    for (std::int32_t n : {0, 1, 2049, -7}) {
        SCOPED_TRACE(n);
        StandinServer server(StandinServer::Options{.port = 0, .rejectVersion = false, .autoReply = false});
        PackageQueue queue;
        BrindleNet net(queue);
        engine::LogCapture log;
        net.Connect("127.0.0.1", server.Port());
        auto event = nettest::NextPackage(queue);
        ASSERT_TRUE(event && event->GetData() == Bytes{1});
        ASSERT_TRUE(server.WaitForClients(1, 5s));  // the client may be up before the server has accepted
        Bytes bytes = RawLength(n);
        // With thousands of bytes behind the length, the client can't simply be waiting for more
        // data, so the length itself has to be rejected.
        bytes.resize(bytes.size() + 4000, 0);  // more than any buffer would hold
        ASSERT_TRUE(server.SendRawToClient(bytes));
        auto disconnect = nettest::NextPackage(queue);
        ASSERT_TRUE(disconnect);
        EXPECT_EQ(disconnect->GetCmd(), protoPB::Disconnect);
        EXPECT_FALSE(nettest::NextPackage(queue, 50ms));
        EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "inbound frame length out of range"));
        EXPECT_FALSE(net.IsConnected());
    }
}

TEST(BrindleNetConnect, RefusedConnectSetsTheFlagAndReconnectClearsIt) {
    std::uint16_t closedPort = 0;
    {
        // Starting and stopping a server yields a port that was just free and has no listener any
        // more, so the connect is refused.
        StandinServer gone;
        closedPort = gone.Port();
    }
    PackageQueue queue;
    BrindleNet net(queue);
    engine::LogCapture log;
    net.Connect("127.0.0.1", closedPort);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "127.0.0.1 : " + std::to_string(closedPort)));
    auto event = nettest::NextPackage(queue);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->GetCmd(), protoPB::Connect);
    EXPECT_EQ(event->GetData(), Bytes{0});
    EXPECT_TRUE(net.IsConnectTimeOut());
    EXPECT_FALSE(net.IsConnected());
    // The connect timer must not report the same failure again.
    EXPECT_FALSE(net.OnConnectTimeOut());
    EXPECT_FALSE(nettest::NextPackage(queue, 50ms));

    StandinServer server;
    net.Connect("127.0.0.1", server.Port());
    // Checked before the outcome is read: starting a new connect clears the flag by itself, not
    // only its success.
    EXPECT_FALSE(net.IsConnectTimeOut());
    event = nettest::NextPackage(queue);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->GetData(), Bytes{1});
    EXPECT_FALSE(net.OnConnectTimeOut());  // connected: nothing to report
    EXPECT_FALSE(nettest::NextPackage(queue, 50ms));
}

TEST(BrindleNetConnect, TimerAndCompletionReportOneOutcome) {
    StandinServer server;
    for (int round = 0; round < 20; ++round) {
        PackageQueue queue;
        BrindleNet net(queue);
        net.Connect("127.0.0.1", server.Port());
        // The returned value says who won: true if the timer ended the attempt, false if the
        // connect had already finished. The expected event byte and both flags follow from it.
        const bool timedOut = net.OnConnectTimeOut();  // races the completion on purpose
        auto event = nettest::NextPackage(queue);
        ASSERT_TRUE(event);
        EXPECT_EQ(event->GetCmd(), protoPB::Connect);
        EXPECT_EQ(event->GetData(), Bytes{static_cast<std::uint8_t>(timedOut ? 0 : 1)});
        EXPECT_FALSE(nettest::NextPackage(queue, 20ms)) << "a second outcome";
        EXPECT_EQ(net.IsConnected(), !timedOut);
        EXPECT_EQ(net.IsConnectTimeOut(), timedOut);
    }
}

TEST(BrindleNetConnect, AnAbandonedAttemptDoesNotSpoilTheNextOne) {
    StandinServer server;
    for (int round = 0; round < 20; ++round) {
        PackageQueue queue;
        BrindleNet net(queue);
        net.Connect("127.0.0.1", server.Port());
        // Such a round has no abandoned attempt to test, so it is skipped.
        if (!net.OnConnectTimeOut()) continue;  // connected before the timer: nothing abandoned
        auto event = nettest::NextPackage(queue);
        ASSERT_TRUE(event);
        ASSERT_EQ(event->GetData(), Bytes{0});
        // The same transport is used again while the first attempt may still be finishing. That
        // late end must neither post an outcome nor close the new connection.
        net.Connect("127.0.0.1", server.Port());
        event = nettest::NextPackage(queue);
        ASSERT_TRUE(event);
        EXPECT_EQ(event->GetData(), Bytes{1}) << "round " << round;
        EXPECT_TRUE(net.IsConnected());
        EXPECT_FALSE(nettest::NextPackage(queue, 20ms));
    }
}

TEST(BrindleNetConnect, BadPortFailsAtOnce) {
    PackageQueue queue;
    BrindleNet net(queue);
    engine::LogCapture log;
    // A port has 16 bits, so 65535 is the highest. Cut down to 16 bits, 70000 would become 4464
    // and be tried as a real port. The short wait below shows that the failure doesn't come from a
    // network timeout.
    net.Connect("127.0.0.1", 70000);
    auto event = nettest::NextPackage(queue, 100ms);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->GetData(), Bytes{0});
    EXPECT_TRUE(net.IsConnectTimeOut());
}

TEST(BrindleNetConnect, DisConnectWhileConnectingReportsNoFailure) {
    StandinServer server;
    for (int round = 0; round < 20; ++round) {
        PackageQueue queue;
        engine::LogCapture log;
        {
            // The inner block destroys the transport before the queue is read, while the queue and
            // the log live on to show what it left behind.
            BrindleNet net(queue);
            net.Connect("127.0.0.1", server.Port());
            net.DisConnect();  // the hub going away while the connect is under way
        }
        // Only a connect that won the race may have been told; never a failure.
        while (auto event = nettest::NextPackage(queue, 50ms)) {
            EXPECT_EQ(event->GetCmd(), protoPB::Connect);
            EXPECT_EQ(event->GetData(), Bytes{1});
        }
        EXPECT_FALSE(log.ContainsFragment(engine::LogLevel::Error, "connect failed"));
    }
}

TEST(BrindleNetConnect, DisConnectPostsNothing) {
    StandinServer server;
    PackageQueue queue;
    BrindleNet net(queue);
    net.Connect("127.0.0.1", server.Port());
    // The successful outcome is taken off first, so the later check of the queue sees only what
    // DisConnect might post.
    ASSERT_TRUE(nettest::NextPackage(queue));
    net.DisConnect();
    EXPECT_FALSE(net.IsConnected());
    EXPECT_FALSE(nettest::NextPackage(queue, 50ms));
    // A second call on a closed transport must do no harm, and the destructor runs after it as
    // well.
    net.DisConnect();
}

}  // namespace
