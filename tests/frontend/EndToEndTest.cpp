// The road from a fresh start to the lobby, headless, against the stand-in
// server and web service on loopback.
#include <memory>

#include "engine/platform/Browser.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "frontend/boxes/MsgBox.h"
#include "net/Client.h"
#include "net/LocalStorage.h"
#include "protocol/Wire.h"
#include "tests/frontend/FrontendTestSupport.h"
#include "tests/net/NetTestSupport.h"
#include "tools/standin/lib/StandinHttp.h"
#include "tools/standin/lib/StandinServer.h"

using namespace std::chrono_literals;

namespace {

// One run of the game: an engine with its modules, started in "Init".
struct Launch {
    // The driver is built from the harness, so the harness must stay declared before it. Modules
    // and frontend are installed before "Init" loads, as that scene starts the game.
    Launch() : ui(harness) {
        engine::UiModule::Install(harness.engine());
        engine::AudioSystem::Install(harness.engine());
        engine::AnimatorSystem::Install(harness.engine());
        SessionFrontend::Install();
        started = harness.LoadScene("Init");
    }
    // The destructor body runs before the members are destroyed, so the hooks are reset while the
    // engine still exists.
    ~Launch() { ClientHooks::Reset(); }

    std::string Scene() const { return engine::SceneManager::ActiveScene().name(); }

    // Frames of 1/60 s, with a short real pause for the socket and HTTP workers; bounded.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 1500) {
        // At most 1500 frames, which is 25 simulated seconds and at least 3 real ones spent
        // sleeping. The condition is tested before each step, so one that already holds costs no
        // frame.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            harness.Step();
            std::this_thread::sleep_for(2ms);
        }
        // The last step may have met the condition, so it is tested once more.
        return done();
    }
    bool ReachScene(const std::string& name) {
        return StepUntil([&] { return Scene() == name; });
    }
    // Returns null if no box appears within the frame limit, so callers must check before using
    // it.
    MsgBox* WaitForBox() {
        MsgBox* box = nullptr;
        StepUntil([&] { return (box = engine::GameObject::FindObjectOfType<MsgBox>()) != nullptr; });
        return box;
    }

    engine::TestHarness harness;
    engine::UiTestDriver ui;
    bool started = false;
};

class EndToEndTest : public testing::Test {
  protected:
    void SetUp() override {
        web_.SetGameServer("127.0.0.1", server_.Port());
        ASSERT_TRUE(LocalStorage::Open(dir_.Path()));
        frontendtest::UseStandin(web_.Port(), server_.Port());
        engine::Browser::ClearOpened();
    }
    // Runs before the members are destroyed, so storage closes while its folder still exists.
    void TearDown() override { LocalStorage::Close(); }

    // Returns an owning pointer so that a test can end one run and start another against the same
    // servers and storage. EXPECT is used because ASSERT cannot return from a non-void function.
    std::unique_ptr<Launch> Start() {
        auto run = std::make_unique<Launch>();
        EXPECT_TRUE(run->started);
        return run;
    }

    // A failed ASSERT here leaves only this helper, not the test that called it. The caller
    // notices when the lobby is not reached.
    void RegisterAs(Launch& run, const std::string& name) {
        ASSERT_TRUE(run.ReachScene("Register"));
        run.ui.StepFrames(2);
        // The form's one field takes the typing without a tap, its caret shown.
        auto* field = run.ui.Find<engine::InputField>("RegisterUI/NameInput");
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->isFocused());
        EXPECT_TRUE(field->CaretVisible());
        run.ui.TypeText(name);
        run.ui.Step();
        ASSERT_TRUE(run.ui.Tap("RegisterUI/RegisterBtn"));
    }

    // Declared first, so the folder is destroyed after both servers.
    nettest::TempDir dir_;
    StandinServer server_;
    StandinHttp web_;
};

// The inner blocks end the first launch before the second begins. Storage stays open throughout,
// which is how the cookie gets from one to the other.
TEST_F(EndToEndTest, AFreshInstallationRegistersThenLaterLaunchesLogInWithTheStoredCookie) {
    {
        auto run = Start();
        EXPECT_FALSE(LocalStorage::IsInited());
        RegisterAs(*run, "新玩家");
        ASSERT_TRUE(run->ReachScene("Lobby")) << run->Scene();
        EXPECT_EQ(LocalStorage::GetPlayerName(), "新玩家");
        const auto reg = server_.WaitForReceived(static_cast<std::int16_t>(protoPB::ReqRegister), 1000ms);
        ASSERT_TRUE(reg.has_value());
        EXPECT_EQ(ParseMessage<protoPB::RequestRegister>(WireBytes(reg->GetData())).rolename(), "新玩家");
        const auto login = server_.WaitForReceived(static_cast<std::int16_t>(protoPB::ReqLogin), 1000ms);
        ASSERT_TRUE(login.has_value());
        EXPECT_EQ(ParseMessage<protoPB::RequestLogin>(WireBytes(login->GetData())).cookie(),
                  LocalStorage::GetCookie());
        EXPECT_FALSE(LocalStorage::GetCookie().empty());
    }
    {
        auto run = Start();
        // The login scene is only passed through, so it must be awaited before the lobby. Polling
        // after every frame catches it.
        ASSERT_TRUE(run->ReachScene("Login"));
        ASSERT_TRUE(run->ReachScene("Lobby"));
        const auto login = server_.WaitForReceived(static_cast<std::int16_t>(protoPB::ReqLogin), 1000ms);
        ASSERT_TRUE(login.has_value());
        EXPECT_EQ(ParseMessage<protoPB::RequestLogin>(WireBytes(login->GetData())).cookie(),
                  LocalStorage::GetCookie());
        // The same server object took the first run's registration, so this also relies on that
        // message no longer being reported.
        EXPECT_FALSE(
            server_.WaitForReceived(static_cast<std::int16_t>(protoPB::ReqRegister), 10ms).has_value());
    }
}

