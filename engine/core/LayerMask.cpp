/*
 * Maps layer names to numbers and bits through one table of 32 strings, built on first use and
 * shared by the lookups and Define. A name's index is its layer number; numbers outside 0..31 give
 * an empty name or leave the table as it is.
 */
#include "engine/core/LayerMask.h"

#include <array>

namespace engine {
namespace {

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[5] = "UI";
        n[8] = "Static";
        n[9] = "ActorLayer";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty query would otherwise match slot 1.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

std::uint32_t LayerMask::GetMask(std::string_view name) {
    const int layer = NameToLayer(name);
    // "UI" sits at index 5 and gives 1 << 5 = 32.
    return layer < 0 ? 0u : (1u << static_cast<unsigned>(layer));
}

void LayerMask::Define(int layer, std::string name) {
    if (layer < 0 || layer >= 32) return;
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

}  // namespace engine
