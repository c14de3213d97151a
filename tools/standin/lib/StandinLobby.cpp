/*
 * Moves peers between the lobby and the rooms and tells the lobby of each change. A room's
 * `members` and each peer's `roomId` describe the same seat and must change together: `Enter` sets
 * both, `LeaveRoom` and `FreeRoom` clear both and then let `AfterLeaving` decide whether the room
 * stays. Seeded rooms outlive their players, while a room a player made goes once it is empty.
 */
#include "tools/standin/lib/StandinLobby.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "data/ConfigStore.h"
#include "data/Global.h"
#include "data/RoomData.h"
#include "protocol/MessageCodes.h"

using standin::Bytes;
using standin::Parse;

namespace {

protoPB::LobbyRoom Describe(const StandinRoom& room) {
    protoPB::LobbyRoom out;
    out.set_id(room.id);
    out.set_rolecount(static_cast<std::int32_t>(room.members.size()));
    out.set_type(room.type);
    out.set_state(room.state);
    return out;
}

// Room id 0 means no room, so a logged-in peer hears lobby news again as soon as its seat ends.
bool InLobby(const StandinPeer& peer) {
    return peer.roomId == 0 && !peer.cookie.empty();
}

void TellLobby(StandinWorld& world, const protoPB::LobbyRoom& room) {
    protoPB::UpdateRoomData update;
    *update.add_lobbyroom() = room;
    const auto body = Bytes(update);
    for (StandinPeer* peer : world.peers) {
        if (InLobby(*peer)) peer->Reply(protoPB::RoomInfoUpdate, body);
    }
}

void Refuse(StandinPeer& peer) {
    protoPB::IntoRoomResponse res;
    res.set_errorcode(protoPB::SE_IntoRoomFailed);
    peer.Reply(protoPB::IntoRoomByID, Bytes(res));
}

}  // namespace

std::vector<protoPB::EGameType> StandinLobby::DefaultRooms() {
    return {protoPB::GTCave, protoPB::GTSolo, protoPB::GTCave, protoPB::GTSolo};
}

StandinLobby::Capacity StandinLobby::ShippedCapacity() {
    // The returned function holds the table through a shared pointer, so copies of it use one
    // table and keep it alive.
    auto table = std::make_shared<RoomData>(Global::ConfigPath, ConfigStore::Reader());
    return [table](protoPB::EGameType type) {
        const auto cfg = table->GetRoomCfg(type);
        // A type without a record has 0 seats: `CreateRoom` ignores it and `Enter` refuses it.
        return cfg ? cfg->maxrolecount() : 0;
    };
}

StandinLobby::StandinLobby(std::vector<protoPB::EGameType> seeded, Capacity capacity)
    : capacity_(std::move(capacity)), seedTypes_(std::move(seeded)) {}

// Skips ids already in use: with rooms 1 and 2 present and the counter at 1, the new room is 3.
// The reference stays good while other rooms come and go, as map entries do not move.
StandinRoom& StandinLobby::MakeRoom(StandinWorld& world, protoPB::EGameType type) {
    while (world.rooms.contains(nextRoomId_)) ++nextRoomId_;
    StandinRoom& room = world.rooms[nextRoomId_];
    room.id = nextRoomId_++;
    room.type = type;
    room.state = protoPB::RsWaitingPlayer;
    return room;
}

bool StandinLobby::Answer(StandinWorld& world, StandinPeer& peer, const Package& package) {
    // The seeded rooms need the world, which the constructor does not get, so the first package of
    // any kind makes them.
    if (!seededMade_) {
        seededMade_ = true;
        for (protoPB::EGameType type : seedTypes_) seeded_.insert(MakeRoom(world, type).id);
    }
    switch (package.GetCmd()) {
        case protoPB::ReqRoomInfos: {
            protoPB::LobbyInfo info;
            std::size_t bytes = 0;
            for (const auto& [id, room] : world.rooms) {
                const protoPB::LobbyRoom entry = Describe(room);
                // With entries of 10 bytes each grows the body by 12: 170 rooms take 2,040 bytes
                // and fit, one more would make 2,052. The one-byte length holds for entries below
                // 128 bytes.
                const std::size_t grows = 2 + entry.ByteSizeLong();  // tag and a one-byte length
                // The client reads one frame of it; rooms past that stay unlisted.
                if (bytes + grows > standin::kMaxFrameBody) {
                    std::cerr << "korvane-standin: " << world.rooms.size() - info.roomlist_size()
                              << " rooms left out of the room list: over one frame\n";
                    break;
                }
                bytes += grows;
                *info.add_roomlist() = entry;
            }
            peer.Reply(protoPB::ReqRoomInfos, Bytes(info));
            return true;
        }
        case protoPB::IntoRoomByID: {
            std::int32_t id = 0;
            try {
                id = ReadRoomIdBody(WireBytes(package.GetData()));
            } catch (const std::exception&) {
                Refuse(peer);
                return true;
            }
            Enter(world, peer, id);
            return true;
        }
        case protoPB::CreateRoom: {
            protoPB::CreateRoomRequest req;
            // A kind without seats cannot be made; the client expects no answer to this code.
            if (!Parse(req, package) || capacity_(req.roomtype()) <= 0) return true;
            StandinRoom& room = MakeRoom(world, req.roomtype());
            // Told before entering, so a maker still in the lobby hears of the new room too; the
            // update from `Enter` no longer reaches them.
            TellLobby(world, Describe(room));
            Enter(world, peer, room.id);
            return true;
        }
        case protoPB::ExitRoom:
            LeaveRoom(world, peer);
            return true;
        default:
            return false;
    }
}

