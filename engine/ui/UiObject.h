#pragma once

#include <string>

namespace engine {

class GameObject;
class Transform;

// A new interface object: a GameObject with a RectTransform, under parent
// (local values kept) when one is given.
GameObject& CreateUiObject(std::string name, Transform* parent = nullptr);

}  // namespace engine
