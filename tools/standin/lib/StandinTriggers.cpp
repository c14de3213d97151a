#include "tools/standin/lib/StandinTriggers.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "tools/standin/lib/StandinMessages.h"

namespace {

using Json = nlohmann::json;

void CollectIds(const Json& obj, std::set<std::int32_t>& out) {
    if (!obj.is_object()) return;
    if (const auto name = obj.find("name"); name != obj.end() && name->is_string()) {
        const std::string text = name->get<std::string>();
        const auto dash = text.find('-');
        if (dash != std::string::npos) {
            const std::string part = text.substr(dash + 1, text.find('-', dash + 1) - dash - 1);
            std::int32_t id = 0;
            const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
            if (ec == std::errc{} && end == part.data() + part.size() && !part.empty()) out.insert(id);
        }
    }
    if (const auto children = obj.find("children"); children != obj.end() && children->is_array()) {
        for (const Json& c : *children) CollectIds(c, out);
    }
}

}  // namespace

const std::map<std::string, StandinTriggers::SceneRules>& StandinTriggers::Table() {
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

std::set<std::int32_t> StandinTriggers::LayoutIds(std::string_view json) {
    std::set<std::int32_t> out;
    const Json layout = Json::parse(json, nullptr, false);
    if (!layout.is_object()) return out;
    if (const auto objs = layout.find("objects"); objs != layout.end() && objs->is_array()) {
        for (const Json& o : *objs) CollectIds(o, out);
    }
    return out;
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
    const std::int32_t next = contact.state() ? 1 : (rule->latch ? state : 0);
    if (next == state) return std::nullopt;
    state = next;
    protoPB::OnTriggerRes res;
    res.set_triggerid(rule->id);
    res.set_state(next);
    res.set_x(contact.x());
    res.set_y(contact.y());
    if (next == 1) {
        for (const Effect& e : rule->effects) {
            auto* entry = res.add_effectreslist();
            entry->set_targettype(e.type);
            entry->set_targetid(e.id);
            entry->set_state(e.state);
            if (e.type == protoPB::TriggerOp) room.boxes[e.id] = e.state;
        }
    }
    return standin::Operation(protoPB::OnTrigger, idInRoom, res);
}

std::size_t StandinTriggers::Ready(std::int32_t roomId, std::int32_t idInRoom,
                                   const protoPB::OpTrigger& contact) {
    RoomState& room = rooms_[roomId];
    if (contact.state()) {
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
        const std::int32_t state = it == room.boxes.end() ? 1 : it->second;
        if (state != 0 || given) return std::nullopt;
        res.set_state(state);
    } else {
        std::int32_t& state = room.boxes[rule->id];
        state = state == 0 ? 1 : 0;
        res.set_state(state);
        // Shut, or opened again: nothing more inside.
        if (state == 0 || given) return standin::Operation(protoPB::OperateTrigger, idInRoom, res);
    }
    for (const protoPB::EPropType p : rule->props) res.add_findprops(p);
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
    if (it == room.traps.end() || it->second == idInRoom) return std::nullopt;
    room.traps.erase(it);
    protoPB::OpPropTriggerRes res;
    res.set_roleid(idInRoom);
    res.set_result(true);
    res.set_triggerid(step.proptriggerid());
    return standin::Operation(protoPB::OnPropTrigger, idInRoom, res);
}
