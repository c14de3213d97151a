// The lobby headless against the stand-in on loopback: the room grid and its
// updates, entering a room, creating one, the right-hand panels.
#include <memory>

#include "engine/core/SceneManager.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "frontend/boxes/MsgBox.h"
#include "frontend/items/InfoItem.h"
#include "frontend/loading/Loading.h"
#include "lobby/Lobby.h"
#include "lobby/RoleInfoPanel.h"
#include "lobby/RoomItem.h"
#include "lobby/UIMallPanel.h"
#include "net/BrindleNet.h"
#include "net/Client.h"
#include "net/LocalStorage.h"
#include "protocol/MessageCodes.h"
#include "tests/frontend/FrontendTestSupport.h"
#include "tests/lobby/LobbyTestSupport.h"
#include "tests/net/NetTestSupport.h"
#include "tools/standin/lib/StandinHttp.h"
#include "tools/standin/lib/StandinServer.h"
#include "world/scene/GameScene.h"

using namespace std::chrono_literals;

namespace {

// The defaults describe a cave room waiting for players, so a test names only what differs, as in
// Room(7, 1).
protoPB::LobbyRoom Room(std::int32_t id, std::int32_t count, protoPB::EGameType type = protoPB::GTCave,
                        protoPB::ERoomState state = protoPB::RsWaitingPlayer) {
    protoPB::LobbyRoom room;
    room.set_id(id);
    room.set_rolecount(count);
    room.set_type(type);
    room.set_state(state);
    return room;
}

// Copies by iterators, so zero bytes inside the message survive. A message with only default
// values gives an empty body.
std::vector<std::uint8_t> Bytes(const google::protobuf::MessageLite& m) {
    const std::string s = m.SerializeAsString();
    return {s.begin(), s.end()};
}

// One run of the game, started in "Init" over the lobby's assets.
struct Launch {
    // The systems and the session front end are installed before Init loads, so that they are
    // there when the scene's objects wake. A constructor cannot use ASSERT, so the result is kept
    // in started for ReachLobby to check.
    explicit Launch(const std::filesystem::path& assets) : harness(assets), ui(harness) {
        engine::UiModule::Install(harness.engine());
        engine::AudioSystem::Install(harness.engine());
        engine::AnimatorSystem::Install(harness.engine());
        SessionFrontend::Install();
        started = harness.LoadScene("Init");
    }
    // The body runs before the members are destroyed, so the hooks are reset while the harness
    // still exists.
    ~Launch() { ClientHooks::Reset(); }

    std::string Scene() const { return engine::SceneManager::ActiveScene().name(); }
    // The frame limit turns a state that never comes into a failed check instead of an endless
    // loop.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 1500) {
        return harness.StepUntil(done, maxFrames);
    }
    bool ReachScene(const std::string& name) {
        return StepUntil([&] { return Scene() == name; });
    }

    // Must stay above ui, which is built from it: members are made in this order and destroyed in
    // reverse.
    engine::TestHarness harness;
    engine::UiTestDriver ui;
    bool started = false;
};

// Each test talks to a real game server and web server on loopback, and plays a freshly started
// client against them. The servers belong to the fixture rather than to the run, so a test can
// restart the client and find the same players.
class LobbyTest : public testing::Test {
  protected:
    // The web server is told the game port before the client is pointed at either. Storage is
    // opened before the login is written into it; that stored login takes the client from Init to
    // the lobby without any input.
    void SetUp() override {
        web_.SetGameServer("127.0.0.1", server_.Port());
        ASSERT_TRUE(LocalStorage::Open(dir_.Path()));
        frontendtest::UseStandin(web_.Port(), server_.Port());
        LocalStorage::SetInitFlag("侠客", server_.AddPlayer("侠客"));
    }
    // The client goes first, while the profile and the storage it uses are still there. RoleInfo
    // is global and would otherwise reach the next test.
    void TearDown() override {
        run_.reset();
        Global::Instance().RoleInfo.reset();
        LocalStorage::Close();
    }

    // Into the lobby; `answerRooms` off lets the test answer the room list itself.
    void ReachLobby(bool answerRooms = true, const std::set<std::string>& without = {}) {
        // The old client is ended before assets_ is replaced, since that assignment deletes the
        // assets it was started on.
        run_.reset();
        assets_ = std::make_unique<lobbytest::LobbyAssets>(without);
        run_ = std::make_unique<Launch>(assets_->root());
        ASSERT_TRUE(run_->started);
        ASSERT_TRUE(run_->ReachScene("Lobby")) << run_->Scene();
        // Not earlier, because the login on the way here needs the server's answers.
        if (!answerRooms) server_.SetAutoReply(false);
        run_->harness.StepFrames(3);
        lobby_ = engine::GameObject::FindObjectOfType<Lobby>();
        ASSERT_NE(lobby_, nullptr);
    }

