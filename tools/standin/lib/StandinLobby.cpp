#include "tools/standin/lib/StandinLobby.h"

#include <array>

using standin::Bytes;

namespace {

struct Room {
    std::int32_t id;
    protoPB::EGameType type;
};
constexpr std::array<Room, 3> kRooms{{{1, protoPB::GTCave}, {2, protoPB::GTSolo}, {3, protoPB::GTFoyer}}};

}  // namespace

bool StandinLobby::Answer(StandinWorld&, StandinPeer& peer, const Package& package) {
    switch (package.GetCmd()) {
        case protoPB::ReqRoomInfos: {
            protoPB::LobbyInfo info;
            for (const Room& room : kRooms) {
                protoPB::LobbyRoom* entry = info.add_roomlist();
                entry->set_id(room.id);
                entry->set_rolecount(0);
                entry->set_type(room.type);
                entry->set_state(protoPB::RsWaitingPlayer);
            }
            peer.Reply(protoPB::ReqRoomInfos, Bytes(info));
            return true;
        }
        case protoPB::IntoRoomByID: {
            protoPB::IntoRoomResponse res;
            res.set_errorcode(protoPB::SE_IntoRoomFailed);
            const auto& body = package.GetData();
            if (body.size() == 4) {
                const auto id = static_cast<std::int32_t>(body[0] | (body[1] << 8) | (body[2] << 16) |
                                                          (static_cast<std::uint32_t>(body[3]) << 24));
                for (const Room& room : kRooms) {
                    if (room.id != id) continue;
                    res.set_errorcode(protoPB::SE_NoneErr);
                    res.set_idinroom(nextIdInRoom_++);
                    res.set_gametype(room.type);
                }
            }
            peer.Reply(protoPB::IntoRoomByID, Bytes(res));
            return true;
        }
        default:
            return false;
    }
}
