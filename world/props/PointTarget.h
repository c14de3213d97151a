#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "protocol/protoPB.pb.h"

// A marked point of the map; its id comes from its object's name.
class PointTarget : public engine::Component {
  public:
    protoPB::EPointType type = protoPB::NormalPoint;

    void Awake() override;
    std::int32_t GetID() const { return pointID; }

    static void RegisterType();

  private:
    std::int32_t pointID = 0;
};