    // Sends as the server would. ASSERT returns from this helper only, so a failed send is
    // reported while the test itself runs on.
    void Send(protoPB::EClientMsg cmd, const google::protobuf::MessageLite& m) {
        ASSERT_TRUE(server_.SendToClient(Package(static_cast<std::int16_t>(cmd), Bytes(m))));
    }
    // The list goes out under ReqRoomInfos, the same code as the client's request for it.
    void SendList(const std::vector<protoPB::LobbyRoom>& rooms) {
        protoPB::LobbyInfo info;
        for (const auto& r : rooms) *info.add_roomlist() = r;
        Send(protoPB::ReqRoomInfos, info);
    }
    void SendUpdate(const std::vector<protoPB::LobbyRoom>& rooms) {
        protoPB::UpdateRoomData update;
        for (const auto& r : rooms) *update.add_lobbyroom() = r;
        Send(protoPB::RoomInfoUpdate, update);
    }
    // A refusal needs only the error; seat and kind matter when the entry succeeds.
    void SendEntryReply(protoPB::EServerError error, std::int32_t idInRoom = 0,
                        protoPB::EGameType type = protoPB::GTNone) {
        protoPB::IntoRoomResponse res;
        res.set_errorcode(error);
        res.set_idinroom(idInRoom);
        res.set_gametype(type);
        Send(protoPB::IntoRoomByID, res);
    }

    // The grid's entries in grid order.
    std::vector<RoomItem*> Entries() const {
        std::vector<RoomItem*> out;
        if (!lobby_->contentTrans) return out;
        for (engine::Transform* child : lobby_->contentTrans->transform().children()) {
            auto* item = child->GetComponent<RoomItem>();
            // Inactive children do not count, so the result is what the player can see.
            if (item != nullptr && child->gameObject().activeSelf()) out.push_back(item);
        }
        return out;
    }
    std::vector<std::int32_t> EntryIds() const {
        std::vector<std::int32_t> ids;
        for (RoomItem* item : Entries()) ids.push_back(item->roomData.id());
        return ids;
    }
    RoomItem* Entry(std::int32_t id) const {
        for (RoomItem* item : Entries()) {
            if (item->roomData.id() == id) return item;
        }
        return nullptr;
    }
    // Looks at the number alone, so it proves that a message arrived only if that message changes
    // the number. Updates that keep it are awaited through a text instead.
    bool WaitForEntries(std::size_t n) {
        return run_->StepUntil([&] { return Entries().size() == n; }, 300);
    }
    // Goes through the screen position rather than the button's handler, so a disabled button
    // really stops the tap.
    void TapEntry(std::int32_t id) {
        RoomItem* item = Entry(id);
        ASSERT_NE(item, nullptr) << id;
        run_->ui.TapAt(item->GetComponent<engine::RectTransform>()->worldRect().center());
    }
    MsgBox* WaitForBox() {
        MsgBox* box = nullptr;
        // The lambda assigns as it tests, so box holds the found object when the wait ends, or
        // null after 300 frames.
        run_->StepUntil([&] { return (box = engine::GameObject::FindObjectOfType<MsgBox>()) != nullptr; },
                        300);
        return box;
    }

    nettest::TempDir dir_;
    StandinServer server_;
    StandinHttp web_;
    std::unique_ptr<lobbytest::LobbyAssets> assets_;
    std::unique_ptr<Launch> run_;
    Lobby* lobby_ = nullptr;
};

