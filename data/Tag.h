#pragma once

#include <string_view>

// Tag names of scene objects (triggers and door walls test entering objects for Role).
class Tag {
  public:
    static constexpr std::string_view Prop = "Prop";
    static constexpr std::string_view Role = "Role";
    static constexpr std::string_view Trigger = "Trigger";
};
