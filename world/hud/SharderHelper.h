#pragma once

#include "engine/core/Math.h"

namespace engine {
class Material;
}

// The two material operations by which a pawn lights up its mesh.
class SharderHelper {
  public:
    static void EnableEmission(engine::Material& m);
    static void SetEmission(engine::Material& m, const engine::Color& c);
};
