#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

// Base of what is drawn. Each renderer owns its material, so changing one
// object's glow never changes another's.
class Renderer : public Component {
  public:
    Material& material() { return material_; }
    const Material& material() const { return material_; }

    // Drawn when enabled and its object is active in the hierarchy.
    bool isVisible() const { return isActiveAndEnabled(); }

  private:
    Material material_;
};

}  // namespace engine
