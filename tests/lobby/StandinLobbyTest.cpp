// The stand-in's rooms, driven without a network: fake peers record what the
// lobby feature sends them.
#include <gtest/gtest.h>

#include <memory>

#include "protocol/MessageCodes.h"
#include "tools/standin/lib/StandinLobby.h"
#include "tools/standin/lib/StandinMatch.h"

namespace {

// Stands in for a connected client by keeping each reply in the order it was sent. Nothing is
// delivered or closed, so a test can look at the whole history of a peer at any time.
struct FakePeer : StandinPeer {
    struct Sent {
        protoPB::EClientMsg cmd;
        std::vector<std::uint8_t> body;
    };
    std::vector<Sent> sent;
    void Reply(protoPB::EClientMsg cmd, std::vector<std::uint8_t> body) override {
        sent.push_back({cmd, std::move(body)});
    }
    void Close() override {}

    // Picks the replies by command code and decodes their bodies as M. Nothing ties the two
    // together, so the caller has to name the message type that belongs to the code.
    template <class M>
    std::vector<M> All(protoPB::EClientMsg cmd) const {
        std::vector<M> out;
        for (const Sent& s : sent) {
            if (s.cmd == cmd) out.push_back(ParseMessage<M>(WireBytes(s.body)));
        }
        return out;
    }
    // Gives the newest reply under the code. ASSERT macros need a void function, so a missing
    // reply is recorded as a failure and an empty message is returned, which lets the test run on
    // without reading from an empty vector.
    template <class M>
    M Last(protoPB::EClientMsg cmd) const {
        const auto all = All<M>(cmd);
        EXPECT_FALSE(all.empty()) << EnumName(cmd);
        return all.empty() ? M{} : all.back();
    }
};

class StandinLobbyTest : public testing::Test {
  protected:
    // The lobby starts with one seeded solo room, which the tests reach as id 1. The function
    // gives the seats for each kind: 2 for solo, 4 for cave and 0 for the rest, and a kind with 0
    // seats can't be made.
    StandinLobbyTest()
        : lobby_({protoPB::GTSolo}, [](protoPB::EGameType type) {
              return type == protoPB::GTSolo ? 2 : type == protoPB::GTCave ? 4 : 0;
          }) {}

    // The world keeps plain pointers to the peers, so each is allocated on its own: growing the
    // vector moves the unique_ptrs but not the peers, and references returned earlier stay valid.
    // Connection numbers start at 1, as the size is read after the insertion.
    FakePeer& Join(const std::string& cookie) {
        auto& peer = *peers_.emplace_back(std::make_unique<FakePeer>());
        peer.cookie = cookie;
        peer.connection = static_cast<int>(peers_.size());
        world_.peers.push_back(&peer);
        return peer;
    }
    // Answer must return true even for requests that are refused, since that only says the lobby
    // took the message. Whether it was granted is read from the replies.
    void Ask(FakePeer& peer, protoPB::EClientMsg cmd, std::vector<std::uint8_t> body = {}) {
        EXPECT_TRUE(lobby_.Answer(world_, peer, Package(static_cast<std::int16_t>(cmd), std::move(body))));
    }
    protoPB::IntoRoomResponse Enter(FakePeer& peer, std::int32_t room) {
        Ask(peer, protoPB::IntoRoomByID, MakeRoomIdBody(room));
        return peer.Last<protoPB::IntoRoomResponse>(protoPB::IntoRoomByID);
    }
    // Returns nothing because the outcome shows on the peer: its roomId is set, and the answer
    // arrives under IntoRoomByID as if it had entered by itself.
    void Create(FakePeer& peer, protoPB::EGameType type) {
        protoPB::CreateRoomRequest req;
        req.set_roomtype(type);
        Ask(peer, protoPB::CreateRoom, EncodeRequest<protoPB::CreateRoom>(req));
    }
    // Each update is expected to carry exactly one room, the one that changed. An empty update is
    // recorded as a failure and read as a default room.
    static protoPB::LobbyRoom LastUpdate(const FakePeer& peer) {
        const auto update = peer.Last<protoPB::UpdateRoomData>(protoPB::RoomInfoUpdate);
        EXPECT_EQ(update.lobbyroom_size(), 1);
        return update.lobbyroom_size() > 0 ? update.lobbyroom(0) : protoPB::LobbyRoom{};
    }