TEST_F(LobbyTest, TheListIsSortedByIdAndUpdatesAddAtTheEndRemoveAndSkipWhatCannotBeShown) {
    ReachLobby(false);
    SendList({Room(7, 1), Room(2, 0, protoPB::GTSolo), Room(5, 2)});
    ASSERT_TRUE(WaitForEntries(3));
    // Sent as 7, 2, 5: a first list is put in order of id.
    EXPECT_EQ(EntryIds(), (std::vector<std::int32_t>{2, 5, 7}));

    // 3 is new, 5 is emptied, 9 is an empty room never listed, 11 is of a kind
    // without configuration; 12 after it must still come.
    SendUpdate({Room(3, 1), Room(5, 0, protoPB::GTCave, protoPB::RsEmpty),
                Room(9, 0, protoPB::GTCave, protoPB::RsEmpty),
                Room(11, 1, static_cast<protoPB::EGameType>(7)), Room(12, 2)});
    ASSERT_TRUE(run_->StepUntil([&] { return EntryIds().size() == 4; }, 300));
    // Three entries, less 5, plus 3 and 12 makes four. An update does not sort, so 3 lands behind
    // 7, and the unknown kind of 11 must not break off the loop before 12.
    EXPECT_EQ(EntryIds(), (std::vector<std::int32_t>{2, 7, 3, 12}));
    EXPECT_EQ(lobby_->roomItemDic.size(), 4u);

    // A list naming a room an update listed already refreshes that entry in its place.
    SendList({Room(12, 3), Room(4, 0)});
    ASSERT_TRUE(WaitForEntries(5));
    // A later list neither sorts again nor removes: 2, 7 and 3 stay although it does not name
    // them, and 4 goes to the end.
    EXPECT_EQ(EntryIds(), (std::vector<std::int32_t>{2, 7, 3, 12, 4}));
    EXPECT_EQ(Entry(12)->roleCountText->text(), "3 / 4");
}

TEST_F(LobbyTest, EntriesShowKindIdAndSeatsAndTheirTapFollowsFullnessThenTheUpdatesState) {
    ReachLobby(false);
    SendList({Room(1, 4), Room(12, 3)});
    ASSERT_TRUE(WaitForEntries(2));
    RoomItem* full = Entry(1);
    RoomItem* open = Entry(12);
    EXPECT_EQ(open->roomNameText->text(), "幽洞夺宝 12");
    EXPECT_EQ(open->roleCountText->text(), "3 / 4");
    // With a list, the seats decide: 4 of 4 blocks the tap, 3 of 4 allows it.
    EXPECT_FALSE(full->itemBtn->interactable());
    EXPECT_TRUE(open->itemBtn->interactable());

    SendUpdate({Room(1, 4, protoPB::GTCave, protoPB::RsWaitingPlayer),
                Room(12, 1, protoPB::GTCave, protoPB::RSInGaming)});
    // Room 12 is last in the message, so once its text has changed, room 1 has been handled too.
    ASSERT_TRUE(run_->StepUntil([&] { return open->roleCountText->text() == "1 / 4"; }, 300));
    // After an update the state decides, even against the numbers: 4 of 4 but waiting can be
    // tapped, 1 of 4 but in a game cannot.
    EXPECT_TRUE(full->itemBtn->interactable());
    EXPECT_FALSE(open->itemBtn->interactable());
    SendUpdate({Room(12, 1, protoPB::GTCave, protoPB::RsFull)});
    // The update before this one leaves the text of room 12 at "1 / 4", so there is nothing to
    // wait for. Room 1 changes in a second message, and its new text shows that the first has been
    // handled.
    SendUpdate({Room(1, 2, protoPB::GTCave, protoPB::RsWaitingPlayer)});
    ASSERT_TRUE(run_->StepUntil([&] { return full->roleCountText->text() == "2 / 4"; }, 300));
    EXPECT_FALSE(open->itemBtn->interactable());
    EXPECT_TRUE(full->itemBtn->interactable());
}

