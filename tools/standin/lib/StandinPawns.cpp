/*
 * Runs the computer-driven pawns of a match, from the spawn areas in a scene layout to the drops a
 * dead pawn leaves. Tick drives them in a fixed order: queued deaths, refills, then for each pawn
 * a step of its walk and, when its check is due, a decision to attack, chase or wander. Changes
 * reach the clients through the send callback, and the effect of a strike on a player is left to
 * the struck callback. Hit lowers a pawn's blood and queues its death for the next Tick, as it has
 * no callback of its own.
 */
#include "tools/standin/lib/StandinPawns.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "tools/standin/lib/StandinMessages.h"

using standin::Bytes;
using standin::Event;
using standin::Operation;
using standin::Point;

namespace {

using Json = nlohmann::json;

template <typename M>
std::vector<std::uint8_t> Action(protoPB::EAIActionType type, const M& data) {
    protoPB::AIAction action;
    action.set_type(type);
    action.set_data(data.SerializeAsString());
    return Bytes(action);
}

// A missing key or a value of another type gives the fallback instead of throwing.
float Number(const Json& object, const char* key, float fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<float>() : fallback;
}

// Positions add up down the tree, without rotation or scale, and the layout's third coordinate
// becomes the map's y. A parent at [10, 0, 5] with a child at [2, 0, -1] puts the child's area at
// (12, 4).
void CollectAreas(const Json& object, float ox, float oz, std::vector<StandinPawns::Area>& out) {
    if (!object.is_object()) return;
    if (const auto p = object.find("position"); p != object.end() && p->is_array() && p->size() == 3) {
        if ((*p)[0].is_number()) ox += (*p)[0].get<float>();
        if ((*p)[2].is_number()) oz += (*p)[2].get<float>();
    }
    if (const auto cs = object.find("components"); cs != object.end() && cs->is_array()) {
        for (const Json& c : *cs) {
            if (!c.is_object() || c.value("type", std::string{}) != "ActiveRange") continue;
            // The values may sit under "fields" or directly on the component.
            const Json& f = c.contains("fields") && c["fields"].is_object() ? c["fields"] : c;
            StandinPawns::Area a;
            // Ids start at 1 and follow the order of the layout; a skipped area uses up no number.
            a.id = static_cast<std::int32_t>(out.size() + 1);
            a.aiType = static_cast<std::int32_t>(Number(f, "AITypeId", 0.0f));
            a.x = ox;
            a.y = oz;
            a.checkRate = std::max(0.2f, Number(f, "CheckRate", 1.0f));
            a.maxCount = std::clamp(static_cast<std::int32_t>(Number(f, "MaxCount", 0.0f)), 0, 200);
            // Needs maxCount set first: a minimum of 5 with a maximum of 3 becomes 3.
            a.minCount = std::clamp(static_cast<std::int32_t>(Number(f, "MinCount", 0.0f)), 0, a.maxCount);
            a.spawnInterval = std::max(0.5f, Number(f, "SpawnInterval", 5.0f));
            if (a.aiType > 0) out.push_back(a);
        }
    }
    if (const auto ch = object.find("children"); ch != object.end() && ch->is_array()) {
        for (const Json& child : *ch) CollectAreas(child, ox, oz, out);
    }
}

}  // namespace

std::vector<StandinPawns::Area> StandinPawns::AreasOf(std::string_view layout) {
    std::vector<Area> out;
    // With exceptions off, a broken or empty layout parses to a discarded value and yields no
    // areas.
    const Json j = Json::parse(layout, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("objects") || !j["objects"].is_array()) return out;
    for (const Json& o : j["objects"]) CollectAreas(o, 0.0f, 0.0f, out);
    return out;
}

StandinPawns::StandinPawns(const PawnCfg& table, std::vector<Area> areas, std::uint32_t seed)
    : table_(table), areas_(std::move(areas)), random_(seed) {}

const StandinPawns::Pawn* StandinPawns::Find(std::int32_t id) const {
    const auto it = pawns_.find(id);
    return it == pawns_.end() ? nullptr : &it->second;
}

float StandinPawns::SpeedOf(const Pawn& pawn) const {
    const auto record = table_.GetPawnCfg(pawn.aiType);
    return record && record->speed() > 0 ? static_cast<float>(record->speed()) : 20.0f;
}

protoPB::AIActionSpawnAI StandinPawns::SpawnRecord(const Pawn& pawn) const {
    protoPB::AIActionSpawnAI sa;
    sa.set_aipawnid(pawn.id);
    sa.set_aitype(pawn.aiType);
    sa.set_maxspeed(SpeedOf(pawn));
    *sa.mutable_position() = Point(pawn.x, pawn.y);
    return sa;
}

