#pragma once

#include <cstdint>

namespace engine {

// One process-wide generator on the main thread.
class Random {
  public:
    // Closed range [lo, hi] (either order).
    static float Range(float lo, float hi);
    // Half-open [lo, hi); lo when hi <= lo.
    static int Range(int lo, int hi);
    // [0, 1], closed.
    static float Value();
    static void Seed(std::uint32_t seed);
};

}  // namespace engine
