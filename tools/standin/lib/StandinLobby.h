#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "tools/standin/lib/StandinFeature.h"

// The rooms every connected player shares: the list, updates to everyone in
// the lobby when a room is made, joined, left or changes state, creating a
// room (its maker enters it), entering with an in-room id from 1, refusals
// of full and playing rooms, and leaving (by ExitRoom or by disconnecting),
// which the room's other players hear as Evt_RoleExitRoom.
class StandinLobby : public StandinFeature, public StandinSeats {
  public:
    // Seats of a room kind; 0 for a kind no room may have.
    using Capacity = std::function<int(protoPB::EGameType)>;

    // Starts with a waiting room of each kind in `seeded` (ids from 1);
    // these stay when their last player leaves, made rooms go.
    explicit StandinLobby(std::vector<protoPB::EGameType> seeded = DefaultRooms(),
                          Capacity capacity = ShippedCapacity());

    bool Answer(StandinWorld& world, StandinPeer& peer, const Package& package) override;
    void OnLeave(StandinWorld& world, StandinPeer& peer) override;
    // A made room emptied by others than its players (the match's scripted
    // player leaving last) goes as one its last player left.
    void Tick(StandinWorld& world, double now) override;

    // For the match: a room's state changes (a match starts or ends); the lobby hears it.
    static void SetRoomState(StandinWorld& world, std::int32_t roomId, protoPB::ERoomState state);
    // The peer leaves its room, if any; the others in it and the lobby hear it.
    void LeaveRoom(StandinWorld& world, StandinPeer& peer);

    // The scripted player's seat; in a room a player made, never its last free one.
    bool Seat(StandinWorld& world, StandinPeer& peer, std::int32_t roomId) override;
    void Unseat(StandinWorld& world, StandinPeer& peer) override { LeaveRoom(world, peer); }
    void FreeRoom(StandinWorld& world, std::int32_t roomId) override;

    static std::vector<protoPB::EGameType> DefaultRooms();
    // Seats read from the shipped room table.
    static Capacity ShippedCapacity();

  private:
    void Enter(StandinWorld& world, StandinPeer& peer, std::int32_t roomId);
    StandinRoom& MakeRoom(StandinWorld& world, protoPB::EGameType type);
    // After players left: an emptied made room goes, the others wait again; the lobby hears it.
    void AfterLeaving(StandinWorld& world, StandinRoom& room);

    Capacity capacity_;
    std::set<std::int32_t> seeded_;
    std::int32_t nextRoomId_ = 1;
    bool seededMade_ = false;
    std::vector<protoPB::EGameType> seedTypes_;
};
