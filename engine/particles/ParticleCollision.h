#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

// Planes particles bounce off: each slot is a transform whose up axis is the
// plane's normal through its position.
class ParticleCollision {
  public:
    bool enabled = false;
    float bounce = 1.0f;  // share of the normal speed kept

    // Null for an empty or unknown slot, or a destroyed transform.
    Transform* GetPlane(int index) const;
    // Grows the slot list as needed; a negative index is ignored.
    void SetPlane(int index, Transform* plane);
    int planeCount() const { return static_cast<int>(planes_.size()); }

  private:
    std::vector<Handle<Transform>> planes_;
};

}  // namespace engine
