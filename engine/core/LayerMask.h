#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The table of named layers (0..31). Built in: 0 "Default", 5 "UI",
// 8 "Static", 9 "ActorLayer".
class LayerMask {
  public:
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer.
    static std::string LayerToName(int layer);
    // Bit mask of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::string_view name);
    static void Define(int layer, std::string name);
};

}  // namespace engine
