#include "tools/standin/lib/StandinServer.h"

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "engine/net/Asio.h"
#include "net/BrindleNet.h"
#include "protocol/MessageCodes.h"
#include "protocol/protoPB.pb.h"

namespace {

using namespace std::chrono_literals;

template <typename Message>
std::vector<std::uint8_t> Body(const Message& message) {
    const std::string text = message.SerializeAsString();
    return {text.begin(), text.end()};
}

// Takes one package, whatever its code, so it fits only where the answer is the next thing to
// arrive. When none comes, the test fails and a default message is returned, so the caller's
// checks still run on default values.
template <typename Message>
Message Reply(PackageQueue& queue, protoPB::EClientMsg cmd) {
    Message message;
    auto package = nettest::NextPackage(queue);
    EXPECT_TRUE(package);
    if (!package) return message;
    EXPECT_EQ(package->GetCmd(), cmd);
    EXPECT_TRUE(
        message.ParseFromArray(package->GetData().data(), static_cast<int>(package->GetData().size())));
    return message;
}

// A client session against the answering stand-in.
class StandinSession : public testing::Test {
  protected:
    // The first package of a new connection carries the single byte 1; taking it here keeps it
    // from being read as the first reply. A failed ASSERT leaves only this function, and the
    // calling test goes on.
    void Open(StandinServer& server) {
        net_.Connect("127.0.0.1", server.Port());
        auto event = nettest::NextPackage(queue_);
        ASSERT_TRUE(event && event->GetData() == std::vector<std::uint8_t>{1});
    }
    template <typename Message>
    void Send(protoPB::EClientMsg cmd, const Message& message) {
        net_.Send(Package::BuildSendPackage(cmd, Body(message)));
    }

    // Declared before net_, which is built on it: members are destroyed in reverse order, so the
    // queue outlives the client that fills it.
    PackageQueue queue_;
    BrindleNet net_{queue_};
};

TEST_F(StandinSession, RegisterThenLoginWithTheCookie) {
    StandinServer server;
    Open(server);
    protoPB::RequestCheckVersion version;
    version.set_version("1.2");
    Send(protoPB::CheckVersion, version);
    EXPECT_TRUE(Reply<protoPB::CheckViersionRes>(queue_, protoPB::CheckVersion).ischeck());

    protoPB::RequestRegister reg;
    reg.set_rolename("abc");
    Send(protoPB::ReqRegister, reg);
    const auto registered = Reply<protoPB::ResponseRegister>(queue_, protoPB::ReqRegister);
    EXPECT_EQ(registered.error(), protoPB::SE_NoneErr);
    EXPECT_FALSE(registered.cookie().empty());

    protoPB::RequestLogin login;
    login.set_cookie(registered.cookie());
    Send(protoPB::ReqLogin, login);
    const auto loggedIn = Reply<protoPB::LoginResponse>(queue_, protoPB::ReqLogin);
    EXPECT_TRUE(loggedIn.state());
    EXPECT_EQ(loggedIn.roleinfo().level(), 1);
    // The bag travels as bytes inside the role info and is a message of its own, so it needs a
    // second parse.
    protoPB::BagData bag;
    ASSERT_TRUE(bag.ParseFromString(loggedIn.roleinfo().bag()));
    EXPECT_FALSE(bag.props().empty());

    login.set_cookie("unknown");
    Send(protoPB::ReqLogin, login);
    EXPECT_FALSE(Reply<protoPB::LoginResponse>(queue_, protoPB::ReqLogin).state());
}

TEST_F(StandinSession, ANameAlreadyRegisteredIsRefusedWithoutACookie) {
    StandinServer server;
    // The account is made directly on the server, so the name is taken before the client connects.
    // The returned string is the key Profile is asked with below.
    const std::string first = server.AddPlayer("苏小妹");
    Open(server);
    protoPB::RequestRegister reg;
    reg.set_rolename("苏小妹");
    Send(protoPB::ReqRegister, reg);
    const auto refused = Reply<protoPB::ResponseRegister>(queue_, protoPB::ReqRegister);
    EXPECT_EQ(refused.error(), protoPB::SE_RegisterFailed);
    EXPECT_TRUE(refused.cookie().empty());
    // The first player keeps the name and the profile; another name still registers.
    ASSERT_TRUE(server.Profile(first).has_value());
    // This is the taken name without its last character, so a comparison by prefix would wrongly
    // refuse it.
    reg.set_rolename("苏小");
    Send(protoPB::ReqRegister, reg);
    EXPECT_EQ(Reply<protoPB::ResponseRegister>(queue_, protoPB::ReqRegister).error(), protoPB::SE_NoneErr);
}

TEST_F(StandinSession, RejectsTheVersionByOptionAndAnswersPingAndRooms) {
    // Port 0 lets the system pick a free port, and Open connects to whatever Port() then reports.
    StandinServer server(StandinServer::Options{.port = 0, .rejectVersion = true, .autoReply = true});
    Open(server);
    protoPB::RequestCheckVersion version;
    version.set_version("0.1");
    Send(protoPB::CheckVersion, version);
    EXPECT_FALSE(Reply<protoPB::CheckViersionRes>(queue_, protoPB::CheckVersion).ischeck());

    protoPB::PingPong ping;
    ping.set_time(1.5f);
    Send(protoPB::Ping, ping);
    auto pong = nettest::NextPackage(queue_);
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->GetCmd(), protoPB::Ping);

