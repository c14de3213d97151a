#include "tools/standin/lib/StandinMatch.h"

#include <algorithm>
#include <cmath>

using standin::Bytes;
using standin::Parse;

namespace {

constexpr std::int32_t kSpeed = 50;
constexpr const char* kWalkerName = "路人甲";
constexpr double kReportPeriod = 0.2;

// The first prop of the bag that is held in the hand, as a player's HUD selects it first.
protoPB::EPropType FirstHandProp(const protoPB::RoleData& profile) {
    protoPB::BagData bag;
    if (!bag.ParseFromString(profile.bag())) return protoPB::PropNone;
    for (protoPB::EPropType t :
         {protoPB::Sword, protoPB::FireBrand, protoPB::LongSword, protoPB::TuLongDao}) {
        const auto it = bag.props().find(t);
        if (it != bag.props().end() && it->second.count() > 0) return t;
    }
    return protoPB::PropNone;
}

std::vector<std::uint8_t> MoveEcho(std::int32_t role, std::int32_t direction, float speed,
                                   const protoPB::Vector& at) {
    protoPB::OpMove move;
    move.set_direction(direction);
    move.set_speed(speed);
    move.set_x(at.x());
    move.set_y(at.y());
    protoPB::OperatePackage op;
    op.set_optype(protoPB::Move);
    op.set_oprole(role);
    op.set_data(move.SerializeAsString());
    return Bytes(op);
}

}  // namespace

// A player of the stand-in's own: nobody reads what it is sent.
struct StandinMatch::Walker : StandinPeer {
    void Reply(protoPB::EClientMsg, std::vector<std::uint8_t>) override {}
    void Close() override {}

    double start = 0.0;
    double lastReport = -1.0;
    int lastLeg = -1;
    protoPB::Vector origin;

    // Up, Right, Down, Left around a square; direction values of the wire.
    static constexpr std::int32_t kLegs[4] = {1, 4, 2, 3};

    protoPB::Vector At(double elapsed, int& leg) const {
        const double side = kWalkerLeg * kWalkerSpeed;
        const double loop = std::fmod(elapsed, 4.0 * kWalkerLeg);
        leg = static_cast<int>(loop / kWalkerLeg) % 4;
        const double along = (loop - leg * kWalkerLeg) * kWalkerSpeed;
        double x = 0.0;
        double z = 0.0;
        switch (leg) {
            case 0:
                z = along;
                break;
            case 1:
                x = along;
                z = side;
                break;
            case 2:
                x = side;
                z = side - along;
                break;
            default:
                x = side - along;
                break;
        }
        protoPB::Vector v;
        v.set_x(origin.x() + static_cast<float>(x));
        v.set_y(origin.y() + static_cast<float>(z));
        return v;
    }
};

StandinMatch::StandinMatch() = default;
StandinMatch::StandinMatch(Options options) : options_(options) {}
StandinMatch::~StandinMatch() = default;

protoPB::Vector StandinMatch::SpawnPoint(std::int32_t idInRoom) {
    const std::int32_t k = std::max(0, idInRoom - 1);
    protoPB::Vector v;
    v.set_x(-24.0f + 16.0f * static_cast<float>(k % 4));
    v.set_y(-10.0f + 20.0f * static_cast<float>((k / 4) % 2));
    return v;
}

StandinMatch::Player& StandinMatch::State(const StandinPeer& peer) {
    auto [it, added] = players_.try_emplace(&peer);
    // Back in a room after leaving one: a new match, announced to its players.
    if (added || it->second.roomId != peer.roomId || it->second.idInRoom != peer.idInRoom) {
        it->second = Player{};
        it->second.position = SpawnPoint(peer.idInRoom);
        it->second.roomId = peer.roomId;
        it->second.idInRoom = peer.idInRoom;
    }
    return it->second;
}

protoPB::RoleInfoInRoom StandinMatch::RecordOf(StandinWorld& world, const StandinPeer& peer) {
    Player& state = State(peer);
    protoPB::RoleInfoInRoom r;
    r.set_idinroom(peer.idInRoom);
    r.set_x(state.position.x());
    r.set_y(state.position.y());
    r.set_speed(kSpeed);
    r.set_curhandprop(state.hand);
    if (const StandinWorld::Player* p = world.PlayerOf(peer)) {
        r.set_name(p->name);
        r.set_curblood(p->profile.blood());
        r.set_level(std::max(1, p->profile.level()));
    } else {
        r.set_name(kWalkerName);
        r.set_curblood(100);
        r.set_level(1);
    }
    return r;
}

void StandinMatch::ToRoom(StandinRoom& room, const StandinPeer* except, protoPB::EClientMsg cmd,
                          const std::vector<std::uint8_t>& body) {
    for (StandinPeer* member : room.members) {
        if (member == except) continue;
        const auto it = players_.find(member);
        if (it == players_.end() || !it->second.inMatch || it->second.roomId != member->roomId ||
            it->second.idInRoom != member->idInRoom)
            continue;
        member->Reply(cmd, body);
    }
}

