/*
 * Holds, per message type, the nested messages that must be present before a handler reads them.
 * Each overload runs its Required calls in order, so the first absent field is the one the
 * ProtocolError names. Only presence is tested: a nested message that was sent empty passes.
 */
#include "protocol/Presence.h"

namespace pb = protoPB;

void CheckAlwaysSent(const pb::MapProp& m) {
    Required(m, &pb::MapProp::has_prop, &pb::MapProp::prop, "Prop");
    Required(m, &pb::MapProp::has_position, &pb::MapProp::position, "Position");
}

void CheckAlwaysSent(const pb::MapMaterial& m) {
    Required(m, &pb::MapMaterial::has_material, &pb::MapMaterial::material, "Material");
    Required(m, &pb::MapMaterial::has_position, &pb::MapMaterial::position, "Position");
}

void CheckAlwaysSent(const pb::AIActionSpawnAI& m) {
    Required(m, &pb::AIActionSpawnAI::has_position, &pb::AIActionSpawnAI::position, "Position");
}

void CheckAlwaysSent(const pb::AIActionMove& m) {
    Required(m, &pb::AIActionMove::has_velocity, &pb::AIActionMove::velocity, "Velocity");
    Required(m, &pb::AIActionMove::has_curposition, &pb::AIActionMove::curposition, "CurPosition");
    Required(m, &pb::AIActionMove::has_targetpos, &pb::AIActionMove::targetpos, "TargetPos");
}

void CheckAlwaysSent(const pb::RolePosition& m) {
    Required(m, &pb::RolePosition::has_position, &pb::RolePosition::position, "Position");
}

void CheckAlwaysSent(const pb::GEDelayCheckTargetDone& m) {
    Required(m, &pb::GEDelayCheckTargetDone::has_skeffect, &pb::GEDelayCheckTargetDone::skeffect, "SkEffect");
}

void CheckAlwaysSent(const pb::GESpawnProp& m) {
    // Required returns the nested message itself, so the check goes one level deeper: a NewProp
    // that is present but lacks a part of its own throws too.
    CheckAlwaysSent(Required(m, &pb::GESpawnProp::has_newprop, &pb::GESpawnProp::newprop, "NewProp"));
}
