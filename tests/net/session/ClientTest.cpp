/*
 * Exercises the network hub end to end: start-up, discovery reply, connect, version check, pings,
 * disconnect and restart. A test usually builds a hub with MakeClient, feeds it a discovery reply,
 * a queued package or a direct handler call, then advances the simulated clock and looks at what
 * the hub left behind. Packages travel through two queues: RecvPackageQueue is drained into the
 * handlers of cmdNotify, and SendPackageQueue is drained to the socket once connected. Message
 * boxes are captured in boxes_, so a test presses OK by calling the stored action. Socket results
 * arrive in real time while timers follow the simulated clock, which is why some tests poll and
 * others just step.
 */
#include <nlohmann/json.hpp>

#include "engine/net/Asio.h"
#include "engine/platform/LogCapture.h"
#include "net/Restart.h"
#include "tests/net/session/SessionTestSupport.h"
#include "tools/standin/lib/StandinHttp.h"
#include "tools/standin/lib/StandinServer.h"

using namespace std::chrono_literals;
using sessiontest::Code;
using sessiontest::SessionTest;

namespace {

// Reduces packages to their command codes in the same order, so that one comparison checks both
// which packages arrived and their sequence.
std::vector<std::int16_t> Codes(const std::vector<Package>& packages) {
    std::vector<std::int16_t> out;
    for (const Package& p : packages) out.push_back(p.GetCmd());
    return out;
}

// A port on which nothing listens any more.
std::uint16_t ClosedPort() {
    // The port number is read before the probe is destroyed on return, so the caller gets a port
    // that was just released and a connect to it is refused rather than left hanging.
    StandinServer probe;
    return probe.Port();
}

// A listener whose accept queue is already full: the kernel drops a new
// connect's handshake, so that connect stays pending.
class FullListener {
  public:
    // Both sockets are driven with blocking calls, so io_ never has to run. Nothing calls accept,
    // which keeps the filler connection in the queue for as long as the object lives.
    FullListener() : acceptor_(io_), filler_(io_) {
        // Port 0 lets the system pick a free port; Port() reads the chosen one back from the bound
        // acceptor.
        const asio::ip::tcp::endpoint at(asio::ip::make_address("127.0.0.1"), 0);
        acceptor_.open(at.protocol());
        acceptor_.bind(at);
        acceptor_.listen(0);
        filler_.connect(acceptor_.local_endpoint());  // takes the queue's one place
    }
    std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }

  private:
    // Declared first because both sockets are constructed from it and must be destroyed before it.
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    asio::ip::tcp::socket filler_;
};

// The smallest discovery reply that leads to a connect: not outdated, with a loopback server and
// its port as text. Tests add further keys to the returned object.
nlohmann::json Reply(std::uint16_t port) {
    return {{"isoldver", "false"}, {"server", "127.0.0.1"}, {"port", std::to_string(port)}};
}

class ClientTest : public SessionTest {
  protected:
    // Connects the hub to the stand-in and takes its Connect event off the
    // queue unhandled, so the test owns the next tick.
    void Connect(Client& client, StandinServer& server) {
        // The event is still in the receive queue when this returns, and the caller's next
        // ClientTick dispatches it. The assertions here end only this helper, not the calling
        // test.
        client.net->Connect("127.0.0.1", server.Port());
        ASSERT_TRUE(server.WaitForClients(1, 3000ms));
        // The server seeing a client does not mean that the hub's own Connect event is queued yet,
        // so this polls in real time for up to 300 times 5 ms, or 1.5 seconds.
        for (int i = 0; i < 300 && client.RecvPackageQueue->Count() == 0; ++i)
            std::this_thread::sleep_for(5ms);
        ASSERT_EQ(client.RecvPackageQueue->Count(), 1u);
    }
};

