#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Template;
class Transform;

// Builds live objects from a layout: objects and hierarchy, then components,
// then field values (references resolve into the copy), then Awake/OnEnable.
class TemplateInstantiator {
  public:
    enum class Placement { Template, World, WorldPoint };

    static GameObject* Instantiate(const Template& tmpl, Transform* parent, Placement placement,
                                   const Vector3& position, const Quaternion& rotation);
    // Every root of a scene layout, in the active scene.
    static std::vector<GameObject*> InstantiateScene(const Template& layout);
};

}  // namespace engine
