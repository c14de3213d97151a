#pragma once

#include "world/actors/Target.h"

// A crafting material lying on the map: its type and how many a pick-up gives.
class PropMaterial : public Target {
  public:
    PropMaterial() { TargetType = protoPB::TargetMaterial; }

    protoPB::EPropMaterial Type = protoPB::MaterialNone;
    std::int32_t Count = 1;
};