TEST_F(LobbyTest, ATapSendsTheRoomIdAsFourBytesAndARefusalShowsItsBoxAndFreesTheEntry) {
    ReachLobby(false);
    SendList({Room(12, 1), Room(20, 1)});
    ASSERT_TRUE(WaitForEntries(2));
    TapEntry(12);
    const auto sent = server_.WaitForReceived(static_cast<std::int16_t>(protoPB::IntoRoomByID), 1000ms);
    ASSERT_TRUE(sent.has_value());
    // The body is the bare 32-bit id, low byte first, not a protobuf message: 12 becomes 0C 00 00
    // 00.
    EXPECT_EQ(sent->GetData(), (std::vector<std::uint8_t>{0x0C, 0x00, 0x00, 0x00}));
    EXPECT_EQ(lobby_->currentPressRoomID, 12);
    // A pending tap switches enabled, while the room's state uses interactable. Keeping them apart
    // lets a refusal free the entry without overruling what the last update said.
    EXPECT_FALSE(Entry(12)->itemBtn->enabled());
    TapEntry(12);  // a pending entry takes no tap
    // The first wait already took the earlier request, so anything found here would come from the
    // second tap. The wait is short because it runs its full length when all is well.
    EXPECT_FALSE(server_.WaitForReceived(static_cast<std::int16_t>(protoPB::IntoRoomByID), 50ms).has_value());

    SendEntryReply(protoPB::SE_IntoRoomFailed);
    MsgBox* box = WaitForBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleTxt->text(), "提示");
    EXPECT_EQ(box->contentTxt->text(), "该房间正游戏中");
    EXPECT_TRUE(Entry(12)->itemBtn->enabled());
    EXPECT_EQ(run_->Scene(), "Lobby");
    run_->ui.StepFrames(30);
    ASSERT_TRUE(run_->ui.Tap("MsgBoxManager/MsgBox/BtnOk"));
    run_->ui.StepFrames(2);
    TapEntry(12);
    EXPECT_TRUE(
        server_.WaitForReceived(static_cast<std::int16_t>(protoPB::IntoRoomByID), 1000ms).has_value());

    // The pressed room goes before the answer: the box still shows, no other entry changes.
    SendUpdate({Room(12, 0, protoPB::GTCave, protoPB::RsEmpty)});
    ASSERT_TRUE(run_->StepUntil([&] { return EntryIds().size() == 1; }, 300));
    // The answer now refers to an id that has no entry, so freeing the pressed entry must cope
    // with finding none.
    SendEntryReply(protoPB::SE_UnKownError);
    ASSERT_NE(WaitForBox(), nullptr);
    EXPECT_TRUE(Entry(20)->itemBtn->enabled());
    EXPECT_TRUE(Entry(20)->itemBtn->interactable());
}