void StandinMatch::AddWalker(StandinRoom& room, double now) {
    auto walker = std::make_unique<Walker>();
    std::int32_t id = room.nextIdInRoom;
    for (const StandinPeer* m : room.members) id = std::max(id, m->idInRoom + 1);
    room.nextIdInRoom = id + 1;
    walker->roomId = room.id;
    walker->idInRoom = id;
    walker->start = now;
    walker->origin = SpawnPoint(id);
    Player& state = State(*walker);
    state.hand = protoPB::Sword;
    state.inMatch = true;
    room.members.push_back(walker.get());
    walkers_.push_back(std::move(walker));
}

bool StandinMatch::Answer(StandinWorld& world, StandinPeer& peer, const Package& package) {
    switch (package.GetCmd()) {
        case protoPB::MapPropInfos: {
            StandinRoom* room = world.RoomOf(peer);
            if (room == nullptr) return false;
            const bool hasWalker =
                std::any_of(room->members.begin(), room->members.end(), [this](StandinPeer* m) {
                    return std::any_of(walkers_.begin(), walkers_.end(),
                                       [m](const auto& w) { return w.get() == m; });
                });
            if (options_.scriptedWalker && !hasWalker) AddWalker(*room, now_);
            Player& me = State(peer);
            if (!me.inMatch) {
                if (const StandinWorld::Player* p = world.PlayerOf(peer)) me.hand = FirstHandProp(p->profile);
            }
            protoPB::MapInfoResponse map;
            for (StandinPeer* member : room->members) *map.add_roleinfolist() = RecordOf(world, *member);
            if (!me.inMatch) {
                me.inMatch = true;
                ToRoom(*room, &peer, protoPB::NewRoleIn, Bytes(RecordOf(world, peer)));
            }
            peer.Reply(protoPB::MapPropInfos, Bytes(map));
            return true;
        }
        case protoPB::ReqOperate: {
            StandinRoom* room = world.RoomOf(peer);
            protoPB::OperatePackage op;
            if (room == nullptr || !Parse(op, package)) return false;
            op.set_oprole(peer.idInRoom);
            if (op.optype() == protoPB::Move) {
                protoPB::OpMove move;
                if (!move.ParseFromString(op.data())) return true;
                State(peer).position.set_x(move.x());
                State(peer).position.set_y(move.y());
                ToRoom(*room, &peer, protoPB::ReqOperate, Bytes(op));
                return true;
            }
            if (op.optype() == protoPB::SelectedProp) {
                protoPB::OpSelectProp select;
                if (!select.ParseFromString(op.data())) return true;
                State(peer).hand = static_cast<protoPB::EPropType>(select.proptype());
                // The sender's own hand changes by the echo too.
                ToRoom(*room, nullptr, protoPB::ReqOperate, Bytes(op));
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

void StandinMatch::OnLeave(StandinWorld&, StandinPeer& peer) {
    players_.erase(&peer);
}

void StandinMatch::Tick(StandinWorld& world, double now) {
    now_ = now;
    // A walker leaves with the last real player of its room.
    std::erase_if(walkers_, [&](const std::unique_ptr<Walker>& walker) {
        auto found = world.rooms.find(walker->roomId);
        if (found == world.rooms.end()) return true;
        auto& members = found->second.members;
        const bool alone = std::none_of(members.begin(), members.end(), [&](StandinPeer* m) {
            return std::none_of(walkers_.begin(), walkers_.end(),
                                [m](const auto& w) { return w.get() == m; });
        });
        if (!alone) return false;
        std::erase(members, walker.get());
        if (members.empty()) found->second.nextIdInRoom = 1;
        players_.erase(walker.get());
        return true;
    });
    for (auto& walker : walkers_) {
        auto found = world.rooms.find(walker->roomId);
        if (found == world.rooms.end()) continue;
        int leg = 0;
        const protoPB::Vector at = walker->At(now - walker->start, leg);
        State(*walker).position = at;
        const bool turned = leg != walker->lastLeg;
        if (!turned && now - walker->lastReport < kReportPeriod) continue;
        // A turn is reported from the corner itself, as a client reports its first step.
        protoPB::Vector from = at;
        if (turned) {
            int ignored = 0;
            from = walker->At(std::floor((now - walker->start) / kWalkerLeg) * kWalkerLeg, ignored);
        }
        walker->lastLeg = leg;
        walker->lastReport = now;
        ToRoom(found->second, walker.get(), protoPB::ReqOperate,
               MoveEcho(walker->idInRoom, Walker::kLegs[leg], kWalkerSpeed, from));
    }
}
