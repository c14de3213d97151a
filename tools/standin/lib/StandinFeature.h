#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/Package.h"
#include "protocol/protoPB.pb.h"
#include "tools/standin/lib/StandinRoomMatch.h"

// One connected client as the stand-in's game logic sees it. Lives on the
// stand-in's worker thread; every feature sees the same object per client.
class StandinPeer {
  public:
    virtual ~StandinPeer() = default;
    virtual void Reply(protoPB::EClientMsg cmd, std::vector<std::uint8_t> body) = 0;
    virtual void Close() = 0;

    int connection = 0;       // 1 for the first client, counting up
    std::string cookie;       // of the logged-in player, empty before login
    std::int32_t roomId = 0;  // the room the peer is in, 0 for none
    std::int32_t idInRoom = -1;
    std::uint32_t seat = 0;  // counts the peer's room entries: a new seat, a new match
};

// A room every connected player sees: the lobby fills it, the match plays in it.
struct StandinRoom {
    std::int32_t id = 0;
    protoPB::EGameType type = protoPB::GTNone;
    protoPB::ERoomState state = protoPB::RsWaitingPlayer;
    std::vector<StandinPeer*> members;  // in order of entry
    std::int32_t nextIdInRoom = 1;
    StandinRoomMatch match;  // the match played in it, afresh when its seats are freed
};

// What the features share: the accounts and every connected peer. Touched on
// the worker thread only, but for `players`, which tests fill from their own
// thread under the server's lock.
struct StandinWorld {
    struct Player {
        std::string name;
        protoPB::RoleData profile;
    };
    std::map<std::string, Player> players;      // by cookie
    std::vector<StandinPeer*> peers;            // connected, in connection order
    std::map<std::int32_t, StandinRoom> rooms;  // by id
    bool profilesChanged = false;               // by a feature's clock, for the server to keep

    StandinRoom* RoomOf(const StandinPeer& peer) {
        auto found = rooms.find(peer.roomId);
        return found == rooms.end() ? nullptr : &found->second;
    }

    Player* PlayerOf(const StandinPeer& peer) {
        auto found = players.find(peer.cookie);
        return found == players.end() ? nullptr : &found->second;
    }

    // The peer's seat in its room ends: the blood its match leaves is the
    // player's from now on (the lobby, a relaunch and the next match show it),
    // and the peer is in no room.
    void EndSeat(StandinPeer& peer) {
        if (StandinRoom* room = RoomOf(peer)) {
            const auto blood = room->match.combat.Blood(peer.idInRoom);
            room->match.combat.Leave(peer.idInRoom);
            Player* player = PlayerOf(peer);
            if (blood && player != nullptr && player->profile.blood() != *blood) {
                player->profile.set_blood(*blood);
                profilesChanged = true;
            }
        }
        peer.roomId = 0;
    }
};

// Seats of the rooms, as the lobby counts them: the match seats its scripted
// player through them and frees a room's seats when its game is over.
class StandinSeats {
  public:
    virtual ~StandinSeats() = default;
    // False when the room is not there or has no seat for it.
    virtual bool Seat(StandinWorld& world, StandinPeer& peer, std::int32_t roomId) = 0;
    // The peer leaves its room, if any; the others in it and the lobby hear it.
    virtual void Unseat(StandinWorld& world, StandinPeer& peer) = 0;
    // Everyone leaves at once, without hearing each other go; the lobby hears it.
    virtual void FreeRoom(StandinWorld& world, std::int32_t roomId) = 0;
};

// One concern of the stand-in (accounts, lobby, match, shop). Each package is
// offered to the features in order until one takes it.
class StandinFeature {
  public:
    virtual ~StandinFeature() = default;
    // True when the package was this feature's to answer.
    virtual bool Answer(StandinWorld& world, StandinPeer& peer, const Package& package) = 0;
    // The peer's connection has ended; it is still in `world.peers`.
    virtual void OnLeave(StandinWorld&, StandinPeer&) {}
    // About every 50 ms on the worker, `now` in seconds of a steady clock.
    virtual void Tick(StandinWorld&, double /*now*/) {}
};

namespace standin {

// The client reads frames of at most 2,048 bytes after the length: the code and this much body.
constexpr std::size_t kMaxFrameBody = 2046;

inline std::vector<std::uint8_t> Bytes(const google::protobuf::MessageLite& message) {
    const std::string text = message.SerializeAsString();
    return {text.begin(), text.end()};
}

template <typename Message>
bool Parse(Message& message, const Package& package) {
    return message.ParseFromArray(package.GetData().data(), static_cast<int>(package.GetData().size()));
}

}  // namespace standin
