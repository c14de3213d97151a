#pragma once

#include <string_view>

namespace engine {

class GameObject;

// Turns an object path written in a layout into the object of the copy
// being made. In a template the path is relative to the template's root
// ("" or "." is the root itself, "Body/R_Hand" a descendant); in a scene it
// starts with a root object's name ("mall/UIPanels").
class RefResolver {
  public:
    virtual ~RefResolver() = default;
    virtual GameObject* Resolve(std::string_view path) const = 0;
};

}  // namespace engine