    net_.Send(Package::BuildSendPackage(protoPB::ReqRoomInfos, {}));
    EXPECT_GT(Reply<protoPB::LobbyInfo>(queue_, protoPB::ReqRoomInfos).roomlist_size(), 0);

    // What the client sent can be read back, in order, by code.
    auto sentPing = server.WaitForReceived(protoPB::Ping, 2s);
    ASSERT_TRUE(sentPing);
    protoPB::PingPong parsed;
    ASSERT_TRUE(
        parsed.ParseFromArray(sentPing->GetData().data(), static_cast<int>(sentPing->GetData().size())));
    EXPECT_FLOAT_EQ(parsed.time(), 1.5f);
    EXPECT_FALSE(server.WaitForReceived(protoPB::Ping, 10ms));  // taken already
}

// The game time and start delay are options, so a whole match takes a second;
// its result is stored, kept in the accounts file, and the seat is free again.
TEST_F(StandinSession, AShortTimedMatchEndsWithTheResultStoredAndKept) {
    nettest::TempDir dir;
    const std::string file = (dir.Path() / "accounts").string();
    std::string cookie;
    {
        // The inner scope destroys this server before a second one is given the same file, so the
        // experience read at the end can only have come from the file.
        StandinServer server(StandinServer::Options{.port = 0, .gameTime = 1, .startDelay = 0.2});
        server.KeepAccountsIn(file);
        cookie = server.AddPlayer("ann");
        Open(server);
        protoPB::RequestLogin login;
        login.set_cookie(cookie);
        Send(protoPB::ReqLogin, login);
        ASSERT_TRUE(Reply<protoPB::LoginResponse>(queue_, protoPB::ReqLogin).state());
        net_.Send(Package::BuildSendPackage(protoPB::IntoRoomByID, MakeRoomIdBody(2)));  // a duel
        ASSERT_EQ(Reply<protoPB::IntoRoomResponse>(queue_, protoPB::IntoRoomByID).errorcode(),
                  protoPB::SE_NoneErr);
        protoPB::RequestMapInfo map;
        map.set_mapid(1);
        Send(protoPB::MapPropInfos, map);

        // Other packages arrive between the events, so the loop looks at each one; Reply would
        // take the first and fail on its code. The result's role id stays 0 until the game-over
        // event is parsed, which ends the loop, and the ten-second limit ends it if that event
        // never comes.
        std::vector<protoPB::EGameEvent> events;
        protoPB::GameResult result;
        bool mapped = false;
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (result.roleid() == 0 && std::chrono::steady_clock::now() < end) {
            auto package = nettest::NextPackage(queue_, 200ms);
            if (!package) continue;
            EXPECT_LE(package->GetData().size(), 2046u);
            // The map answer may arrive anywhere among the events, so it is remembered rather than
            // waited for.
            mapped = mapped || package->GetCmd() == protoPB::MapPropInfos;
            protoPB::GameEventPackage event;
            if (package->GetCmd() != protoPB::GameEvent ||
                !event.ParseFromArray(package->GetData().data(), static_cast<int>(package->GetData().size())))
                continue;
            events.push_back(event.eventtype());
            if (event.eventtype() == protoPB::Evt_GameOver) {
                ASSERT_TRUE(result.ParseFromString(event.data()));
            }
        }
        EXPECT_TRUE(mapped);
        // The whole list is compared, so a second start or an event of another kind before the end
        // also fails.
        ASSERT_EQ(events,
                  (std::vector<protoPB::EGameEvent>{protoPB::Evt_StartMission, protoPB::Evt_GameOver}));
        EXPECT_EQ(result.roleid(), 1);
        EXPECT_EQ(result.winexp(), 20);
        EXPECT_EQ(server.Profile(cookie)->exp(), 20);
        // The seat is free: the room can be entered again.
        net_.Send(Package::BuildSendPackage(protoPB::IntoRoomByID, MakeRoomIdBody(2)));
        std::optional<protoPB::IntoRoomResponse> again;
        // Other packages may be queued ahead of the answer and are skipped. The loop cannot spin,
        // because the first wait that yields nothing ends the test.
        while (!again) {
            auto package = nettest::NextPackage(queue_);
            ASSERT_TRUE(package);
            if (package->GetCmd() == protoPB::IntoRoomByID)
                again = ParseMessage<protoPB::IntoRoomResponse>(WireBytes(package->GetData()));
        }
        EXPECT_EQ(again->errorcode(), protoPB::SE_NoneErr);
        EXPECT_EQ(again->idinroom(), 1);
        net_.DisConnect();
    }
    StandinServer restarted;
    restarted.KeepAccountsIn(file);
    ASSERT_TRUE(restarted.Profile(cookie));
    EXPECT_EQ(restarted.Profile(cookie)->exp(), 20);
}