std::vector<std::vector<std::uint8_t>> StandinPawns::AllAI() const {
    // The first body is the reply and is filled in last. Pawns beyond kReplyPawns follow as
    // separate spawn actions, so the caller must send the first body differently from the rest.
    std::vector<std::vector<std::uint8_t>> out(1);
    protoPB::ResponseAllAIData all;
    for (const auto& [id, pawn] : pawns_) {
        if (static_cast<std::size_t>(all.aidata_size()) < kReplyPawns) {
            *all.add_aidata() = SpawnRecord(pawn);
        } else {
            out.push_back(Action(protoPB::SpawnAI, SpawnRecord(pawn)));
        }
    }
    out[0] = Bytes(all);
    return out;
}

void StandinPawns::Tick(double now, const std::vector<Target>& players, const Send& send,
                        const Struck& struck) {
    // The first tick moves nobody, and a longer pause counts as one second at most, so pawns don't
    // leap after a stall.
    const float dt = last_ < 0.0 ? 0.0f : static_cast<float>(std::clamp(now - last_, 0.0, 1.0));
    last_ = now;
    for (const auto& death : deaths_) send(protoPB::GameEvent, death);
    deaths_.clear();
    for (Area& area : areas_) Refill(area, now, send);
    for (auto& [id, pawn] : pawns_) {
        Walk(pawn, dt);
        if (now >= pawn.nextCheckAt) Think(pawn, now, players, send, struck);
    }
}

// With a minimum of 2, a maximum of 4 and one pawn alive, the loop adds one; that spawn pushes
// nextSpawnAt forward, so the third waits for the interval. The loop counts attempts, not pawns,
// so it also ends when the area's type has no record.
void StandinPawns::Refill(Area& area, double now, const Send& send) {
    auto count =
        std::count_if(pawns_.begin(), pawns_.end(), [&](const auto& p) { return p.second.area == area.id; });
    // Below the minimum at once, up to the maximum at the area's interval.
    for (; count < area.minCount; ++count) Spawn(area, now, send);
    if (count < area.maxCount && now >= area.nextSpawnAt) Spawn(area, now, send);
}

void StandinPawns::Spawn(Area& area, double now, const Send& send) {
    const auto record = table_.GetPawnCfg(area.aiType);
    if (!record) return;
    area.nextSpawnAt = now + area.spawnInterval;
    std::uniform_real_distribution<float> spread(-kAreaRadius, kAreaRadius);
    Pawn pawn;
    pawn.id = nextId_++;
    pawn.area = area.id;
    pawn.aiType = area.aiType;
    pawn.x = area.x + spread(random_);
    pawn.y = area.y + spread(random_);
    pawn.blood = std::max(1, record->blood());
    pawn.nextCheckAt = now + 0.5;
    pawns_[pawn.id] = pawn;
    send(protoPB::AIActionMsg, Action(protoPB::SpawnAI, SpawnRecord(pawn)));
}

void StandinPawns::Walk(Pawn& pawn, float dt) {
    if (!pawn.moving) return;
    const float dx = pawn.tx - pawn.x, dy = pawn.ty - pawn.y;
    const float step = std::hypot(pawn.vx, pawn.vy) * dt;
    // Lands on the goal when the step would reach or pass it: at speed 20 and 0.1 seconds the step
    // is 2, so a pawn 1.5 away stops exactly there.
    if (std::hypot(dx, dy) <= step) {
        pawn.x = pawn.tx;
        pawn.y = pawn.ty;
        pawn.moving = false;
        return;
    }
    pawn.x += pawn.vx * dt;
    pawn.y += pawn.vy * dt;
}

void StandinPawns::MoveTo(Pawn& pawn, float x, float y, const Send& send) {
    const float dx = x - pawn.x, dy = y - pawn.y;
    const float d = std::hypot(dx, dy);
    // Also keeps the division below from meeting zero. An earlier walk, if there is one, simply
    // goes on.
    if (d < 1.0f) return;
    const float speed = SpeedOf(pawn);
    // For a goal 30 across and 40 up, the distance is 50, and speed 20 splits into (12, 16).
    pawn.vx = dx / d * speed;
    pawn.vy = dy / d * speed;
    pawn.tx = x;
    pawn.ty = y;
    pawn.moving = true;
    protoPB::AIActionMove move;
    move.set_aipawnid(pawn.id);
    *move.mutable_velocity() = Point(pawn.vx, pawn.vy);
    *move.mutable_curposition() = Point(pawn.x, pawn.y);
    *move.mutable_targetpos() = Point(x, y);
    send(protoPB::AIActionMsg, Action(protoPB::AIMove, move));
}

void StandinPawns::Idle(Pawn& pawn, const Send& send) {
    pawn.moving = false;
    protoPB::AIIdle idle;
    idle.set_aipawnid(pawn.id);
    idle.set_idelx(pawn.x);
    idle.set_idely(pawn.y);
    send(protoPB::AIActionMsg, Action(protoPB::AIIdel, idle));
}