TEST_F(ClientTest, WakeUpLeavesOnlyTheHubsOwnHandlersAndNoRoom) {
    // Capturing has to begin before the hub is made, because the message is logged while it
    // starts.
    engine::LogCapture log;
    Client& client = MakeClient();
    EXPECT_EQ(Client::GetInstance(), &client);
    for (auto code : {protoPB::Ping, protoPB::Connect, protoPB::CheckVersion, protoPB::Disconnect}) {
        EXPECT_TRUE(client.cmdNotify->HasCallBack(code)) << code;
    }
    EXPECT_FALSE(client.cmdNotify->HasCallBack(protoPB::ReqLogin));
    EXPECT_EQ(client.idInRoom, -1);
    // With idInRoom at -1 no real seat matches, not even seat 0.
    for (int id : {0, 1, 7}) EXPECT_FALSE(client.IsLocalRole(id)) << id;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "default server is null"));
    EXPECT_EQ(LocalStorage::GetDefalutServerAddress(), "127.0.0.1:9001");
}

TEST_F(ClientTest, StoredDefaultServerIsKeptAndVersionComesFromTheSettings) {
    // The address and the version are both put in place before MakeClient, since the hub consults
    // them while starting. The fixture had set Client::Version to 1.2, so reading 2.0 afterwards
    // shows that the setting replaced it.
    LocalStorage::SetDefaultServerAddress("10.1.2.3:9001");
    Settings::Current().clientVersion = "2.0";
    engine::LogCapture log;
    MakeClient();
    EXPECT_EQ(LocalStorage::GetDefalutServerAddress(), "10.1.2.3:9001");
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "default server is null"));
    EXPECT_EQ(Client::Version, "2.0");
}

TEST_F(ClientTest, SendsWaitWhileDisconnectedThenLeaveInOrderWithTheVersionCheckOfTheSameTick) {
    StandinServer server(StandinServer::Options{.autoReply = false});
    Client& client = MakeClient();
    client.Send(Package(Code(protoPB::ReqRoomInfos)));
    client.Send(Package(Code(protoPB::ExitRoom)));
    // A tick without a connection leaves both packages in the queue instead of dropping them.
    client.ClientTick();
    EXPECT_EQ(client.SendPackageQueue.size(), 2u);

    Connect(client, server);
    client.ClientTick();  // Connect(1) -> CheckVersion queued by the handler, then the send drain
    EXPECT_TRUE(client.SendPackageQueue.empty());
    ASSERT_TRUE(server.WaitForReceivedCount(3, 3000ms));
    const auto received = server.Received();
    // The two requests were queued before the Connect event was handled, so they go first and the
    // version check that the handler appends comes third, all within one send drain.
    EXPECT_EQ(Codes(received),
              (std::vector<std::int16_t>{Code(protoPB::ReqRoomInfos), Code(protoPB::ExitRoom),
                                         Code(protoPB::CheckVersion)}));
    EXPECT_EQ(ParseMessage<protoPB::RequestCheckVersion>(WireBytes(received[2].GetData())).version(), "1.2");
}

TEST_F(ClientTest, TheDrainTakesPackagesAddedMeanwhileAndHandlerRequestsLeaveInTheSameTick) {
    StandinServer server(StandinServer::Options{.autoReply = false});
    Client& client = MakeClient();
    Connect(client, server);
    // Handles the Connect event and gets the version check out of the way, so that the send queue
    // is empty when the real test begins.
    client.ClientTick();
    ASSERT_TRUE(server.WaitForReceived(Code(protoPB::CheckVersion), 3000ms));

    std::vector<std::string> order;
    // This handler adds to both queues while the receive drain is running. The drain goes on until
    // its queue is empty, so the added RoomInfoUpdate is handled in the same tick.
    client.cmdNotify->RegisterCallBack(protoPB::ReqRoomInfos, [&](const Package&) {
        order.push_back("rooms");
        client.RecvPackageQueue->Enqueue(Package(Code(protoPB::RoomInfoUpdate)));
        client.Send(Package(Code(protoPB::ExitRoom)));
    });
    client.cmdNotify->RegisterCallBack(protoPB::RoomInfoUpdate, [&](const Package&) {
        order.push_back("update");
        // The one waiting package is the ExitRoom queued by the first handler. Had sending been
        // interleaved with receiving, the count would already be 0 here.
        EXPECT_EQ(client.SendPackageQueue.size(), 1u) << "sends only after the whole receive drain";
    });
    client.RecvPackageQueue->Enqueue(Package(Code(protoPB::ReqRoomInfos)));
    client.ClientTick();
    EXPECT_EQ(order, (std::vector<std::string>{"rooms", "update"}));
    EXPECT_TRUE(client.SendPackageQueue.empty());
    EXPECT_TRUE(server.WaitForReceived(Code(protoPB::ExitRoom), 3000ms));
}

