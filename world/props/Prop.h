#pragma once

#include "world/actors/Target.h"

// A prop lying on the map: its type and how many a pick-up gives.
class Prop : public Target {
  public:
    Prop() { TargetType = protoPB::Prop; }

    protoPB::EPropType PropType = protoPB::PropNone;
    std::int32_t Count = 1;
};