// A player in attack range comes first, then one in chase range, then wandering around the area.
// On equal distances the later player in the list is taken.
void StandinPawns::Think(Pawn& pawn, double now, const std::vector<Target>& players, const Send& send,
                         const Struck& struck) {
    const auto area =
        std::find_if(areas_.begin(), areas_.end(), [&](const Area& a) { return a.id == pawn.area; });
    pawn.nextCheckAt = now + (area != areas_.end() ? area->checkRate : 1.0f);
    const Target* nearest = nullptr;
    float best = kChaseRange;
    for (const Target& t : players) {
        const float d = std::hypot(t.x - pawn.x, t.y - pawn.y);
        if (d <= best) {
            best = d;
            nearest = &t;
        }
    }
    if (nearest != nullptr && best <= kAttackRange) {
        // Still waiting for its next attack, the pawn neither chases nor wanders.
        if (now < pawn.nextAttackAt) return;
        const auto record = table_.GetPawnCfg(pawn.aiType);
        const auto prop = record ? static_cast<protoPB::EPropType>(record->attackprop()) : protoPB::PropNone;
        pawn.nextAttackAt = now + (record && record->attackrate() > 0.0f ? record->attackrate() : 2.0f);
        pawn.moving = false;
        protoPB::AIAttack attack;
        attack.set_aipawnid(pawn.id);
        attack.set_proptype(prop);
        attack.set_x(pawn.x);
        attack.set_y(pawn.y);
        send(protoPB::AIActionMsg, Action(protoPB::AIAttackAction, attack));
        protoPB::SkillEffect hit;
        hit.set_proptype(prop);
        hit.set_error(protoPB::SE_NoneErr);
        hit.set_x(pawn.x);
        hit.set_y(pawn.y);
        hit.add_targetid(nearest->id);
        // The strike is also sent as a prop use with the pawn's id as the acting role, naming the
        // player as target.
        send(protoPB::ReqOperate, Operation(protoPB::UseProp, pawn.id, hit));
        if (struck) {
            protoPB::Vector from;
            from.set_x(pawn.x);
            from.set_y(pawn.y);
            // Called from within Tick's loop over the pawns, so the callee must not remove the
            // attacking pawn.
            struck(pawn.id, from, nearest->id, prop);
        }
        return;
    }
    if (nearest != nullptr) {
        // Stops a little short, so the next check finds it in reach.
        const float keep = kAttackRange * 0.6f / std::max(best, 1.0f);
        // The goal lies 0.6 of the attack range from the player, on the line towards the pawn.
        // Were the range 10 and the player 30 away, keep would be 0.2 and the goal 6 from the
        // player.
        MoveTo(pawn, nearest->x + (pawn.x - nearest->x) * keep, nearest->y + (pawn.y - nearest->y) * keep,
               send);
        return;
    }
    std::uniform_real_distribution<float> coin(0.0f, 1.0f);
    // A walk under way is finished first; only a standing pawn draws, and it idles four times in
    // ten.
    if (pawn.moving || coin(random_) < 0.4f) {
        if (pawn.moving) return;
        Idle(pawn, send);
        return;
    }
    std::uniform_real_distribution<float> spread(-kAreaRadius, kAreaRadius);
    const float cx = area != areas_.end() ? area->x : pawn.x, cy = area != areas_.end() ? area->y : pawn.y;
    // Goals are drawn around the area's centre, not the pawn, so repeated walks don't drift away.
    MoveTo(pawn, cx + spread(random_), cy + spread(random_), send);
}

// Returns whether the id was a live pawn, so false leaves the target to the caller.
bool StandinPawns::Hit(std::int32_t id, std::int32_t value, StandinRoomMatch& match) {
    const auto it = pawns_.find(id);
    if (it == pawns_.end()) return false;
    Pawn& pawn = it->second;
    // Damage is negative, and the upper bound is the current blood, so a positive value heals
    // nothing: 30 with -50 gives 0, 30 with 10 stays 30. The 64-bit sum cannot overflow.
    pawn.blood =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{pawn.blood} + value, 0, pawn.blood));
    if (pawn.blood > 0) return true;
    protoPB::GERoleDead dead;
    dead.set_roleid(id);
    dead.set_x(pawn.x);
    dead.set_y(pawn.y);
    if (const auto record = table_.GetPawnCfg(pawn.aiType)) {
        // Drops lie in a row 6 apart, and materials continue the offset one row up. Two props land
        // at x - 6 and x, the first material at x + 6, y + 6.
        float offset = -6.0f;
        for (const auto& bag : record->bagprops()) {
            const auto& item =
                match.Place(false, bag.proptype(), std::max(1, bag.count()), Point(pawn.x + offset, pawn.y));
            *dead.add_props() = StandinRoomMatch::ToMapProp(item);
            offset += 6.0f;
        }
        for (const auto& bag : record->bagmaterials()) {
            const auto& item = match.Place(true, bag.type(), std::max(1, bag.count()),
                                           Point(pawn.x + offset, pawn.y + 6.0f));
            *dead.add_materials() = StandinRoomMatch::ToMapMaterial(item);
            offset += 6.0f;
        }
    }
    deaths_.push_back(Event(protoPB::Evt_RoleDead, dead));
    // Must come last, since `pawn` refers into the erased entry. The area counts one fewer from
    // here on, and the next Tick sends the death before any replacement.
    pawns_.erase(it);
    return true;
}