TEST_F(ClientTest, PingDelayIsTheGameClockSinceTheLastPingInWholeMilliseconds) {
    Client& client = MakeClient();
    struct Case {
        float elapsed;
        int ms;
    };
    // The second case shows truncation: 0.0009 s is 0.9 ms, which gives 0 where rounding would
    // give 1.
    for (const Case c : {Case{0.25f, 250}, Case{0.0009f, 0}, Case{1.5f, 1500}}) {
        // The hub is not connected, so earlier pings would pile up and break the count below.
        client.SendPackageQueue.clear();
        client.PingToServer();
        ASSERT_EQ(client.SendPackageQueue.size(), 1u);
        EXPECT_EQ(client.SendPackageQueue.front().GetCmd(), Code(protoPB::Ping));
        harness_.Step(c.elapsed);
        client.PingFromServer(Package(Code(protoPB::Ping)));
        EXPECT_EQ(client.netDelay, c.ms) << c.elapsed;
    }
    // A late reply is measured from the newer ping.
    client.PingToServer();
    harness_.Step(0.5f);
    // The second ping restarts the measurement. The reply comes 0.1 s after it and 0.6 s after the
    // first, and the result is 100, not 600.
    client.PingToServer();
    harness_.Step(0.1f);
    client.PingFromServer(Package(Code(protoPB::Ping)));
    EXPECT_EQ(client.netDelay, 100);
}

TEST_F(ClientTest, ARefusedConnectIsReportedOnceEvenWhenTheTimerFires) {
    Client& client = MakeClient();
    // A true result says that the reply was understood, not that the connect succeeded. The
    // refusal comes later from the socket, so the test steps frames until the box appears.
    ASSERT_TRUE(client.OnRespose(Reply(ClosedPort())));
    ASSERT_TRUE(StepUntil([&] { return !boxes_.empty(); }));
    // Runs past the five-second connect timer, which must not add a second box for a failure
    // already reported.
    harness_.StepSeconds(5.5f);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "网络异常");
    EXPECT_EQ(boxes_[0].content, "网络链接失败,尝试重新连接");
}

TEST_F(ClientTest, AConnectThatSucceededIsNotReportedByTheTimer) {
    StandinServer server;
    // The accepted version check looks for an entry scene to tell, so one has to exist before the
    // server answers.
    engine::GameObject::Create("Entry").AddComponent<InitScene>();
    Client& client = MakeClient();
    ASSERT_TRUE(client.OnRespose(Reply(server.Port())));
    // The flag is set at the end of the chain of connect, version check and server reply, so
    // waiting for it covers the whole exchange.
    ASSERT_TRUE(StepUntil([] { return engine::GameObject::FindObjectOfType<InitScene>()->bNetVerChecked; }));
    harness_.StepSeconds(5.5f);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(client.net->IsConnected());
}

TEST_F(ClientTest, AConnectThatHangsIsReportedFailedOnceWhenTheTimerFires) {
    FullListener listener;
    Client& client = MakeClient();
    ASSERT_TRUE(client.OnRespose(Reply(listener.Port())));
    EXPECT_TRUE(client.IsInvoking("ConnectTimeOut"));
    // The steps of 4.9 s and 0.2 s bracket the timer: no box at 4.9 s, one box at 5.1 s.
    harness_.StepSeconds(4.9f);
    // Guards the premise. If the connect had been accepted or refused at once, the rest would pass
    // or fail for the wrong reason.
    ASSERT_TRUE(client.net->IsConnectPending()) << "the connect did not hang";
    EXPECT_TRUE(boxes_.empty());
    harness_.StepSeconds(0.2f);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "网络异常");
    EXPECT_EQ(boxes_[0].content, "网络链接失败,尝试重新连接");
    EXPECT_TRUE(client.net->IsConnectTimeOut());
    EXPECT_FALSE(client.IsInvoking("ConnectTimeOut"));
    // Another full timer period passes without a second box, so the timeout is a single shot.
    harness_.StepSeconds(6.0f);
    EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(ClientTest, OnlyAConnectEventWithTheSingleByteOneChecksTheVersion) {
    Client& client = MakeClient();
    // Success is exactly one byte with the value 1. The list covers no byte, other values, and a
    // body that starts with 1 but is too long.
    const std::vector<std::vector<std::uint8_t>> failures = {{}, {0}, {2}, {1, 1}};
    for (const auto& body : failures) {
        boxes_.clear();
        // Calls the handler directly, without queue or tick, so the box and the send queue show
        // just what this one event caused.
        client.OnConnect(Package(Code(protoPB::Connect), body));
        ASSERT_EQ(boxes_.size(), 1u) << body.size();
        EXPECT_EQ(boxes_[0].content, "网络链接失败,尝试重新连接");
        EXPECT_TRUE(client.SendPackageQueue.empty());
    }
    boxes_.clear();
    client.OnConnect(Package::WithByte(Code(protoPB::Connect), 1));
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(client.SendPackageQueue.size(), 1u);
    EXPECT_EQ(client.SendPackageQueue.front().GetCmd(), Code(protoPB::CheckVersion));
}

