// The scripted walker sits in a seat the lobby counts, and leaves with the
// room's last real player.
#include "StandinRoomTestSupport.h"

using namespace standintest;

namespace {

class StandinWalkerSeatTest : public StandinRoomTest {
  protected:
    static protoPB::LobbyRoom Listed(FakePeer& watcher, std::int32_t room) {
        protoPB::LobbyRoom last;
        last.set_id(-1);
        for (const Package& p : watcher.Take(protoPB::RoomInfoUpdate)) {
            const auto update = Body<protoPB::UpdateRoomData>(p);
            for (const auto& r : update.lobbyroom()) {
                if (r.id() == room) last = r;
            }
        }
        return last;
    }
};

TEST_F(StandinWalkerSeatTest, TheWalkerFillsTheDuelsSecondSeatAsTheLobbyShowsIt) {
    Match(WithWalker());
    FakePeer& ann = Join("ann");
    FakePeer& bob = Join("bob");
    FakePeer& watcher = Join("watcher");
    Ask(watcher, protoPB::ReqRoomInfos);
    const auto map = Play(ann, kDuel);
    ASSERT_EQ(map.roleinfolist_size(), 2);
    EXPECT_EQ(map.roleinfolist(1).idinroom(), 2);

    const protoPB::LobbyRoom duel = Listed(watcher, kDuel);
    EXPECT_EQ(duel.rolecount(), 2);
    EXPECT_EQ(duel.state(), protoPB::RsFull);
    // The list a newcomer asks for says the same, and its refusal agrees with it.
    Ask(bob, protoPB::ReqRoomInfos);
    const auto list = Body<protoPB::LobbyInfo>(bob.Take(protoPB::ReqRoomInfos).at(0));
    for (const auto& r : list.roomlist()) {
        if (r.id() == kDuel) {
            EXPECT_EQ(r.rolecount(), 2);
        }
    }
    Enter(bob, kDuel);
    EXPECT_EQ(Body<protoPB::IntoRoomResponse>(bob.Take(protoPB::IntoRoomByID).at(0)).errorcode(),
              protoPB::SE_IntoRoomFailed);

    // Ann leaves: the walker goes with her, and the lobby hears the room empty.
    Ask(ann, protoPB::ExitRoom);
    Tick(1.0);
    EXPECT_TRUE(world_.rooms.at(kDuel).members.empty());
    const protoPB::LobbyRoom left = Listed(watcher, kDuel);
    EXPECT_EQ(left.rolecount(), 0);
    EXPECT_EQ(left.state(), protoPB::RsWaitingPlayer);
    Enter(bob, kDuel);
    EXPECT_EQ(Body<protoPB::IntoRoomResponse>(bob.Take(protoPB::IntoRoomByID).at(0)).idinroom(), 1);
}

TEST_F(StandinWalkerSeatTest, AFullRoomGetsNoWalkerAndAWalkerStaysWhileARealPlayerDoes) {
    Match(WithWalker());
    FakePeer& ann = Join("ann");
    FakePeer& bob = Join("bob");
    Enter(ann, kDuel);
    Enter(bob, kDuel);
    EXPECT_EQ(Play(ann, kDuel).roleinfolist_size(), 2);  // no seat left for it
    EXPECT_EQ(world_.rooms.at(kDuel).members.size(), 2u);

    // A seat freed later takes the walker in, and those playing meet it.
    Ask(bob, protoPB::ExitRoom);
    Play(ann, kDuel);
    const auto news = ann.Take(protoPB::NewRoleIn);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(Body<protoPB::RoleInfoInRoom>(news[0]).idinroom(), 3);
    EXPECT_EQ(world_.rooms.at(kDuel).members.size(), 2u);

    FakePeer& cid = Join("cid");
    FakePeer& dan = Join("dan");
    Enter(cid, kCave);
    Enter(dan, kCave);
    Play(cid, kCave);
    ASSERT_EQ(world_.rooms.at(kCave).members.size(), 3u);
    Play(dan, kCave);  // one walker a room
    EXPECT_EQ(world_.rooms.at(kCave).members.size(), 3u);
    Ask(cid, protoPB::ExitRoom);
    Tick(1.0);
    EXPECT_EQ(world_.rooms.at(kCave).members.size(), 2u);  // dan and the walker
    dan.got.clear();
    Ask(dan, protoPB::ExitRoom);
    Tick(2.0);
    EXPECT_TRUE(world_.rooms.at(kCave).members.empty());
}

// A room a player made keeps its last seat for a person: a duel room stays open
// for a second player, a cave room still takes the walker.
TEST_F(StandinWalkerSeatTest, TheWalkerTakesNoLastSeatOfARoomAPlayerMade) {
    Match(WithWalker());
    FakePeer& ann = Join("ann");
    FakePeer& bob = Join("bob");
    FakePeer& cid = Join("cid");
    const auto make = [this](FakePeer& peer, protoPB::EGameType type) {
        protoPB::CreateRoomRequest request;
        request.set_roomtype(type);
        Ask(peer, protoPB::CreateRoom, standin::Bytes(request));
        return peer.roomId;
    };
    const std::int32_t duel = make(ann, protoPB::GTSolo);
    ASSERT_NE(duel, 0);
    EXPECT_EQ(Play(ann, duel).roleinfolist_size(), 1);
    Tick(1.0);
    EXPECT_EQ(world_.rooms.at(duel).members.size(), 1u);
    EXPECT_EQ(world_.rooms.at(duel).state, protoPB::RsWaitingPlayer);
    Enter(bob, duel);
    EXPECT_EQ(Body<protoPB::IntoRoomResponse>(bob.Take(protoPB::IntoRoomByID).at(0)).errorcode(),
              protoPB::SE_NoneErr);
    EXPECT_EQ(Play(bob, duel).roleinfolist_size(), 2);

    const std::int32_t cave = make(cid, protoPB::GTCave);
    EXPECT_EQ(Play(cid, cave).roleinfolist_size(), 2);  // cid and the walker; two seats left
}

}  // namespace
