/*
 * Reaches the struck collider's object and transform through the hit, giving null when the hit
 * holds no collider.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {

GameObject* RaycastHit::gameObject() const {
    return collider != nullptr ? &collider->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider != nullptr ? &collider->transform() : nullptr;
}

}  // namespace engine
