#pragma once

#include <cstdint>

#include "world/actors/Target.h"

// A crafting material lying on the map.
class PropMaterial : public Target {
  public:
    protoPB::EPropMaterial Type = protoPB::MaterialNone;
    std::int32_t Count = 1;

    void Awake() override;

    static void RegisterType();
};
