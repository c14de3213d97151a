#pragma once

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws a box of `size` (local units, centred on the object, turned and
// scaled with it) in the material's colour and emission.
class MeshRenderer final : public Renderer {
  public:
    Vector3 size{1.0f};

    // Makes "MeshRenderer" known to layouts: "size", "color",
    // "emissionColor", "emission" (the "_EMISSION" keyword).
    static void Register();
};

}  // namespace engine
