#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Handle.h"
#include "protocol/protoPB.pb.h"

class Pawn;

// The one timed attribute change a pawn carries: extra blood, stealth or
// extra walking speed. The server ends it; the client keeps no timer.
class BufferComponent {
  public:
    explicit BufferComponent(Pawn& role);

    void SetBuffer(protoPB::EPropType pType);
    // Ends the active buffer when it is the named prop's; an end for another
    // prop would apply the wrong end value and leave the active one for good.
    void BufferDone(protoPB::EPropType pType);
    // A stealth zone entered (value above 0) or left. The pawn stays hidden
    // while it is inside any zone or a stealth buffer runs.
    void Stealth(std::int32_t value);

    protoPB::ERoleField EffectField() const { return effectField; }
    protoPB::EPropType ActiveProp() const;
    bool Hidden() const { return hidden; }

  private:
    void DoBufferEffect(const protoPB::SkillJsonStruct& si, std::int32_t value);
    void StealthBuffer(std::int32_t value);
    void ApplyStealth(bool louder);
    void AddWalkSpeed(std::int32_t value);

    engine::Handle<Pawn> ownerRole;
    protoPB::ERoleField effectField = protoPB::RfNone;
    std::shared_ptr<const protoPB::SkillJsonStruct> curBufferSkill;
    // The part of the active buffer's speed change that the floor at 0 kept
    // from the speed (negative for a slow that stopped the pawn).
    float speedHeldBack = 0.0f;
    int stealthZones = 0;
    bool stealthBuffer = false;
    bool hidden = false;
};