TEST_F(EndToEndTest, TheServerClosingTheConnectionShowsTheDisconnectBoxWhoseOkRestartsCleanly) {
    // Stores a player the server already knows, so the launch goes to the lobby without
    // registering.
    LocalStorage::SetInitFlag("老玩家", server_.AddPlayer("老玩家"));
    auto run = Start();
    ASSERT_TRUE(run->ReachScene("Lobby"));
    const Client* first = Client::GetInstance();
    ASSERT_NE(first, nullptr);
    // The id is copied now because the restart replaces the client, after which the old pointer
    // must not be used.
    const auto firstId = first->GetInstanceID();

    server_.CloseClient();
    MsgBox* box = run->WaitForBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleTxt->text(), "网络异常");
    EXPECT_EQ(box->contentTxt->text(), "与服务器断开连接,尝试重启客户端");
    run->ui.StepFrames(30);
    ASSERT_TRUE(run->ui.Tap("MsgBoxManager/MsgBox/BtnOk"));

    ASSERT_TRUE(run->ReachScene("Lobby")) << run->Scene();
    // The count includes the connection closed above, so the restarted client makes it two.
    EXPECT_TRUE(server_.WaitForClients(2, 1000ms));
    const Client* second = Client::GetInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetInstanceID(), firstId);
    EXPECT_EQ(second->idInRoom, -1);
    // The new client must have replaced the old one rather than joined it.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<Client>().size(), 1u);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<MsgBox>(), nullptr);
}

TEST_F(EndToEndTest, MaintenanceShowsItsTextAndConnectsNowhere) {
    web_.SetMaintenance(true, "服务器维护中,请稍后");
    auto run = Start();
    MsgBox* box = run->WaitForBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleTxt->text(), "提示");
    EXPECT_EQ(box->contentTxt->text(), "服务器维护中,请稍后");
    // One more simulated second gives an unwanted scene change or connection time to show itself.
    run->ui.StepFrames(60);
    EXPECT_EQ(run->Scene(), "Init");
    EXPECT_FALSE(server_.WaitForClients(1, 50ms));
}

TEST_F(EndToEndTest, AnOutdatedClientIsSentToTheDownloadPageByEitherCheck) {
    struct Case {
        const char* name;
        bool oldVersion;
        bool rejectVersion;
        const char* title;
        const char* content;
    };
    // The first case is triggered by the web service, the second by the game server. Both switches
    // are set on every pass, so neither carries over from the case before.
    const Case cases[] = {
        {"discovery", true, false, "版本过低", "已有更新版本,去下载最新版本"},
        {"version check", false, true, "", "客户端版本过低,请下载最新的客户端"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web_.SetOldVersion(c.oldVersion);
        server_.SetRejectVersion(c.rejectVersion);
        // Cleared for each case, so the single opened page counted below belongs to this one.
        engine::Browser::ClearOpened();
        auto run = Start();
        MsgBox* box = run->WaitForBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->titleTxt->text(), c.title);
        EXPECT_EQ(box->contentTxt->text(), c.content);
        run->ui.StepFrames(30);
        ASSERT_TRUE(run->ui.Tap("MsgBoxManager/MsgBox/BtnOk"));
        EXPECT_EQ(engine::Browser::opened().size(), 1u);
        // The game must stay in "Init" for another second after the page opens, not carry on to
        // log in.
        run->ui.StepFrames(60);
        EXPECT_EQ(run->Scene(), "Init");
    }
}

TEST_F(EndToEndTest, AnUnreachableWebServiceEndsInTheDiscoveryBoxWhoseOkStartsAgain) {
    std::uint16_t closed = 0;
    {
        // The probe is created just to obtain a port number. It is destroyed at the end of the
        // block, leaving nothing of its own listening there.
        StandinHttp probe;
        closed = probe.Port();
    }
    // Overrides what SetUp configured. The default server needs the dead port too, or the launch
    // could still find a working address there.
    Settings::Current().webService = "http://127.0.0.1:" + std::to_string(closed);
    Settings::Current().defaultServer = "127.0.0.1:" + std::to_string(closed);
    auto run = Start();
    MsgBox* box = run->WaitForBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleTxt->text(), "提示");
    EXPECT_EQ(box->contentTxt->text(), "获取服务地址失败,请尝试重启游戏");
    const auto firstId = Client::GetInstance()->GetInstanceID();
    run->ui.StepFrames(30);
    ASSERT_TRUE(run->ui.Tap("MsgBoxManager/MsgBox/BtnOk"));
    run->ui.StepFrames(2);
    ASSERT_NE(Client::GetInstance(), nullptr);
    // A different id shows that the OK button really started again with a new client, since the
    // scene name is "Init" both before and after.
    EXPECT_NE(Client::GetInstance()->GetInstanceID(), firstId);
    EXPECT_EQ(run->Scene(), "Init");
}

}  // namespace
