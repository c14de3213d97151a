#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {

std::mt19937& Generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

}  // namespace

float Random::Value() {
    // Dividing by the largest output makes both ends reachable.
    return static_cast<float>(static_cast<double>(Generator()()) / static_cast<double>(std::mt19937::max()));
}

float Random::Range(float lo, float hi) {
    const float v = lo + (hi - lo) * Value();
    // Rounding must not step outside the range.
    const float mn = lo < hi ? lo : hi;
    const float mx = lo < hi ? hi : lo;
    return v < mn ? mn : (v > mx ? mx : v);
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> dist(lo, hi - 1);
    return dist(Generator());
}

void Random::Seed(std::uint32_t seed) {
    Generator().seed(seed);
}

}  // namespace engine
