/*
 * Keeps one set of pawns and spells per room id and ties both to the match. Run moves a room's
 * pawns and then its spells, and OnUse turns a confirmed prop use into pawn damage or a new spell.
 * Run, OnUse and AllAI reach the room through Of, which builds it on first need, while PawnsOf
 * only looks it up and may return null.
 */
#include "tools/standin/lib/StandinPawnsRooms.h"

#include <cmath>

#include "data/Global.h"
#include "tools/standin/lib/StandinFeature.h"

StandinPawnsRooms::StandinPawnsRooms(ConfigReader read)
    : read_(read ? std::move(read) : ConfigStore::Reader()) {}

StandinPawnsRooms::Room& StandinPawnsRooms::Of(const StandinRoom& room) {
    // The tables are read once, at the first room asked for. Every StandinPawns holds a reference
    // to `table_`, so this object must stay in place and outlive its rooms.
    if (!loaded_) {
        loaded_ = true;
        table_ = PawnCfg(read_);
        scenes_ = RoomData(Global::ConfigPath, read_);
    }
    Room& r = rooms_[room.id];
    if (!r.pawns) {
        const auto cfg = scenes_.GetRoomCfg(room.type);
        const auto layout = cfg ? read_("Scenes/" + cfg->scenename()) : std::nullopt;
        // A room without a scene config or layout still gets its pawns object, just with no areas,
        // so `r.pawns` is set for whoever calls Of. The seed depends on the room id alone: room 2
        // gives 2 * 7919 + 17 = 15855.
        r.pawns = std::make_unique<StandinPawns>(
            table_, layout ? StandinPawns::AreasOf(*layout) : std::vector<StandinPawns::Area>{},
            static_cast<std::uint32_t>(room.id) * 7919u + 17u);
    }
    return r;
}

StandinPawns* StandinPawnsRooms::PawnsOf(std::int32_t roomId) {
    const auto it = rooms_.find(roomId);
    return it == rooms_.end() ? nullptr : it->second.pawns.get();
}

void StandinPawnsRooms::Forget(std::int32_t roomId) {
    rooms_.erase(roomId);
}

std::vector<std::vector<std::uint8_t>> StandinPawnsRooms::AllAI(const StandinRoom& room) {
    return Of(room).pawns->AllAI();
}

std::vector<StandinSpells::Role> StandinPawnsRooms::Roles(
    const Room& r, const std::vector<StandinSpells::Role>& players) const {
    std::vector<StandinSpells::Role> roles = players;
    for (const auto& [id, pawn] : r.pawns->Pawns()) roles.push_back({id, pawn.x, pawn.y});
    return roles;
}

void StandinPawnsRooms::Run(StandinRoom& room, double now, const std::vector<StandinSpells::Role>& players,
                            const StandinArena& arena, const Send& send, const StandinPawns::Struck& struck,
                            const StandinSpells::Hit& hurt) {
    Room& r = Of(room);
    std::vector<StandinPawns::Target> targets;
    for (const auto& p : players) targets.push_back({p.id, p.x, p.y});
    // The pawns move before Roles is built, so the spells meet them where they stand after this
    // tick.
    r.pawns->Tick(now, targets, send, struck);
    StandinPawns& pawns = *r.pawns;
    r.spells.Tick(now, arena, Roles(r, players), send, [&](std::int32_t id, std::int32_t value) {
        // Whoever is not a pawn is a player, whose blood the match keeps.
        if (!pawns.Hit(id, value, room.match) && hurt) hurt(id, value);
    });
}

void StandinPawnsRooms::OnUse(StandinRoom& room, std::int32_t user, const protoPB::SkillJsonStruct& record,
                              std::int32_t targetRole, const std::vector<StandinSpells::Role>& players,
                              double now, protoPB::SkillEffect& effect) {
    Room& r = Of(room);
    switch (record.effecttype()) {
        case protoPB::PeAttack:
            // Only a negative value hurts a pawn. A target that is no known pawn, such as a
            // player, changes neither the effect nor any blood here.
            if (record.effectparamvalue() < 0 && r.pawns->Find(targetRole) != nullptr) {
                effect.add_targetid(targetRole);
                r.pawns->Hit(targetRole, record.effectparamvalue(), room.match);
            }
            break;
        case protoPB::PeFlySpell:
            *effect.mutable_direction() = StandinSpells::Aim(
                effect.x(), effect.y(), user, record.flydistance(), Roles(r, players), effect.direction());
            r.spells.Fly(effect, record, user);
            break;
        case protoPB::PeSpawnAttack:
            r.spells.Ground(effect, record, now);
            break;
        default:
            break;
    }
}