TEST_F(ClientTest, AnAcceptedVersionStartsPingsAtOnceAndEverySecondAndTellsTheEntryScene) {
    InitScene& entry = engine::GameObject::Create("Entry").AddComponent<InitScene>();
    Client& client = MakeClient();
    protoPB::CheckViersionRes ok;
    ok.set_ischeck(true);
    // Dispatches straight to the registered handler with no tick in between, so the ping found
    // below was queued by the handler itself and not by a later timer.
    client.cmdNotify->DoCallBack(sessiontest::Reply<protoPB::CheckVersion>(ok));
    EXPECT_TRUE(entry.bNetVerChecked);
    ASSERT_EQ(client.SendPackageQueue.size(), 1u);
    EXPECT_EQ(client.SendPackageQueue.front().GetCmd(), Code(protoPB::Ping));
    // One ping at once plus the one due after a second makes two.
    harness_.StepSeconds(1.0f, 0.1f);
    EXPECT_EQ(client.SendPackageQueue.size(), 2u);  // not connected: they wait
}

TEST_F(ClientTest, AnAcceptedVersionWithoutEntrySceneIsAReportedFailureButPingsRun) {
    Client& client = MakeClient();
    engine::LogCapture log;
    protoPB::CheckViersionRes ok;
    ok.set_ischeck(true);
    client.cmdNotify->DoCallBack(sessiontest::Reply<protoPB::CheckVersion>(ok));
    // The missing scene is logged as an error under the message's name, and DoCallBack still
    // returns normally. The queued ping shows that starting the pings does not depend on the scene
    // being there.
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "CheckVersion: "));
    EXPECT_EQ(client.SendPackageQueue.size(), 1u);
}

TEST_F(ClientTest, ARejectedVersionOffersTheDownloadPage) {
    Settings::Current().downloadPage = "http://127.0.0.1:8080/get";
    Client& client = MakeClient();
    // A default-constructed reply has ischeck false, which is how a rejection looks.
    client.cmdNotify->DoCallBack(sessiontest::Reply<protoPB::CheckVersion>(protoPB::CheckViersionRes{}));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "");
    EXPECT_EQ(boxes_[0].content, "客户端版本过低,请下载最新的客户端");
    EXPECT_TRUE(client.SendPackageQueue.empty());
    // Nothing is opened until the player confirms; the stored action then opens the page from the
    // settings.
    boxes_[0].ok();
    EXPECT_EQ(engine::Browser::opened(), std::vector<std::string>{"http://127.0.0.1:8080/get"});
}

