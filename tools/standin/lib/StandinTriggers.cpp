/*
 * Plays the server's side of plates, boxes, traps and pools from a fixed rule table and a small
 * state per room. A plate or box report is looked up by scene and id, compared with the room's
 * state, and answered with an encoded echo when something changed; an unknown id gets no answer.
 * Contact writes the box states that Operate starts from, so a plate pressed earlier decides what
 * a box does later. Pools works from positions instead of contacts and keeps a due time per role.
 * Rooms appear on first use and last until Reset, so a room id used again without it inherits the
 * old state.
 */
#include "tools/standin/lib/StandinTriggers.h"

#include <algorithm>
#include <iostream>

#include "tools/standin/lib/StandinMessages.h"

// An empty reader is replaced once here, so PoolArea can call read_ without testing it.
StandinTriggers::StandinTriggers(ConfigReader read) : read_(read ? std::move(read) : ConfigStore::Reader()) {}

const std::map<std::string, StandinTriggers::SceneRules>& StandinTriggers::Table() {
    // Built on the first call and constant afterwards, so the pointers Plate and Box return into
    // it stay valid for the whole run. An effect names a box and the state it is put in: plate 211
    // sets box 411 to 1, plate 213 sets box 421 to 0.
    static const std::map<std::string, SceneRules> table{
        {"CaveScene",
         {{{201, Kind::Ready, false, {}},
           {202, Kind::Ready, false, {}},
           {211, Kind::Plate, true, {{protoPB::TriggerOp, 411, 1}}},
           {213, Kind::Plate, true, {{protoPB::TriggerOp, 421, 0}}},
           {214, Kind::Plate, true, {}},
           {221, Kind::Trap, false, {}},
           {231, Kind::Pool, false, {}}},
          {{411, false, {protoPB::ZhiXueCao}},
           {412, false, {protoPB::JinChuangYao, protoPB::Shoes}},
           {413, false, {protoPB::FuYellowFire, protoPB::FuYellowThunder}},
           {421, true, {protoPB::TuLongDao}}}}},
        {"GameScene",
         {{{301, Kind::Plate, true, {{protoPB::TriggerOp, 401, 1}}}},
          {{401, false, {protoPB::FuYellowFire}}}}},
    };
    return table;
}

const StandinTriggers::PlateRule* StandinTriggers::Plate(const std::string& scene, std::int32_t id) {
    const auto rules = Table().find(scene);
    if (rules == Table().end()) return nullptr;
    const auto& plates = rules->second.plates;
    const auto it =
        std::find_if(plates.begin(), plates.end(), [id](const PlateRule& p) { return p.id == id; });
    return it == plates.end() ? nullptr : &*it;
}

const StandinTriggers::BoxRule* StandinTriggers::Box(const std::string& scene, std::int32_t id) {
    const auto rules = Table().find(scene);
    if (rules == Table().end()) return nullptr;
    const auto& boxes = rules->second.boxes;
    const auto it = std::find_if(boxes.begin(), boxes.end(), [id](const BoxRule& b) { return b.id == id; });
    return it == boxes.end() ? nullptr : &*it;
}

std::optional<StandinTriggers::Body> StandinTriggers::Contact(std::int32_t roomId, const std::string& scene,
                                                              std::int32_t idInRoom,
                                                              const protoPB::OpTrigger& contact) {
    const PlateRule* rule = Plate(scene, contact.triggerid());
    // Pools and ready plates answer elsewhere.
    if (rule == nullptr || rule->kind == Kind::Ready || rule->kind == Kind::Pool) return std::nullopt;
    RoomState& room = rooms_[roomId];
    std::int32_t& state = room.plates[rule->id];
    // A press reads 1; a release goes back to 0 unless the plate latches, in which case it keeps
    // what it had. Plate 211 goes from 0 to 1 on its first press and its release computes 1 again,
    // so nothing is sent; trap 221 returns to 0 and echoes that.
    const std::int32_t next = contact.state() ? 1 : (rule->latch ? state : 0);
    if (next == state) return std::nullopt;
    state = next;
    protoPB::OnTriggerRes res;
    res.set_triggerid(rule->id);
    res.set_state(next);
    res.set_x(contact.x());
    res.set_y(contact.y());
    // Effects go out with the press alone; a release echo carries an empty list.
    if (next == 1) {
        for (const Effect& e : rule->effects) {
            auto* entry = res.add_effectreslist();
            entry->set_targettype(e.type);
            entry->set_targetid(e.id);
            entry->set_state(e.state);
            // Remembered for Operate, which must start from the state the room is being told here.
            if (e.type == protoPB::TriggerOp) room.boxes[e.id] = e.state;
        }
    }
    return standin::Operation(protoPB::OnTrigger, idInRoom, res);
}

