// The match's hooks into the combat rules, apart from the rest of the match.
#include <algorithm>
#include <cmath>

#include "tools/standin/lib/StandinMatch.h"
#include "tools/standin/lib/StandinMessages.h"

StandinCombat::Hooks StandinMatch::CombatHooks(StandinWorld& world, StandinRoom& room) {
    StandinCombat::Hooks hooks;
    hooks.where = [this, &room](std::int32_t role) -> std::optional<protoPB::Vector> {
        for (StandinPeer* member : room.members) {
            const auto it = players_.find(member);
            if (member->idInRoom == role && it != players_.end() && it->second.inMatch)
                return it->second.position;
        }
        return std::nullopt;
    };
    hooks.send = [this, &room](protoPB::EGameEvent type, const google::protobuf::MessageLite& data) {
        EventToRoom(room, type, data);
    };
    hooks.fell = [this, &world, &room](std::int32_t role, protoPB::GERoleDead& dead) {
        return Fell(world, room, role, dead);
    };
    hooks.spawn = [this, &room](std::int32_t role) {
        const protoPB::Vector at = SpawnPoint(role);
        for (StandinPeer* member : room.members) {
            if (member->idInRoom == role && !IsWalker(member)) State(*member).position = at;
        }
        return at;
    };
    return hooks;
}

// A walker falls as on its clock and comes back by it; a player drops the
// props of the stored bag around where it fell.
bool StandinMatch::Fell(StandinWorld& world, StandinRoom& room, std::int32_t role,
                        protoPB::GERoleDead& dead) {
    for (auto& walker : walkers_) {
        if (walker->roomId != room.id || walker->idInRoom != role) continue;
        WalkerFalls(room, *walker, dead);
        return true;
    }
    for (StandinPeer* member : room.members) {
        if (member->idInRoom != role) continue;
        if (StandinWorld::Player* player = world.PlayerOf(*member)) {
            StandinCombat::DropBag(room.match, player->profile, State(*member).position, dead);
            world.profilesChanged = true;
        }
    }
    return false;
}

// Near a player the walker uses its props on the nearest one, each use echoed
// as a player's would be.
void StandinMatch::WalkerDuels(StandinWorld& world, StandinRoom& room, StandinWalker& walker) {
    const protoPB::Vector at = State(walker).position;
    const StandinPeer* nearest = nullptr;
    float best = StandinDuel::kNear;
    for (StandinPeer* member : room.members) {
        const auto it = players_.find(member);
        if (IsWalker(member) || it == players_.end() || !it->second.inMatch) continue;
        const float d = std::hypot(it->second.position.x() - at.x(), it->second.position.y() - at.y());
        if (d <= best) {
            best = d;
            nearest = member;
        }
    }
    const auto prop = walker.duel.Next(now_, nearest != nullptr);
    if (!prop || !room.match.combat.IsAlive(walker.idInRoom)) return;
    protoPB::OpUseProp use;
    use.set_proptype(*prop);
    use.set_x(at.x());
    use.set_y(at.y());
    use.set_targetrole(nearest->idInRoom);
    protoPB::SkillEffect effect;
    effect.set_error(protoPB::SE_NoneErr);
    effect.set_proptype(*prop);
    effect.set_x(at.x());
    effect.set_y(at.y());
    FillEffect(world, room, walker, use, effect);
    ToRoom(room, nullptr, protoPB::ReqOperate, standin::Operation(protoPB::UseProp, walker.idInRoom, effect));
}
