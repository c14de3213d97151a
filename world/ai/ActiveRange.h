#pragma once

#include <cstdint>

#include "engine/core/Component.h"

// One activity area of the scene's pawns. The server reads these values
// from its own map record; the client only counts the areas.
class ActiveRange final : public engine::Component {
  public:
    std::int32_t Id = 0;
    std::int32_t AITypeId = 0;
    float CheckRate = 0.0f;
    std::int32_t MaxCount = 0;
    std::int32_t MinCount = 0;
    float SpawnInterval = 0.0f;

    void Awake() override;

    static void RegisterType();
};