std::size_t StandinTriggers::Ready(std::int32_t roomId, std::int32_t idInRoom,
                                   const protoPB::OpTrigger& contact) {
    RoomState& room = rooms_[roomId];
    if (contact.state()) {
        // A set, so a repeated report from one player does not count twice, and a release without
        // a press changes nothing.
        room.ready.insert(idInRoom);
    } else {
        room.ready.erase(idInRoom);
    }
    return room.ready.size();
}

std::optional<StandinTriggers::Body> StandinTriggers::Operate(std::int32_t roomId, const std::string& scene,
                                                              std::int32_t idInRoom,
                                                              const protoPB::OpTarget& target) {
    if (target.targettype() != protoPB::TriggerOp) return std::nullopt;
    const BoxRule* rule = Box(scene, target.targetid());
    if (rule == nullptr) return std::nullopt;
    RoomState& room = rooms_[roomId];
    protoPB::OpTriggerOpRes res;
    res.set_triggeropid(rule->id);
    res.set_x(target.x());
    res.set_y(target.y());
    const bool given = room.emptied.contains(rule->id);
    if (rule->taiji) {
        // Its prop is taken while it stands open (0); it stays open.
        const auto it = room.boxes.find(rule->id);
        // Without an entry the state counts as 1, so operating box 421 yields nothing until plate
        // 213 has written 0.
        const std::int32_t state = it == room.boxes.end() ? 1 : it->second;
        if (state != 0 || given) return std::nullopt;
        res.set_state(state);
    } else {
        // A new entry starts at 0. Box 412 thus goes to 1 and gives both props on the first
        // operate, to 0 on the second, and to 1 with no props on the third. Box 411, already at 1
        // from plate 211, stays at 1 on its first operate because it is not emptied yet.
        std::int32_t& state = room.boxes[rule->id];
        // One its plate opened stays open for its first operate, which finds what is inside.
        state = state == 0 || !given ? 1 : 0;
        res.set_state(state);
        // Shut, or opened again: nothing more inside.
        if (state == 0 || given) return standin::Operation(protoPB::OperateTrigger, idInRoom, res);
    }
    for (const protoPB::EPropType p : rule->props) res.add_findprops(p);
    // For both kinds of box this mark is what keeps the props from being given again.
    room.emptied.insert(rule->id);
    return standin::Operation(protoPB::OperateTrigger, idInRoom, res);
}

void StandinTriggers::LayTrap(std::int32_t roomId, std::int32_t trapId, std::int32_t layer) {
    rooms_[roomId].traps[trapId] = layer;
}

std::optional<StandinTriggers::Body> StandinTriggers::StepOnTrap(std::int32_t roomId, std::int32_t idInRoom,
                                                                 const protoPB::OpPropTrigger& step) {
    RoomState& room = rooms_[roomId];
    const auto it = room.traps.find(step.proptriggerid());
    // The layer walking over it leaves the trap armed for the others.
    if (it == room.traps.end() || it->second == idInRoom) return std::nullopt;
    // Gone before the echo is built, so a second report of the same trap finds nothing.
    room.traps.erase(it);
    protoPB::OpPropTriggerRes res;
    res.set_roleid(idInRoom);
    res.set_result(true);
    res.set_triggerid(step.proptriggerid());
    return standin::Operation(protoPB::OnPropTrigger, idInRoom, res);
}