void StandinLobby::Enter(StandinWorld& world, StandinPeer& peer, std::int32_t roomId) {
    auto found = world.rooms.find(roomId);
    if (found == world.rooms.end()) {
        Refuse(peer);
        return;
    }
    StandinRoom& room = found->second;
    const int seats = capacity_(room.type);
    // All refusals come before `LeaveRoom`, so a refused peer keeps the seat it has. The peer's
    // own room must be refused as well: leaving it could erase the room that `room` refers to.
    if (room.state == protoPB::RSInGaming || static_cast<int>(room.members.size()) >= seats ||
        peer.roomId == roomId) {
        Refuse(peer);
        return;
    }
    LeaveRoom(world, peer);
    room.members.push_back(&peer);
    peer.roomId = room.id;
    // Ids are not reused while anyone stays: after 1 and 2 entered and 1 left, the next is 3.
    peer.idInRoom = room.nextIdInRoom++;
    ++peer.seat;
    if (static_cast<int>(room.members.size()) >= seats) room.state = protoPB::RsFull;

    protoPB::IntoRoomResponse res;
    res.set_errorcode(protoPB::SE_NoneErr);
    res.set_idinroom(peer.idInRoom);
    res.set_gametype(room.type);
    peer.Reply(protoPB::IntoRoomByID, Bytes(res));
    TellLobby(world, Describe(room));
}

void StandinLobby::LeaveRoom(StandinWorld& world, StandinPeer& peer) {
    StandinRoom* room = world.RoomOf(peer);
    // Room and id are read before `EndSeat`, which sets the peer's `roomId` to 0 and needs the
    // room still there to save the blood.
    const std::int32_t idInRoom = peer.idInRoom;
    world.EndSeat(peer);
    if (room == nullptr) return;
    std::erase(room->members, &peer);

    protoPB::GEExitRoom left;
    // This field carries the leaver's id within the room, not the id of the room.
    left.set_roomid(idInRoom);
    protoPB::GameEventPackage event;
    event.set_eventtype(protoPB::Evt_RoleExitRoom);
    event.set_data(left.SerializeAsString());
    const auto body = Bytes(event);
    for (StandinPeer* other : room->members) other->Reply(protoPB::GameEvent, body);
    AfterLeaving(world, *room);
}

// Call it once the leavers are out of `members`. It may erase `room`, so callers must not touch
// the reference afterwards.
void StandinLobby::AfterLeaving(StandinWorld& world, StandinRoom& room) {
    if (room.members.empty() && !seeded_.contains(room.id)) {
        protoPB::LobbyRoom gone = Describe(room);
        gone.set_state(protoPB::RsEmpty);
        world.rooms.erase(room.id);
        TellLobby(world, gone);
        return;
    }
    if (room.members.empty()) {
        room.state = protoPB::RsWaitingPlayer;
        room.nextIdInRoom = 1;
    } else if (room.state == protoPB::RsFull) {
        // Only a full room opens again here; one in a game keeps its state while members remain.
        room.state = protoPB::RsWaitingPlayer;
    }
    TellLobby(world, Describe(room));
}

bool StandinLobby::Seat(StandinWorld& world, StandinPeer& peer, std::int32_t roomId) {
    const auto found = world.rooms.find(roomId);
    // A room a player made keeps its last seat for a person: a duel there is theirs to fill.
    if (found != world.rooms.end() && !seeded_.contains(roomId) &&
        static_cast<int>(found->second.members.size()) + 1 >= capacity_(found->second.type))
        return false;
    Enter(world, peer, roomId);
    // `Enter` returns nothing, so the peer shows the outcome. The room lookup matters for id 0,
    // which a peer without a room carries too.
    return peer.roomId == roomId && world.RoomOf(peer) != nullptr;
}

void StandinLobby::FreeRoom(StandinWorld& world, std::int32_t roomId) {
    auto found = world.rooms.find(roomId);
    if (found == world.rooms.end()) return;
    // `EndSeat` leaves `members` alone, so the loop can run over it; clearing it afterwards makes
    // `AfterLeaving` treat the room as empty.
    for (StandinPeer* member : found->second.members) world.EndSeat(*member);
    found->second.members.clear();
    AfterLeaving(world, found->second);
}

void StandinLobby::SetRoomState(StandinWorld& world, std::int32_t roomId, protoPB::ERoomState state) {
    auto found = world.rooms.find(roomId);
    if (found == world.rooms.end() || found->second.state == state) return;
    found->second.state = state;
    TellLobby(world, Describe(found->second));
}

// `members` holds plain pointers, so this must run before the peer is destroyed.
void StandinLobby::OnLeave(StandinWorld& world, StandinPeer& peer) {
    LeaveRoom(world, peer);
}

// `AfterLeaving` handles rooms that someone leaves; this sweep also removes an empty, unseeded
// room that nobody entered.
void StandinLobby::Tick(StandinWorld& world, double /*now*/) {
    for (auto it = world.rooms.begin(); it != world.rooms.end();) {
        if (!it->second.members.empty() || seeded_.contains(it->first)) {
            ++it;
            continue;
        }
        // Described before the erase, which destroys the room and yields the next iterator.
        protoPB::LobbyRoom gone = Describe(it->second);
        gone.set_state(protoPB::RsEmpty);
        it = world.rooms.erase(it);
        TellLobby(world, gone);
    }
}