TEST_F(ClientTest, DiscoveryRepliesChooseBetweenMaintenanceDownloadAndConnecting) {
    struct Case {
        const char* name;
        const char* version;
        nlohmann::json reply;
        const char* title;  // nullptr: no box
        const char* content;
        bool connects;
    };
    const std::uint16_t port = ClosedPort();
    const std::string portText = std::to_string(port);
    // The order of decisions is maintenance first, then outdated, then connect. Version 0 skips
    // the maintenance check and goes on to connect. The rows also vary the form of the values:
    // flags come as true, True and TRUE or as a real boolean, and the port as text or as a number.
    const Case cases[] = {
        {"maintenance",
         "1.2",
         {{"isoldver", "false"},
          {"ismaintenance", "true"},
          {"maintenance_info", "维护中"},
          {"server", "127.0.0.1"},
          {"port", portText}},
         "提示",
         "维护中",
         false},
        {"maintenance ignored by version 0",
         "0",
         {{"isoldver", "false"}, {"ismaintenance", "true"}, {"server", "127.0.0.1"}, {"port", portText}},
         nullptr,
         nullptr,
         true},
        {"maintenance wins over outdated",
         "1.2",
         {{"isoldver", "true"}, {"ismaintenance", "True"}, {"maintenance_info", "稍后再来"}},
         "提示",
         "稍后再来",
         false},
        {"outdated",
         "1.2",
         {{"isoldver", "TRUE"}, {"newurl", "http://127.0.0.1:8080/new"}},
         "版本过低",
         "已有更新版本,去下载最新版本",
         false},
        {"plain",
         "1.2",
         {{"isoldver", false}, {"server", "127.0.0.1"}, {"port", port}},
         nullptr,
         nullptr,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        Client::Version = c.version;
        Client& client = MakeClient();
        // Set again because a starting hub takes its version from the settings and may have
        // overwritten the value of this case.
        Client::Version = c.version;
        EXPECT_TRUE(client.OnRespose(c.reply));
        if (c.title == nullptr) {
            // No frame is stepped after the reply, so a refusal that has already arrived is still
            // queued and cannot have produced a box yet.
            EXPECT_TRUE(boxes_.empty());
        } else {
            ASSERT_EQ(boxes_.size(), 1u);
            EXPECT_EQ(boxes_[0].title, c.title);
            EXPECT_EQ(boxes_[0].content, c.content);
        }
        // The port is closed and the refusal comes at an unknown moment, so any of these counts as
        // an attempt: the connect is still pending, it has been given up, or its result already
        // waits in the receive queue.
        const bool attempted = client.net->IsConnectPending() || client.net->IsConnectTimeOut() ||
                               client.RecvPackageQueue->Count() > 0;
        EXPECT_EQ(attempted, c.connects);
        // Removes the hub at once, with its pending connect and timers, so that the next case
        // starts with its own.
        engine::Object::DestroyImmediate(client.gameObject());
    }
}

TEST_F(ClientTest, TheDownloadPageOfAnOutdatedReplyIsOpenedWithoutQuotesOrBlanks) {
    Client& client = MakeClient();
    ASSERT_TRUE(client.OnRespose({{"isoldver", "true"}, {"newurl", " http://127.0.0.1:8080/new "}}));
    // The member holds the value as JSON text, with its quotes and inner blanks. They are stripped
    // when the page is opened, not when the reply is read.
    EXPECT_EQ(client.newVerUrl, "\" http://127.0.0.1:8080/new \"");
    ASSERT_EQ(boxes_.size(), 1u);
    boxes_[0].ok();
    EXPECT_EQ(engine::Browser::opened(), std::vector<std::string>{"http://127.0.0.1:8080/new"});
}

TEST_F(ClientTest, TheRepliedDefaultServerIsStoredOnlyWhenGivenAndUnreadableRepliesAreRefused) {
    Client& client = MakeClient();
    LocalStorage::SetDefaultServerAddress("127.0.0.1:9001");
    nlohmann::json reply = Reply(ClosedPort());
    reply["defalutserver"] = "";
    ASSERT_TRUE(client.OnRespose(reply));
    EXPECT_EQ(LocalStorage::GetDefalutServerAddress(), "127.0.0.1:9001");

    // The first hub has already begun a connect, so the next reply goes to another one.
    Client& second = MakeClient();
    reply["defalutserver"] = "127.0.0.2:9001";
    ASSERT_TRUE(second.OnRespose(reply));
    EXPECT_EQ(LocalStorage::GetDefalutServerAddress(), "127.0.0.2:9001");

    reply["defalutserver"] = "127.0.0.3:9001";
    // The text starts with digits but is not a number, so the whole reply is refused. The stored
    // address stays at the earlier one, which means nothing may be saved before the port has been
    // checked.
    reply["port"] = "90x";
    EXPECT_FALSE(second.OnRespose(reply));
    // A flag that is neither true nor false is refused too, rather than taken as false.
    EXPECT_FALSE(second.OnRespose({{"isoldver", "maybe"}}));
    EXPECT_EQ(LocalStorage::GetDefalutServerAddress(), "127.0.0.2:9001");
}

TEST_F(ClientTest, TheDisconnectBoxRestartsWithAFreshHub) {
    ASSERT_TRUE(harness_.LoadScene("Init"));
    harness_.Step();
    Client* old = Client::GetInstance();
    ASSERT_NE(old, nullptr);
    // The id is copied because the old pointer must not be followed once the restart has destroyed
    // the hub.
    const auto oldId = old->GetInstanceID();
    EXPECT_EQ(dataLoads_, 1);
    // The next four lines leave a trace in the handlers, the role, the delay and the send queue,
    // so that each can be checked for a reset on the new hub.
    old->cmdNotify->RegisterCallBack(protoPB::ReqLogin, [](const Package&) {});
    old->SetRoleID(3);
    old->netDelay = 40;
    old->Send(Package(Code(protoPB::ReqRoomInfos)));

    old->RecvPackageQueue->Enqueue(Package(Code(protoPB::Disconnect)));
    harness_.Step();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "网络异常");
    EXPECT_EQ(boxes_[0].content, "与服务器断开连接,尝试重启客户端");
    boxes_[0].ok();
    // Outside a tick the restart removes the old hub at once; the new one appears only when the
    // scene has loaded in the following frames.
    EXPECT_EQ(Client::GetInstance(), nullptr);
    harness_.StepFrames(2);

    Client* fresh = Client::GetInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->GetInstanceID(), oldId);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<Client>().size(), 1u);
    EXPECT_EQ(fresh->idInRoom, -1);
    EXPECT_EQ(fresh->netDelay, 0);
    EXPECT_TRUE(fresh->SendPackageQueue.empty());
    EXPECT_FALSE(fresh->cmdNotify->HasCallBack(protoPB::ReqLogin));
    EXPECT_TRUE(fresh->cmdNotify->HasCallBack(protoPB::Disconnect));
    EXPECT_EQ(dataLoads_, 2) << "the tables are loaded again";
}