// Sending to a client whose connection has ended fails, whichever side ended it.
TEST_F(StandinSession, SendingToAClientThatIsGoneFails) {
    for (const bool serverCloses : {false, true}) {
        StandinServer server;
        Open(server);
        // The client can see its connection open before the server has counted it, so the first
        // send waits for the count.
        ASSERT_TRUE(server.WaitForClients(1, 2s));
        ASSERT_TRUE(server.SendToClient(Package(protoPB::Ping)));
        if (serverCloses) {
            server.CloseClient();
        } else {
            net_.DisConnect();
        }
        bool refused = false;
        // A sender does not notice the end of a connection at once, so early sends may still
        // succeed. Up to 200 tries with 10 ms between them give it about two seconds.
        for (int i = 0; i < 200 && !refused; ++i) {
            refused = !server.SendToClient(Package(protoPB::Ping));
            if (!refused) std::this_thread::sleep_for(10ms);
        }
        EXPECT_TRUE(refused) << (serverCloses ? "closed by the server" : "closed by the client");
        // Both turns share one queue, and the next Open expects the connect event first, so
        // leftovers such as the ping sent above must go.
        while (queue_.TryDequeue()) {
        }
    }
}

// A client that stops reading is cut off once its backlog passes a cap, rather
// than the server queueing for it without end.
TEST(StandinServerTest, AClientThatDoesNotReadIsCutOffOnceItsBacklogPassesTheCap) {
    StandinServer server;
    asio::io_context io;
    asio::ip::tcp::socket client(io);
    client.connect({asio::ip::make_address_v4("127.0.0.1"), server.Port()});
    ASSERT_TRUE(server.WaitForClients(1, 2s));
    // 1 << 20 is 1,048,576 bytes, so 48 chunks offer 48 MiB. The server's cap and the system's
    // socket buffers together must stay below that for a send to be refused.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    constexpr std::size_t kChunks = 48;
    // Once cut off, the client takes nothing more.
    std::size_t sent = 0;
    while (sent < kChunks && server.SendRawToClient(std::vector<std::uint8_t>(kChunk, 0x5a))) ++sent;
    EXPECT_LT(sent, kChunks);

    std::vector<std::uint8_t> buffer(1 << 16);
    // The client starts reading only now. The loop ends at the first error or once everything
    // offered has come, so it does not wait for more when nothing was cut off.
    std::size_t total = 0;
    asio::error_code ec;
    while (!ec && total < kChunk * kChunks) total += client.read_some(asio::buffer(buffer), ec);
    // End of file means an orderly close after the bytes already on their way; a reset connection
    // would report a different error.
    EXPECT_EQ(ec, asio::error::eof);
    EXPECT_LT(total, kChunk * kChunks);
}

}  // namespace