const std::optional<StandinTriggerLayout::Area>& StandinTriggers::PoolArea(const std::string& scene,
                                                                           std::int32_t id) {
    const auto key = std::make_pair(scene, id);
    // A failed lookup is kept too, as an empty area, so the layout is read and the message printed
    // once per scene and pool.
    if (const auto it = poolAreas_.find(key); it != poolAreas_.end()) return it->second;
    const auto layout = read_("Scenes/" + scene);
    auto area = layout ? StandinTriggerLayout::AreaOf(*layout, id, read_) : std::nullopt;
    if (!area)
        std::cerr << "korvane-standin: blood pool " << id << " of " << scene
                  << " has no ground: it heals nobody\n";
    // Map nodes do not move, so the returned reference survives later insertions.
    return poolAreas_.emplace(key, area).first->second;
}

StandinTriggers::Soak StandinTriggers::Pools(std::int32_t roomId, const std::string& scene,
                                             const std::map<std::int32_t, protoPB::Vector>& where,
                                             double now) {
    Soak out;
    const auto rules = Table().find(scene);
    if (rules == Table().end()) return out;
    RoomState& room = rooms_[roomId];
    for (const PlateRule& plate : rules->second.plates) {
        if (plate.kind != Kind::Pool) continue;
        if (const auto& area = PoolArea(scene, plate.id)) SoakIn(room, plate.id, *area, where, now, out);
    }
    return out;
}

void StandinTriggers::SoakIn(RoomState& room, std::int32_t pool, const StandinTriggerLayout::Area& area,
                             const std::map<std::int32_t, protoPB::Vector>& where, double now, Soak& out) {
    auto& inside = room.soaking[pool];
    // Stays unset when the last one inside is missing from `where` while others stand outside; the
    // echo then names the first role in the map.
    std::optional<std::int32_t> moved;  // a role that stepped in or out: the echo's cause
    // Leavers go before newcomers are added, whether they walked off or are missing from `where`.
    std::erase_if(inside, [&](const auto& entry) {
        const auto at = where.find(entry.first);
        const bool left = at == where.end() || !area.Holds(at->second);
        if (left && at != where.end() && !moved) moved = entry.first;
        return left;
    });
    for (const auto& [role, at] : where) {
        if (!area.Holds(at)) continue;
        // try_emplace leaves an existing due time alone, so standing on in the pool does not push
        // the heal back.
        const auto [due, entered] = inside.try_emplace(role, now + kPoolPeriod);
        if (entered) {
            if (!moved) moved = role;
            continue;
        }
        if (due->second > now) continue;
        out.healed.push_back(role);
        // Steady by the period; after a stalled tick no burst of heals.
        due->second += kPoolPeriod;
        // Due at 11.0 and ticked at 11.05, the next heal is due at 12.0. Ticked at 13.5 instead,
        // 12.0 is already past and the next becomes 14.5: one heal for the whole gap.
        if (due->second <= now) due->second = now + kPoolPeriod;
    }
    std::int32_t& state = room.plates[pool];
    const std::int32_t next = inside.empty() ? 0 : 1;
    // With `where` empty the erase above has emptied `inside`, so next is 0 as well and the return
    // below comes before where.begin() is read.
    if (where.empty()) state = 0;  // nobody left to tell; the next players find it up
    if (next == state) return;
    state = next;
    protoPB::OnTriggerRes res;
    res.set_triggerid(pool);
    res.set_state(next);
    res.set_x((area.minX + area.maxX) * 0.5f);
    res.set_y((area.minY + area.maxY) * 0.5f);
    // An echo must name a role the clients know, or they drop it.
    const std::int32_t cause = moved.value_or(where.begin()->first);
    out.echoes.push_back(standin::Operation(protoPB::OnTrigger, cause, res));
}