TEST_F(ClientTest, ARestartAskedByAHandlerEndsTheDrainAndTheHubAtTheEndOfTheFrame) {
    ASSERT_TRUE(harness_.LoadScene("Init"));
    Client* old = Client::GetInstance();
    ASSERT_NE(old, nullptr);
    const auto oldId = old->GetInstanceID();
    bool laterHandled = false;
    // Asks for the restart while the hub is still inside its own receive drain. The hub cannot be
    // destroyed under its running loop, so it has to last until the end of the frame.
    old->cmdNotify->RegisterCallBack(protoPB::ReqRoomInfos,
                                     [](const Package&) { Restart::ReLoadInitScene(); });
    old->cmdNotify->RegisterCallBack(protoPB::RoomInfoUpdate, [&](const Package&) { laterHandled = true; });
    old->RecvPackageQueue->Enqueue(Package(Code(protoPB::ReqRoomInfos)));
    // Queued behind the restart request. The drain must stop after the first package, or this one
    // would reach a hub that is already on its way out.
    old->RecvPackageQueue->Enqueue(Package(Code(protoPB::RoomInfoUpdate)));
    harness_.StepFrames(2);
    EXPECT_FALSE(laterHandled);
    ASSERT_NE(Client::GetInstance(), nullptr);
    EXPECT_NE(Client::GetInstance()->GetInstanceID(), oldId);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<Client>().size(), 1u);
}

TEST_F(ClientTest, AFailureReportIsLoggedAndUploadedUnchanged) {
    StandinHttp web;
    Settings::Current().webService = "http://127.0.0.1:" + std::to_string(web.Port());
    MakeClient();
    engine::LogCapture log;
    // The ampersand would split the field in a form body that is not escaped, so getting the text
    // back whole also checks the encoding.
    Client::DoCallBackFail("ReqLogin: boom & more");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ReqLogin: boom & more"));
    ASSERT_TRUE(StepUntil([&] { return web.Uploads().size() == 1; }));
    EXPECT_EQ(web.Uploads()[0], (StandinHttp::Form{{"game", "korvane"}, {"wlog", "ReqLogin: boom & more"}}));
}

}  // namespace