    StandinWorld world_;
    StandinLobby lobby_;
    std::vector<std::unique_ptr<FakePeer>> peers_;
};

TEST_F(StandinLobbyTest, ARoomMadeByOnePlayerIsListedForAnotherWhoHearsItAndCanEnter) {
    FakePeer& a = Join("a");
    FakePeer& b = Join("b");
    Ask(b, protoPB::ReqRoomInfos);
    ASSERT_EQ(b.Last<protoPB::LobbyInfo>(protoPB::ReqRoomInfos).roomlist_size(), 1);  // the seeded duel room

    Create(a, protoPB::GTCave);
    // The maker sent CreateRoom but is answered with an entry response, and being first it gets
    // number 1 in the room.
    const auto entered = a.Last<protoPB::IntoRoomResponse>(protoPB::IntoRoomByID);
    EXPECT_EQ(entered.errorcode(), protoPB::SE_NoneErr);
    EXPECT_EQ(entered.idinroom(), 1);
    EXPECT_EQ(entered.gametype(), protoPB::GTCave);
    const protoPB::LobbyRoom made = LastUpdate(b);
    EXPECT_EQ(made.type(), protoPB::GTCave);
    EXPECT_EQ(made.rolecount(), 1);
    EXPECT_EQ(made.state(), protoPB::RsWaitingPlayer);
    // The maker is in the room now, not in the lobby: no updates for it.
    const auto updatesOfA = a.All<protoPB::UpdateRoomData>(protoPB::RoomInfoUpdate).size();

    Ask(b, protoPB::ReqRoomInfos);
    EXPECT_EQ(b.Last<protoPB::LobbyInfo>(protoPB::ReqRoomInfos).roomlist_size(), 2);
    const auto second = Enter(b, made.id());
    EXPECT_EQ(second.errorcode(), protoPB::SE_NoneErr);
    EXPECT_EQ(second.idinroom(), 2);
    // Compared with the count taken before b entered, since that entry changes the room and would
    // add an update if the maker were still treated as in the lobby.
    EXPECT_EQ(a.All<protoPB::UpdateRoomData>(protoPB::RoomInfoUpdate).size(), updatesOfA);
    EXPECT_EQ(world_.rooms.at(made.id()).members.size(), 2u);
}

TEST_F(StandinLobbyTest, FullPlayingAndUnknownRoomsAndBadBodiesAreRefused) {
    FakePeer& a = Join("a");
    FakePeer& b = Join("b");
    FakePeer& c = Join("c");
    FakePeer& watcher = Join("w");
    // The seeded solo room has 2 seats, so a and b fill it and c is turned away. The watcher stays
    // outside to hear the change to full.
    EXPECT_EQ(Enter(a, 1).errorcode(), protoPB::SE_NoneErr);
    EXPECT_EQ(Enter(b, 1).errorcode(), protoPB::SE_NoneErr);
    EXPECT_EQ(LastUpdate(watcher).state(), protoPB::RsFull);
    EXPECT_EQ(Enter(c, 1).errorcode(), protoPB::SE_IntoRoomFailed);
    EXPECT_EQ(c.roomId, 0);

    // Making a room takes the watcher out of the lobby, so from here on c is the one who hears the
    // updates.
    Create(watcher, protoPB::GTCave);
    const std::int32_t cave = watcher.roomId;
    // One of the cave's 4 seats is taken, so the refusal that follows comes from the state and not
    // from a lack of seats.
    StandinLobby::SetRoomState(world_, cave, protoPB::RSInGaming);
    EXPECT_EQ(LastUpdate(c).state(), protoPB::RSInGaming);
    EXPECT_EQ(Enter(c, cave).errorcode(), protoPB::SE_IntoRoomFailed);
    EXPECT_EQ(Enter(c, 99).errorcode(), protoPB::SE_IntoRoomFailed);
    // A malformed body has to be answered with the same refusal, not ignored or read as a room id.
    Ask(c, protoPB::IntoRoomByID, {1, 0, 0});
    EXPECT_EQ(c.Last<protoPB::IntoRoomResponse>(protoPB::IntoRoomByID).errorcode(),
              protoPB::SE_IntoRoomFailed);

    // A kind without seats is never made, and the maker hears nothing under that code.
    const auto before = world_.rooms.size();
    // The seat function gives 0 for this kind. The number of rooms and the peer's roomId must both
    // stay as they were.
    Create(c, protoPB::GTFoyer);
    EXPECT_EQ(world_.rooms.size(), before);
    EXPECT_EQ(c.roomId, 0);
}

TEST_F(StandinLobbyTest, LeavingTellsTheOthersAndTheLobbyAndAnEmptiedMadeRoomGoes) {
    FakePeer& a = Join("a");
    FakePeer& b = Join("b");
    FakePeer& watcher = Join("w");
    Create(a, protoPB::GTCave);
    const std::int32_t cave = a.roomId;
    ASSERT_EQ(Enter(b, cave).idinroom(), 2);

    Ask(a, protoPB::ExitRoom);
    const auto left = b.Last<protoPB::GameEventPackage>(protoPB::GameEvent);
    EXPECT_EQ(left.eventtype(), protoPB::Evt_RoleExitRoom);
    // Despite the field's name, the value is the leaver's number within the room: a entered first
    // and was 1. The event is nested, so its data is decoded a second time.
    EXPECT_EQ(ParseMessage<protoPB::GEExitRoom>(left.data()).roomid(), 1);
    EXPECT_EQ(LastUpdate(watcher).rolecount(), 1);
    EXPECT_EQ(a.roomId, 0);

    // The last one goes by disconnecting: the room is gone for the lobby.
    lobby_.OnLeave(world_, b);
    // The removed room is announced once more with state RsEmpty, which is how peers in the lobby
    // learn to drop it from their lists.
    const protoPB::LobbyRoom gone = LastUpdate(watcher);
    EXPECT_EQ(gone.id(), cave);
    EXPECT_EQ(gone.state(), protoPB::RsEmpty);
    EXPECT_FALSE(world_.rooms.contains(cave));
    // A seeded room stays, waiting again, and numbers its players from 1 again.
    EXPECT_EQ(Enter(a, 1).idinroom(), 1);
    lobby_.OnLeave(world_, a);
    EXPECT_TRUE(world_.rooms.contains(1));
    EXPECT_EQ(LastUpdate(watcher).rolecount(), 0);
    // With a gone the numbering starts over, so b gets 1 and not 2.
    EXPECT_EQ(Enter(b, 1).idinroom(), 1);
}

// The scripted player stays after the last real one and leaves on the match's
// tick: the made room must still go, or every such room stays listed for good.
TEST_F(StandinLobbyTest, AMadeRoomLeftToTheScriptedPlayerGoesWhenItLeavesToo) {
    StandinMatch match({true});
    FakePeer& a = Join("a");
    FakePeer& watcher = Join("w");
    Create(a, protoPB::GTCave);
    const std::int32_t cave = a.roomId;
    // Asking for the map's props is what brings the scripted player in, so the room now has 2
    // members. The assertion matters: without that player the rest of the test would only repeat
    // the ordinary emptying of a room.
    EXPECT_TRUE(match.Answer(world_, a, Package(protoPB::MapPropInfos, {})));
    ASSERT_EQ(world_.rooms.at(cave).members.size(), 2u);

    Ask(a, protoPB::ExitRoom);
    // The match ticks before the lobby, so a room the scripted player leaves in a round can be
    // cleared by the lobby in the same round. Nobody sends a message here, so the removal has to
    // come from the ticks alone.
    for (double now : {1.0, 1.05}) {
        match.Tick(world_, now);
        lobby_.Tick(world_, now);
    }
    EXPECT_FALSE(world_.rooms.contains(cave));
    const protoPB::LobbyRoom gone = LastUpdate(watcher);
    EXPECT_EQ(gone.id(), cave);
    EXPECT_EQ(gone.state(), protoPB::RsEmpty);
    EXPECT_TRUE(world_.rooms.contains(1));  // the seeded one stays
}

// Anyone may make rooms without end; the list a client asks for must still be one frame.
TEST_F(StandinLobbyTest, TheRoomListStaysWithinOneFrameHoweverManyRoomsThereAre) {
    // Each maker sits in its own room, so 300 made rooms and the seeded one give 301 to list.
    for (int i = 0; i < 300; ++i) Create(Join("maker" + std::to_string(i)), protoPB::GTCave);
    FakePeer& newcomer = Join("new");
    Ask(newcomer, protoPB::ReqRoomInfos);
    // The newcomer joined after the last room was made and has heard no updates, so the list must
    // be its only message, not split over several.
    ASSERT_EQ(newcomer.sent.size(), 1u);
    // A frame's length goes up to 2048 and includes the 2 bytes of the command, which leaves 2046
    // for the body.
    EXPECT_LE(newcomer.sent[0].body.size(), 2046u);
    const auto list = newcomer.Last<protoPB::LobbyInfo>(protoPB::ReqRoomInfos);
    // Keeps the list from being cut far shorter than the frame requires: more than 150 rooms in
    // 2046 bytes means under 14 bytes a room.
    EXPECT_GT(list.roomlist_size(), 150);
    EXPECT_EQ(list.roomlist(0).id(), 1);  // the first rooms first
}

}  // namespace
