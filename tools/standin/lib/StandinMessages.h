/*
 * Packs the match's messages in two layers: the inner message is serialized into the data field of
 * an operation or event, and the type set beside it tells the receiver how to parse that field.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "tools/standin/lib/StandinFeature.h"
#include "tools/standin/lib/StandinRoomMatch.h"

// Bodies the match sends, built in one place.
namespace standin {

inline protoPB::Vector Point(float x, float y) {
    protoPB::Vector v;
    v.set_x(x);
    v.set_y(y);
    return v;
}

// `data` must be the message that belongs to `type`; the pair is not checked here.
inline std::vector<std::uint8_t> Operation(protoPB::EOpType type, std::int32_t role,
                                           const google::protobuf::MessageLite& data) {
    protoPB::OperatePackage op;
    op.set_optype(type);
    op.set_oprole(role);
    op.set_data(data.SerializeAsString());
    return Bytes(op);
}

inline std::vector<std::uint8_t> MoveEcho(std::int32_t role, std::int32_t direction, float speed,
                                          const protoPB::Vector& at) {
    // Carries the position besides direction and speed, so a receiver can place the role without
    // having followed its earlier moves.
    protoPB::OpMove move;
    move.set_direction(direction);
    move.set_speed(speed);
    move.set_x(at.x());
    move.set_y(at.y());
    return Operation(protoPB::Move, role, move);
}

inline std::vector<std::uint8_t> Event(protoPB::EGameEvent type, const google::protobuf::MessageLite& data) {
    protoPB::GameEventPackage event;
    event.set_eventtype(type);
    event.set_data(data.SerializeAsString());
    return Bytes(event);
}

// Evt_SpawnProp or Evt_SpawnMaterial for an item on the map.
inline std::vector<std::uint8_t> SpawnEvent(const StandinRoomMatch::Item& item) {
    // A material is the event's body itself, while a prop sits inside a GESpawnProp.
    if (item.material) return Event(protoPB::Evt_SpawnMaterial, StandinRoomMatch::ToMapMaterial(item));
    protoPB::GESpawnProp spawn;
    *spawn.mutable_newprop() = StandinRoomMatch::ToMapProp(item);
    return Event(protoPB::Evt_SpawnProp, spawn);
}

}  // namespace standin
