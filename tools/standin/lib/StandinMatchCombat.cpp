// The match's hooks into the combat rules, apart from the rest of the match.
#include <algorithm>
#include <cmath>

#include "tools/standin/lib/StandinMatch.h"
#include "tools/standin/lib/StandinMessages.h"

StandinCombat::Hooks StandinMatch::CombatHooks(StandinWorld& world, StandinRoom& room) {
    StandinCombat::Hooks hooks;
    hooks.where = [this, &room](std::int32_t role) -> std::optional<protoPB::Vector> {
        const auto all = Positions(room);
        const auto it = all.find(role);
        return it == all.end() ? std::nullopt : std::optional(it->second);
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

std::map<std::int32_t, protoPB::Vector> StandinMatch::Positions(const StandinRoom& room) const {
    std::map<std::int32_t, protoPB::Vector> out;
    for (StandinPeer* member : room.members) {
        const auto it = players_.find(member);
        if (it != players_.end() && it->second.inMatch) out.emplace(member->idInRoom, it->second.position);
    }
    return out;
}

// A role in a blood pool heals by the pool's remedy, sent as that remedy's
// delayed check on its own user: the client heals by the record's value and
// takes nothing from the bag. Heals stop at full blood, as the client's do.
void StandinMatch::SoakPools(StandinRoom& room) {
    const auto cfg = tables_.Room(room.type);
    if (!cfg) return;
    const auto where = Positions(room);
    const StandinTriggers::Soak soak = triggers_.Pools(room.id, cfg->scenename(), where, now_);
    for (const auto& echo : soak.echoes) ToRoom(room, nullptr, protoPB::ReqOperate, echo);
    const auto remedy = tables_.Prop(StandinTriggers::kPoolRemedy);
    if (!remedy) return;
    for (const std::int32_t role : soak.healed) {
        if (room.match.combat.Heal(role, remedy->effectparamvalue()) <= 0) continue;
        protoPB::GEDelayCheckTargetDone check;
        check.set_roleid(role);
        protoPB::SkillEffect& effect = *check.mutable_skeffect();
        effect.set_error(protoPB::SE_NoneErr);
        effect.set_proptype(StandinTriggers::kPoolRemedy);
        effect.set_x(where.at(role).x());
        effect.set_y(where.at(role).y());
        effect.add_targetid(role);
        EventToRoom(room, protoPB::Evt_DelayCheckTarget, check);
    }
}
