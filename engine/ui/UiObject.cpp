/*
 * Creates the object and sets its parent before adding the RectTransform, so the component joins
 * an object already in its place.
 */
#include "engine/ui/UiObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

GameObject& CreateUiObject(std::string name, Transform* parent) {
    GameObject& go = GameObject::Create(std::move(name));
    if (parent != nullptr) go.transform().SetParent(parent, false);
    go.AddComponent<RectTransform>();
    return go;
}

}  // namespace engine