TEST_F(LobbyTest, EnteringARoomOfTheStandinGoesThroughLoadingToItsScene) {
    ReachLobby();
    ASSERT_TRUE(WaitForEntries(4));  // the stand-in's waiting cave and duel rooms
    EXPECT_EQ(EntryIds(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    TapEntry(1);
    // The checks below are made while the loading scene is still up, because they are what it
    // needs to choose and set up the next scene.
    ASSERT_TRUE(run_->ReachScene("Loading")) << run_->Scene();
    EXPECT_EQ(Loading::NextSceneName, "CaveScene");
    EXPECT_EQ(GameScene::GameType, protoPB::GTCave);
    // The seat number from the reply is kept in the client, where the room scene can read it after
    // the lobby is gone.
    EXPECT_EQ(Client::GetInstance()->idInRoom, 1);
    EXPECT_TRUE(run_->ReachScene("CaveScene")) << run_->Scene();
}

}  // namespace

namespace {

TEST_F(LobbyTest, AnEntryOfAKindThisClientCannotPlayGivesTheSeatBackAndSaysSo) {
    ReachLobby(false);
    SendList({Room(3, 0)});
    ASSERT_TRUE(WaitForEntries(1));
    TapEntry(3);
    ASSERT_TRUE(
        server_.WaitForReceived(static_cast<std::int16_t>(protoPB::IntoRoomByID), 1000ms).has_value());
    // The room was listed as a cave, but the reply names kind 9 and seat 2. The server counts the
    // player as seated by then, so the client has to send ExitRoom itself.
    SendEntryReply(protoPB::SE_NoneErr, 2, static_cast<protoPB::EGameType>(9));
    MsgBox* box = WaitForBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleTxt->text(), "提示");
    EXPECT_EQ(box->contentTxt->text(), Lobby::UnknownRoomContent);
    EXPECT_TRUE(server_.WaitForReceived(static_cast<std::int16_t>(protoPB::ExitRoom), 1000ms).has_value());
    EXPECT_EQ(Client::GetInstance()->idInRoom, 2);
    EXPECT_TRUE(Entry(3)->itemBtn->enabled());
    // Gives a wrongly started scene change time to happen before the scene is checked.
    run_->harness.StepFrames(10);
    EXPECT_EQ(run_->Scene(), "Lobby");
}

TEST_F(LobbyTest, TheCreateDialogOffersPlayableKindsButTheFoyerAndTwoTapsSendOneRequest) {
    struct Case {
        std::set<std::string> without;
        std::vector<std::string> offered;
    };
    // The second case leaves out the GameScene asset, and the duel kind disappears with it: a kind
    // is offered only if its scene can be loaded.
    const Case cases[] = {{{}, {"幽洞夺宝", "双人对决"}}, {{"GameScene"}, {"幽洞夺宝"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered.size());
        ReachLobby(false, c.without);
        ASSERT_TRUE(run_->ui.Tap("LobbyUI/LeftMenu/BtnCreateRoom"));
        run_->ui.StepFrames(2);
        auto* kinds = run_->ui.Find<engine::Dropdown>("LobbyUI/CreateRoomPanel/Dialog/RoomKind");
        ASSERT_NE(kinds, nullptr);
        std::vector<std::string> offered;
        for (const auto& option : kinds->options()) offered.push_back(option.text);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(kinds->captionString(), "幽洞夺宝");

        ASSERT_TRUE(run_->ui.Tap("LobbyUI/CreateRoomPanel/Dialog/BtnCreate"));
        // The result is not checked, since it does not matter whether the tap hits anything; what
        // counts is that no second request follows. Automatic replies are off, so the first is
        // still unanswered.
        run_->ui.Tap("LobbyUI/CreateRoomPanel/Dialog/BtnCreate");
        const auto sent = server_.WaitForReceived(static_cast<std::int16_t>(protoPB::CreateRoom), 1000ms);
        ASSERT_TRUE(sent.has_value());
        // The dropdown was not touched, so the request carries the kind shown first.
        EXPECT_EQ(ParseMessage<protoPB::CreateRoomRequest>(WireBytes(sent->GetData())).roomtype(),
                  protoPB::GTCave);
        EXPECT_FALSE(
            server_.WaitForReceived(static_cast<std::int16_t>(protoPB::CreateRoom), 100ms).has_value());

        // Shown again, it takes one more.
        ASSERT_TRUE(run_->ui.Tap("LobbyUI/CreateRoomPanel/Dialog/BtnClose"));
        ASSERT_TRUE(run_->ui.Tap("LobbyUI/LeftMenu/BtnCreateRoom"));
        ASSERT_TRUE(run_->ui.Tap("LobbyUI/CreateRoomPanel/Dialog/BtnCreate"));
        EXPECT_TRUE(
            server_.WaitForReceived(static_cast<std::int16_t>(protoPB::CreateRoom), 1000ms).has_value());
        // The next pass starts the client anew and has to log in, which fails without automatic
        // replies.
        server_.SetAutoReply(true);
    }
}

// A second player on the same stand-in, speaking the protocol directly.
class OtherPlayer {
  public:
    // The queue first delivers the connection notice, a body of the single byte 1, and only then
    // is the login sent. AddPlayer returns the cookie that identifies the new player.
    explicit OtherPlayer(StandinServer& server) {
        net_.Connect("127.0.0.1", server.Port());
        auto connected = nettest::NextPackage(queue_);
        EXPECT_TRUE(connected && connected->GetData() == std::vector<std::uint8_t>{1});
        protoPB::RequestLogin login;
        login.set_cookie(server.AddPlayer("对手"));
        net_.Send(Package::BuildSendPackage(protoPB::ReqLogin, Bytes(login)));
        EXPECT_TRUE(Next<protoPB::LoginResponse>(protoPB::ReqLogin).state());
    }
    void Send(protoPB::EClientMsg cmd, std::vector<std::uint8_t> body) {
        net_.Send(Package::BuildSendPackage(cmd, std::move(body)));
    }
    // The next package under cmd; others in between are skipped.
    template <class M>
    M Next(protoPB::EClientMsg cmd) {
        // Gives up after 20 packages or at the first wait that brings none. The failure is
        // recorded and an empty message returned, so the caller's own checks still run.
        for (int i = 0; i < 20; ++i) {
            auto p = nettest::NextPackage(queue_);
            if (!p) break;
            if (p->GetCmd() == cmd) return ParseMessage<M>(WireBytes(p->GetData()));
        }
        ADD_FAILURE() << "nothing under " << EnumName(cmd);
        return M{};
    }

  private:
    // Declared before net_, which is bound to it, so the queue also outlives the connection on
    // destruction.
    PackageQueue queue_;
    BrindleNet net_{queue_};
};

TEST_F(LobbyTest, TwoPlayersOnOneStandinSeeEachOthersRoomsAndTheirCounts) {
    ReachLobby();
    ASSERT_TRUE(WaitForEntries(4));
    OtherPlayer other(server_);
    other.Send(protoPB::ReqRoomInfos, {});
    // Four rooms before anything is created, so the fifth entry below must be the new one.
    ASSERT_EQ(other.Next<protoPB::LobbyInfo>(protoPB::ReqRoomInfos).roomlist_size(), 4);

    protoPB::CreateRoomRequest create;
    create.set_roomtype(protoPB::GTSolo);
    other.Send(protoPB::CreateRoom, Bytes(create));
    // Creating a room also enters it: the answer comes under the entry code, and the count below
    // is already 1.
    const auto entered = other.Next<protoPB::IntoRoomResponse>(protoPB::IntoRoomByID);
    ASSERT_EQ(entered.errorcode(), protoPB::SE_NoneErr);
    ASSERT_TRUE(WaitForEntries(5));
    RoomItem* made = Entries().back();
    // The new room gets the next id after the four present, and a duel has two seats.
    EXPECT_EQ(made->roomNameText->text(), "双人对决 5");
    EXPECT_EQ(made->roleCountText->text(), "1 / 2");

    // The other player leaves: the room is gone from this lobby too.
    other.Send(protoPB::ExitRoom, {});
    ASSERT_TRUE(WaitForEntries(4));
    EXPECT_EQ(EntryIds(), (std::vector<std::int32_t>{1, 2, 3, 4}));

    // The other way round: this player makes a room and walks into it; the other hears it.
    other.Send(protoPB::ReqRoomInfos, {});
    other.Next<protoPB::LobbyInfo>(protoPB::ReqRoomInfos);
    ASSERT_TRUE(run_->ui.Tap("LobbyUI/LeftMenu/BtnCreateRoom"));
    ASSERT_TRUE(run_->ui.Tap("LobbyUI/CreateRoomPanel/Dialog/BtnCreate"));
    const auto heard = other.Next<protoPB::UpdateRoomData>(protoPB::RoomInfoUpdate);
    ASSERT_EQ(heard.lobbyroom_size(), 1);
    EXPECT_EQ(heard.lobbyroom(0).type(), protoPB::GTCave);
    EXPECT_TRUE(run_->ReachScene("CaveScene")) << run_->Scene();
}

TEST_F(LobbyTest, ALobbyThatCannotTakeEveryCodeGivesBackWhatItTookAndLeavesNoHandlerBehind) {
    ReachLobby();
    CmdNotify& notify = *Client::GetInstance()->cmdNotify;
    // The entry code is free, the list code is still held by the first lobby.
    notify.UnRegisterCallBack(protoPB::IntoRoomByID);
    engine::GameObject& other = engine::GameObject::Create("OtherLobby");
    other.AddComponent<Lobby>();
    run_->harness.Step();
    // The free code must be free again right after the failed start, not only once the object is
    // destroyed.
    EXPECT_FALSE(notify.HasCallBack(protoPB::IntoRoomByID));
    engine::Object::DestroyImmediate(&other);
    // A reply to the entry code must not reach the destroyed lobby.
    EXPECT_FALSE(notify.HasCallBack(protoPB::IntoRoomByID));
    // Destroying the second lobby must not release a code it never got; this one still belongs to
    // the first.
    EXPECT_TRUE(notify.HasCallBack(protoPB::ReqRoomInfos));
}

TEST_F(LobbyTest, TheRightPanelsSwitchAndTheShopButtonLeadsToTheShopScene) {
    ReachLobby();
    // Looks at the object's own flag, not its parents'. A wrong path counts as inactive, so the
    // true checks also prove that the path exists.
    auto active = [&](const char* path) {
        engine::GameObject* go = run_->ui.Find(path);
        return go != nullptr && go->activeSelf();
    };
    auto* label = run_->ui.Find<engine::Text>("LobbyUI/LeftMenu/BtnMall/Label");
    ASSERT_NE(label, nullptr);
    // Cells a third of the list wide, the template's shape kept, spaced by 0.35 and 0.3 of a cell.
    auto* grid = lobby_->contentTrans->GetComponent<engine::GridLayoutGroup>();
    ASSERT_NE(grid, nullptr);
    // With w = 300 this gives cells of 300 x 120 with gaps of 105 and 36.
    const float w = lobby_->contentTrans->rect().width / 3.0f;
    EXPECT_FLOAT_EQ(grid->cellSize().x, w);
    EXPECT_FLOAT_EQ(grid->cellSize().y, w / 2.5f);  // the entry template is 300 x 120
    EXPECT_FLOAT_EQ(grid->spacing().x, 0.35f * w);
    EXPECT_FLOAT_EQ(grid->spacing().y, 0.3f * w / 2.5f);
    EXPECT_TRUE(active("LobbyUI/Right/RoomList"));
    EXPECT_FALSE(active("LobbyUI/Right/MallPanel"));
    ASSERT_TRUE(run_->ui.Tap("LobbyUI/LeftMenu/BtnMall"));
    EXPECT_TRUE(active("LobbyUI/Right/MallPanel"));
    EXPECT_FALSE(active("LobbyUI/Right/RoomList"));
    // The button names where it leads, not what is showing: "大 厅" (lobby) while the shop panel is
    // open, "商 店" (shop) otherwise.
    EXPECT_EQ(label->text(), "大 厅");
    ASSERT_TRUE(run_->ui.Tap("LobbyUI/LeftMenu/BtnMall"));
    EXPECT_TRUE(active("LobbyUI/Right/RoomList"));
    EXPECT_EQ(label->text(), "商 店");

    // Shop panel, then the profile straight from it: the label still says "大 厅".
    ASSERT_TRUE(run_->ui.Tap("LobbyUI/LeftMenu/BtnMall"));
    ASSERT_TRUE(run_->ui.Tap("LobbyUI/LeftMenu/BtnRoleInfo"));
    EXPECT_TRUE(active("LobbyUI/Right/RoleInfoPanel"));
    EXPECT_FALSE(active("LobbyUI/Right/MallPanel"));
    EXPECT_EQ(label->text(), "大 厅");
    // The profile panel shows the logged-in profile and its bag in bag order.
    const auto profile = Global::Instance().RoleInfo;
    ASSERT_NE(profile, nullptr);
    auto* gold = run_->ui.Find<engine::Text>("LobbyUI/Right/RoleInfoPanel/Gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->text(), "金条: " + std::to_string(profile->Coin()));
    std::vector<std::int32_t> shown;
    engine::GameObject* bagContent = run_->ui.Find("LobbyUI/Right/RoleInfoPanel/Bag/Content");
    ASSERT_NE(bagContent, nullptr);
    for (engine::Transform* cell : bagContent->transform().children()) {
        const auto* item = cell->GetComponent<InfoItem>();
        // A cell without an InfoItem is entered as -1 so that the comparison fails instead of
        // passing over it.
        shown.push_back(item != nullptr ? item->Count() : -1);
    }
    std::vector<std::int32_t> bag;
    // Props come before materials, each in the order of its container; the cells must follow the
    // same order.
    for (const auto& [type, prop] : profile->Props()) bag.push_back(prop.count());
    for (const auto& [type, material] : profile->Materials()) bag.push_back(material.count());
    EXPECT_EQ(shown, bag);
    // A second press on the profile button closes the panel, returns to the room list and also
    // puts the label right.
    ASSERT_TRUE(run_->ui.Tap("LobbyUI/LeftMenu/BtnRoleInfo"));
    EXPECT_TRUE(active("LobbyUI/Right/RoomList"));
    EXPECT_EQ(label->text(), "商 店");

    // The shop panel: the pressed tab again does nothing, not even a sound.
    ASSERT_TRUE(run_->ui.Tap("LobbyUI/LeftMenu/BtnMall"));
    run_->ui.StepFrames(2);
    auto* panel = run_->ui.Find<UIMallPanel>("LobbyUI/Right/MallPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->curPressedBtn.Get(), panel->tagBtnFangkuai.Get());
    auto& recorder = *engine::AudioSystem::Install(run_->harness.engine()).recorder();
    // The recorder still holds the sounds of earlier taps, so only the difference from here on
    // means anything.
    const auto before = recorder.plays().size();
    ASSERT_TRUE(run_->ui.Tap("LobbyUI/Right/MallPanel/BtnTag1"));
    EXPECT_EQ(recorder.plays().size(), before);
    const float scale = panel->tagBtnProp->transform().localScale().x;
    ASSERT_TRUE(run_->ui.Tap("LobbyUI/Right/MallPanel/BtnTag2"));
    EXPECT_EQ(recorder.plays().size(), before + 1);
    EXPECT_EQ(panel->curPressedBtn.Get(), panel->tagBtnProp.Get());
    // The pressed tab shrinks to 0.9 of its size and the one released goes back to 1, so the
    // factor cannot pile up over several presses.
    EXPECT_FLOAT_EQ(panel->tagBtnProp->transform().localScale().x, scale * 0.9f);
    EXPECT_FLOAT_EQ(panel->tagBtnFangkuai->transform().localScale().x, 1.0f);

    ASSERT_TRUE(run_->ui.Tap("LobbyUI/Right/MallPanel/BtnMallScene"));
    EXPECT_EQ(Loading::NextSceneName, "Mall");
    EXPECT_TRUE(run_->ReachScene("Mall")) << run_->Scene();
}

TEST_F(LobbyTest, TheTopBarShowsTheProfileAndFollowsItOnTheNextVisit) {
    // Replaces the login stored by SetUp, and has to come before ReachLobby, where the client
    // reads it.
    LocalStorage::SetInitFlag("掌柜", server_.AddPlayer("掌柜", lobbytest::Profile(7, 80, 30)));
    ReachLobby();
    auto text = [&](const char* name) {
        auto* t = run_->ui.Find<engine::Text>(std::string("LobbyUI/TopBar/") + name);
        return t != nullptr ? t->text() : std::string("(none)");
    };
    EXPECT_EQ(text("PlayerName"), "掌柜");
    EXPECT_EQ(text("Level"), "等级: 7");
    EXPECT_EQ(text("Coin"), "金币: 1234");
    EXPECT_EQ(text("Cube"), "方块: 56");
    // Coins spent in the shop scene show when the lobby comes back.
    Global::Instance().RoleInfo->CostCoin(34);
    Loading::NextSceneName = "Lobby";
    engine::SceneManager::LoadScene("Loading");
    ASSERT_TRUE(run_->ReachScene("Loading")) << run_->Scene();
    ASSERT_TRUE(run_->ReachScene("Lobby")) << run_->Scene();
    run_->harness.StepFrames(3);
    EXPECT_EQ(text("Coin"), "金币: 1200");
    EXPECT_EQ(text("Level"), "等级: 7");
}

TEST_F(LobbyTest, ASecondVisitInOneRunListsTheRoomsAndTakesTheirUpdatesAgain) {
    // Opened before the first visit so that a refused registration in either lobby is caught.
    engine::LogCapture log;
    ReachLobby();
    ASSERT_TRUE(WaitForEntries(4));
    // Away through the loading scene, as the shop scene leaves, and back.
    Loading::NextSceneName = "Lobby";
    engine::SceneManager::LoadScene("Loading");
    ASSERT_TRUE(run_->ReachScene("Loading")) << run_->Scene();
    ASSERT_TRUE(run_->ReachScene("Lobby")) << run_->Scene();
    run_->harness.StepFrames(3);
    // The scene change destroyed the first lobby, so the stored pointer must be renewed before
    // Entries uses it again.
    lobby_ = engine::GameObject::FindObjectOfType<Lobby>();
    ASSERT_NE(lobby_, nullptr);
    ASSERT_TRUE(WaitForEntries(4));
    EXPECT_EQ(EntryIds(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    // Arrives only if the first lobby gave up its codes when it left; otherwise the second could
    // not have registered for updates.
    SendUpdate({Room(9, 1)});
    ASSERT_TRUE(WaitForEntries(5));
    EXPECT_EQ(EntryIds().back(), 9);
    // The second lobby took the codes itself: its own entries, no refusal.
    EXPECT_EQ(lobby_->roomItemDic.size(), 5u);
    EXPECT_FALSE(log.ContainsFragment(engine::LogLevel::Error, "lobby handlers not registered"));
    CmdNotify& notify = *Client::GetInstance()->cmdNotify;
    EXPECT_TRUE(notify.HasCallBack(protoPB::IntoRoomByID));
}

TEST_F(LobbyTest, TheHintStaysInTheLeftMenuClearOfTheRightPanelsAtAnySize) {
    ReachLobby();
    auto rectOf = [&](const char* path) {
        auto* rt = run_->ui.Find<engine::RectTransform>(path);
        // A wrong path gives an empty rectangle, which could pass some of the comparisons below;
        // the check for a positive hint width rules that out for the hint.
        return rt != nullptr ? rt->worldRect() : engine::Rect{};
    };
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{760, 420}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetResolution(w, h);
        // The layout follows a new resolution in the next frame, so the rectangles are read after
        // one step.
        run_->harness.Step();
        const engine::Rect hint = rectOf("LobbyUI/LeftMenu/Hint");
        const engine::Rect menu = rectOf("LobbyUI/LeftMenu");
        const engine::Rect right = rectOf("LobbyUI/Right");
        ASSERT_GT(hint.width, 0.0f);
        EXPECT_GE(hint.x, menu.x);
        EXPECT_LE(hint.xMax(), menu.xMax());
        EXPECT_GE(hint.y, menu.y);
        EXPECT_LE(hint.yMax(), menu.yMax());
        EXPECT_LE(hint.xMax(), right.x);
        // Below the menu's last button.
        EXPECT_LE(hint.yMax(), rectOf("LobbyUI/LeftMenu/BtnMall").y);
    }
    // The resolution is shared by the whole process and would carry over into later tests.
    engine::Screen::Reset();
}

}  // namespace
